// VLSettingsFile (published as VLSettings too): the application's key-value
// settings, one table kept in memory, read with a fallback to the game's
// defaults (the configuration VLSettingsConfig) and written back whole through
// table storage as "VLSettingsFile.json". It saves on every write (unless
// deferred), on application suspend and exit, and on "kVLCommitDataToDisk".
// An unreadable settings file is kept aside by table storage; the run then
// goes on with the defaults in memory. A file that could not be read just
// now (or kept aside) is never saved over: each save tries again, and a
// file that reads again takes the values this run wrote on top of its own.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Events.h"
#include "vlplinthlibrary/core/VLNotification.h"

namespace vl {

class Context;

class VLSettingsFile {
public:
    static constexpr const char* kFileName = "VLSettingsFile.json";
    static constexpr const char* kDefaultsConfig = "VLSettingsConfig";
    static constexpr const char* kCommitSignal = "kVLCommitDataToDisk";

    explicit VLSettingsFile(Context& context);
    ~VLSettingsFile();
    VLSettingsFile(const VLSettingsFile&) = delete;
    VLSettingsFile& operator=(const VLSettingsFile&) = delete;

    // The stored value (false counts); else `fallback` when given; else the
    // game's default for the key; else null.
    nlohmann::json read(const std::string& key, const std::optional<nlohmann::json>& fallback = {}) const;
    bool readBool(const std::string& key, bool fallback) const;
    double readNumber(const std::string& key, double fallback) const;
    std::string readString(const std::string& key, const std::string& fallback) const;

    // Stores the value (null removes the key) and saves unless `dontSave`.
    void write(const std::string& key, nlohmann::json value, bool dontSave = false);
    // Writes the whole table unless the file already holds exactly this
    // table (as read or last saved); false when it did not reach the disk.
    bool save();
    // Saves the settings and the other tables (name -> table) together, all
    // or nothing across a crash (a reward paid and its id noted as paid).
    bool saveWith(const std::vector<std::pair<std::string, nlohmann::json>>& others);
    // The live settings table: changes reach the disk with the next save.
    nlohmann::json& get() { return settings_; }
    const nlohmann::json& defaults() const { return defaults_; }
    // True when the file on disk could not be read at start (it was kept aside).
    bool startedFromUnreadableFile() const { return unreadable_; }

private:
    void loadDefaults();
    // True once nothing on disk would be lost by a save (see the banner).
    bool settleStoredFile();

    Context& context_;
    nlohmann::json settings_ = nlohmann::json::object();
    nlohmann::json defaults_ = nlohmann::json::object();
    bool unreadable_ = false;
    bool keepsFileIntact_ = false;  // saving is refused (see the constructor)
    std::optional<nlohmann::json> onDisk_;  // the table as last read or saved
    platform::ScopedListener systemListener_;
    NotificationToken commitToken_;
};

using VLSettings = VLSettingsFile;

}  // namespace vl
