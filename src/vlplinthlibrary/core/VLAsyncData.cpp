// VLAsyncData: change detection, key notifications and saving through the table store.
#include "vlplinthlibrary/core/VLAsyncData.h"

#include <vector>

#include "vlplinthlibrary/core/TableStoreSeam.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl {

namespace {
// Keeps a JSON object of keyed values, tells listeners about writes and moves the whole object to
// and from the table store. A write goes through writeLocalData, which decides whether it counts
// as a change, then sendDataNotification, which finds the key's crumbs, then notifyWithPrefix,
// which posts them. Restoring clears the record and replays the stored keys along the same path,
// so listeners hear them like ordinary writes.
SignalPath crumbsOf(const nlohmann::json& value) {
    SignalPath crumbs;
    // Strings stay, integers become text and other kinds are dropped: ["slot", 3, 1.5] gives
    // "slot" and "3".
    auto add = [&](const nlohmann::json& crumb) {
        if (crumb.is_string()) crumbs.push_back(crumb.get<std::string>());
        if (crumb.is_number_integer()) crumbs.push_back(std::to_string(crumb.get<long long>()));
    };
    if (value.is_array()) {
        for (const auto& crumb : value) add(crumb);
    } else {
        add(value);
    }
    return crumbs;
}
}  // namespace

VLAsyncDataConfig VLAsyncDataConfig::fromJson(const nlohmann::json& config) {
    VLAsyncDataConfig result;
    if (!config.is_object()) return result;
    if (auto it = config.find("filename"); it != config.end() && it->is_string()) result.filename = *it;
    if (auto it = config.find("dataNotifications"); it != config.end() && it->is_object()) {
        for (const auto& [key, crumbs] : it->items()) {
            result.dataNotifications[key] = crumbs.is_boolean() ? SignalPath{} : crumbsOf(crumbs);
        }
    }
    if (auto it = config.find("notificationsPrefix"); it != config.end() && (it->is_string() || it->is_array())) {
        result.notificationsPrefix = crumbsOf(*it);
    }
    if (auto it = config.find("shouldNotifyNils"); it != config.end() && it->is_boolean()) {
        result.shouldNotifyNils = *it;
    }
    if (auto it = config.find("staticFields"); it != config.end() && it->is_boolean()) result.staticFields = *it;
    return result;
}

std::shared_ptr<VLAsyncData> VLAsyncData::create(Context& context, VLAsyncDataConfig config) {
    return std::make_shared<VLAsyncData>(context, std::move(config));
}

VLAsyncData::VLAsyncData(Context& context, VLAsyncDataConfig config)
    : context_(context), config_(std::move(config)) {}

nlohmann::json VLAsyncData::peekDataFile(Context& context, std::optional<std::string_view> key,
                                         std::string_view filename) {
    StoredTable stored = tableStoreOf(context).read(filename);
    // A stored table that is not an object counts as an empty record.
    nlohmann::json record = stored.ok() && stored.table.is_object() ? std::move(stored.table) : nlohmann::json::object();
    if (!key) return record;
    auto it = record.find(*key);
    return it == record.end() ? nlohmann::json() : *it;
}

nlohmann::json* VLAsyncData::getLocalData(std::string_view key) {
    auto it = data_.find(key);
    // Points into data_, so removing the key or clearing the record leaves it dangling.
    return it == data_.end() ? nullptr : &*it;
}

void VLAsyncData::writeLocalData(const std::string& key, nlohmann::json value) {
    auto it = data_.find(key);
    const bool present = it != data_.end();
    // Writing 5 over 5 is silent, but an array or object is posted even when equal: it may have
    // been changed in place through getLocalData, and a comparison would then find no difference.
    if (present && !it->is_structured() && *it == value) return;
    if (!present && value.is_null()) return;
    if (value.is_null()) {
        data_.erase(it);
    } else {
        data_[key] = std::move(value);
    }
    // Posted after the change, so a listener that reads the record sees the new state.
    sendDataNotification(key);
}

void VLAsyncData::sendDataNotification(const std::string& key) {
    auto entry = config_.dataNotifications.find(key);
    if (entry == config_.dataNotifications.end()) {
        if (config_.staticFields) return;
        // Remembers a key first seen here, so notifyAllCurrentData reaches it later, even once its
        // value is gone.
        entry = config_.dataNotifications.emplace(key, SignalPath{}).first;
    }
    const SignalPath crumbs = entry->second.empty() ? SignalPath{key} : entry->second;
    const nlohmann::json* value = getLocalData(key);
    if (!config_.shouldNotifyNils && value == nullptr) return;
    notifyWithPrefix(crumbs, value ? *value : nlohmann::json(), key);
}

void VLAsyncData::notifyWithPrefix(const SignalPath& crumbs, const nlohmann::json& value, const std::string& key) {
    SignalPath path = config_.notificationsPrefix;
    path.insert(path.end(), crumbs.begin(), crumbs.end());
    context_.get<VLNotification>().notify(path, nlohmann::json::array({value, key}));
}

void VLAsyncData::notifyAllCurrentData() {
    // Keys first: listeners may write and so add keys while this runs.
    std::vector<std::string> keys;
    for (const auto& [key, crumbs] : config_.dataNotifications) keys.push_back(key);
    for (const auto& key : keys) sendDataNotification(key);
}

void VLAsyncData::clearLocalData() {
    data_ = nlohmann::json::object();
    // The key list outlives the data, so listeners of the listed keys hear null, unless
    // shouldNotifyNils is off.
    notifyAllCurrentData();
}

bool VLAsyncData::overwriteSavedData() { return tableStoreOf(context_).write(config_.filename, data_); }

void VLAsyncData::restoreLocalData() {
    // Cleared first so that keys absent from the file do not linger; if nothing can be read, the
    // record stays empty.
    clearLocalData();
    StoredTable stored = tableStoreOf(context_).read(config_.filename);
    if (!stored.ok() || !stored.table.is_object()) return;
    for (auto& [key, value] : stored.table.items()) writeLocalData(key, value);
}

void VLAsyncData::hibernateData() {
    // Saving comes first; after the clear there would be nothing left to save.
    overwriteSavedData();
    clearLocalData();
}

void VLAsyncData::writeLocalDataAndSave(const std::string& key, nlohmann::json value) {
    writeLocalData(key, std::move(value));
    // Runs after the listeners, so values they wrote in response are saved too, and it saves even
    // if the value was unchanged.
    overwriteSavedData();
}

void VLAsyncData::clearLocalDataAndSave() {
    clearLocalData();
    overwriteSavedData();
}

}  // namespace vl
