// KeyValuePlugin: the desktop's native key-value store ("VLNPersistence"):
// a few texts kept across runs in one JSON file of the documents directory,
// written atomically on every change. An unreadable file is left in place
// and the store runs empty in memory.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/Files.h"
#include "platform/Plugins.h"

namespace platform {

class KeyValuePlugin : public Plugin {
public:
    static constexpr const char* kName = "VLNPersistence";
    static constexpr const char* kFileName = "VLNPersistence.json";

    explicit KeyValuePlugin(const Files& files);
    std::string name() const override { return kName; }

    void storeKey(const std::string& key, const std::string& value);
    std::optional<std::string> retrieveKey(const std::string& key) const;
    // For the native side (a click reported by an ad network).
    void removeKey(const std::string& key);

private:
    void save() const;

    const Files& files_;
    std::map<std::string, std::string> values_;
    bool writable_ = true;
};

}  // namespace platform
