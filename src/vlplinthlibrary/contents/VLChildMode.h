// VLChildMode: one persistent flag saying whether the player is a child,
// kept in the settings file under "kChildMode" and announced on every
// change with "kChildModeNotification" (the new flag as payload). A caller
// that learns the player's age reports it; 13 or less means child mode.
#pragma once

#include <optional>

namespace vl {

class Context;

class VLChildMode {
public:
    static constexpr const char* kSettingsKey = "kChildMode";
    static constexpr const char* childModeNotification = "kChildModeNotification";
    static constexpr double kAgeLimit = 13;

    explicit VLChildMode(Context& context) : context_(context) {}

    // The stored flag; nothing when it was never set.
    std::optional<bool> isChildModeEnabled() const;
    // Saves the flag and posts the notification, even when it did not change.
    void setChildModeState(bool enabled);
    // Stores the flag the age gives when it differs from the stored one
    // (an absent flag always differs); no age does nothing.
    void updateChildMode(std::optional<double> age);

private:
    Context& context_;
};

}  // namespace vl
