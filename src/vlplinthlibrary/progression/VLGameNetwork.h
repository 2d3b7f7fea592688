// VLGameNetwork: the one front of the platform's game network. It starts the
// network of the build's store (Game Center on "apple", Google Play Game
// Services on "google"), logs the player in, unlocks achievements and posts
// scores by the game's own keys (VLConfig VLGameNetworkConfig maps them to
// each network's ids), and keeps under the settings key
// "kGameNetworkAchievementsKey" which achievements were unlocked here and
// which the network acknowledged; unacknowledged unlocks are requested again
// after every successful login. In the simulator, or without a game-network
// service, every operation does nothing.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace platform::vendors {
class GameNetwork;
}

namespace vl {

class Context;

class VLGameNetwork {
public:
    static constexpr const char* kConfigName = "VLGameNetworkConfig";
    static constexpr const char* kSettingsKey = "kGameNetworkAchievementsKey";

    using Callback = std::function<void(const nlohmann::json& event)>;

    explicit VLGameNetwork(Context& context);
    ~VLGameNetwork();
    VLGameNetwork(const VLGameNetwork&) = delete;
    VLGameNetwork& operator=(const VLGameNetwork&) = delete;

    // Loads the configuration, completes the stored record and starts the
    // store's network; run once when the module loads.
    void init();
    // False in the simulator or without a game-network service.
    bool active() const { return service_ != nullptr; }
    // "gamecenter", "google" or empty.
    const std::string& networkInUse() const { return network_; }

    void login(Callback callback = {});
    // The callback is called 1 ms later with an empty record.
    void logout(Callback callback = {});
    std::optional<bool> isConnected() const;
    // Records the unlock and, unless the network acknowledged it before,
    // requests it; `callback` runs when the network answers that request.
    void unlockAchievement(const std::string& id, std::function<void()> callback = {}, bool showBanner = false);
    std::optional<bool> isAchievementUnlocked(const std::string& id) const;
    const nlohmann::json& getAchievementsArray() const { return achievements_; }
    // Game Center only.
    void resetAchievements();
    // `score` null or absent: a warning and nothing sent. A board key the
    // configuration lacks, or none, throws vl::Error.
    void postHighScore(const std::optional<std::string>& boardID, const nlohmann::json& score);
    void showLeaderboard(const std::optional<std::string>& boardID = {});
    void showAchievements();
    void loadAchievements() {}
    // Other names of the two queries.
    const nlohmann::json& getAchievArray() const { return getAchievementsArray(); }
    std::optional<bool> isAchievUnlocked(const std::string& id) const { return isAchievementUnlocked(id); }

    // The stored record (id -> {gamecenterID, gpgsID, unlocked, sent, showBanner}).
    nlohmann::json record() const;

private:
    void writeRecord(const nlohmann::json& record);
    void synchronise();
    void onLoginAnswer(const nlohmann::json& event);
    std::string storeName() const;
    bool buildUses(const std::string& feature) const;

    Context& context_;
    platform::vendors::GameNetwork* service_ = nullptr;
    nlohmann::json achievements_ = nlohmann::json::object();
    nlohmann::json leaderboards_ = nlohmann::json::object();
    std::string network_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// True when a network answer reports a failure.
bool gameNetworkAnswerFailed(const nlohmann::json& event);

}  // namespace vl
