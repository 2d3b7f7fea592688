// VLNPersistence: the ads services' reach to the native key-value store
// (the "VLNPersistence" plug-in). Without the plug-in, storing keeps nothing
// and reading answers nothing.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace platform {
class KeyValuePlugin;
}

namespace vl {
class Context;
}

namespace vl::ads {

inline constexpr const char* kImpressionUniqueIdKey = "impressionUniqueId";
inline constexpr const char* kImpressionClickedKey = "impressionClicked";

class VLNPersistence {
public:
    explicit VLNPersistence(Context& context);
    void storeKey(const std::string& key, const std::string& value);
    std::optional<std::string> retrieveKey(const std::string& key);
    bool isSubstitute() const { return plugin_ == nullptr; }

private:
    std::shared_ptr<platform::KeyValuePlugin> plugin_;
};

// A fresh impression identifier: the library's unique string (the device's
// model, the wall clock and a random number; "<SIMULATOR>" on the simulator).
std::string newImpressionId(Context& context);

}  // namespace vl::ads
