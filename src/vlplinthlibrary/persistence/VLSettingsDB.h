// VLSettingsDB: a second settings store over the SQL table `settings`
// (name TEXT PRIMARY KEY, value TEXT) of one database, seeded with the
// configured defaults; stored values survive a second init. Keys and values
// are always bound parameters. Nothing in this game uses it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vl {

class Context;

struct VLSettingsDBEntry {
    std::string key;
    nlohmann::json defaultValue;  // a text or a number
};

struct VLSettingsDBParams {
    std::filesystem::path database;  // default: "data.db" of the documents directory
    std::vector<VLSettingsDBEntry> configVLSettings;
    bool debug = false;
};

class VLSettingsDB {
public:
    explicit VLSettingsDB(Context& context) : VLSettingsDB(context, VLSettingsDBParams{}) {}
    VLSettingsDB(Context& context, VLSettingsDBParams params);

    void init();
    // Updates the stored value of an existing key (texts and numbers stored as text).
    void save(const std::string& key, const nlohmann::json& value);
    std::optional<std::string> load(const std::string& key);

private:
    void reportMissing(const std::string& key);

    Context& context_;
    VLSettingsDBParams params_;
};

}  // namespace vl
