// VLAsyncData: an observable record of keyed values, saved whole as one table.
//
// Every change of a key's value is posted on the shared notification center
// under the store's prefix followed by the key's crumbs, with the payload
// [value, key] (value null when the key is absent); a listener under the
// prefix alone hears every key. Nothing is read or saved automatically: the
// owner calls restoreLocalData() and the save operations.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/core/VLNotification.h"

namespace vl {

class Context;

struct VLAsyncDataConfig {
    std::string filename = "vlasyncdata.json";
    // Key -> crumbs of its notification; an empty path stands for the key itself.
    std::map<std::string, SignalPath, std::less<>> dataNotifications;
    SignalPath notificationsPrefix;
    bool shouldNotifyNils = true;
    // True: only the keys of dataNotifications are ever notified.
    bool staticFields = false;

    // From a configuration record: a key listed as true stands for itself, a
    // text for that one crumb, an array for its crumbs; values of the wrong
    // kind give the defaults.
    static VLAsyncDataConfig fromJson(const nlohmann::json& config);
};

class VLAsyncData {
public:
    static std::shared_ptr<VLAsyncData> create(Context& context, VLAsyncDataConfig config = {});
    VLAsyncData(Context& context, VLAsyncDataConfig config);

    // Reads a store's file without a store: the whole record (empty when the
    // file is missing or unreadable), or the value of `key` (null when absent).
    static nlohmann::json peekDataFile(Context& context, std::optional<std::string_view> key = std::nullopt,
                                       std::string_view filename = "vlasyncdata.json");

    // The stored value itself (changes are seen by every reader, and posted
    // only when the key is written again); null when absent.
    nlohmann::json* getLocalData(std::string_view key);
    // The whole record, read-only.
    const nlohmann::json& getLocalData() const { return data_; }
    // Stores and posts when the current value is a table or differs; null removes the key.
    void writeLocalData(const std::string& key, nlohmann::json value);
    void sendDataNotification(const std::string& key);
    void notifyWithPrefix(const SignalPath& crumbs, const nlohmann::json& value, const std::string& key);
    void notifyAllCurrentData();
    void clearLocalData();
    bool overwriteSavedData();
    void restoreLocalData();
    void hibernateData();
    void writeLocalDataAndSave(const std::string& key, nlohmann::json value);
    void clearLocalDataAndSave();

    const VLAsyncDataConfig& config() const { return config_; }

private:
    Context& context_;
    VLAsyncDataConfig config_;
    nlohmann::json data_ = nlohmann::json::object();
};

}  // namespace vl
