// KeyValuePlugin: texts by key in "VLNPersistence.json" (see the header).
#include "platform/native/KeyValuePlugin.h"

#include "platform/Json.h"

namespace platform {

KeyValuePlugin::KeyValuePlugin(const Files& files) : files_(files) {
    auto read = files_.read(kFileName);
    // No file yet is a normal first run: writable_ stays true, and the first change creates the
    // file.
    if (read.status == ReadResult::Status::Absent) return;
    auto decoded = read.ok() ? decodeJsonOrDiscarded(read.contents)
                             : nlohmann::json(nlohmann::json::value_t::discarded);
    // A failed read was turned into a discarded value above, so it ends here together with JSON
    // that is not an object, such as an array.
    if (!decoded.is_object()) {
        writable_ = false;  // never write over a file we could not read
        return;
    }
    for (const auto& [key, value] : decoded.items())
        if (value.is_string()) values_[key] = value.get<std::string>();
}

void KeyValuePlugin::storeKey(const std::string& key, const std::string& value) {
    // Memory changes even when save() may not write, so the value can still be retrieved during
    // this run.
    values_[key] = value;
    save();
}

std::optional<std::string> KeyValuePlugin::retrieveKey(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void KeyValuePlugin::removeKey(const std::string& key) {
    // Removing an unknown key causes no write.
    if (values_.erase(key) > 0) save();
}

void KeyValuePlugin::save() const {
    if (!writable_) return;
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [key, value] : values_) document[key] = value;
    files_.write(kFileName, encodeJson(document));
}

}  // namespace platform
