// VLHighScoresManager: per score category, the latest scores (newest first)
// and the best scores (in the category's order), each list cut to the
// category's size, kept in one table under a settings key (default
// "kHighScoresSettingsKey") or in a table file. Every added score is stored
// first and then posted to the category's leaderboard on the game network,
// so a failing post never loses it. A manager holds only its configuration:
// every operation reads the store again, so managers made from the same
// configuration share the lists.
#pragma once

#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace vl {

class Context;

class VLHighScoresManager {
public:
    static constexpr const char* kConfigName = "VLHighScoresManagerConfig";
    static constexpr const char* kDefaultSettingsKey = "kHighScoresSettingsKey";
    // True when the first score goes before the second.
    using Order = std::function<bool(const nlohmann::json&, const nlohmann::json&)>;

    // `config`: {categories: {key: {size, sort, initialScores, leaderboard}},
    // filename, settingsKey}. A category whose scores are records names its
    // comparison in `orders` (category key -> order) in place of `sort`.
    VLHighScoresManager(Context& context, const nlohmann::json& config, std::map<std::string, Order> orders = {});

    const nlohmann::json& config() const { return config_; }
    nlohmann::json getConfigForCategory(const std::string& category) const;
    // {scores, highScores}; a category met for the first time is built from
    // its initial scores and saved.
    nlohmann::json getInfoForCategory(const std::string& category);
    nlohmann::json getScoresForCategory(const std::string& category);
    nlohmann::json getHighScoresForCategory(const std::string& category);
    // Throws vl::Error for a sort that names no order, and passes on the
    // game network's error for an unknown board (after the score is stored).
    void addScoreToCategory(const std::string& category, const nlohmann::json& score);
    void resetCategory(const std::string& category);

private:
    Order orderFor(const std::string& category, const nlohmann::json& categoryConfig) const;
    nlohmann::json initialInfo(const std::string& category) const;
    nlohmann::json readTable();
    void writeTable(const nlohmann::json& table);
    void postScore(const nlohmann::json& categoryConfig, const nlohmann::json& score);

    Context& context_;
    nlohmann::json config_;
    std::map<std::string, Order> orders_;
    bool keepsFileIntact_ = false;
};

}  // namespace vl
