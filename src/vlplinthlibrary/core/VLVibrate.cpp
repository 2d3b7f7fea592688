// VLVibrate: the vibration switch.
#include "vlplinthlibrary/core/VLVibrate.h"

#include "vlplinthlibrary/core/VLContext.h"

namespace vl {

// The flag lives in memory and reaches the settings through callbacks that may be unset, so
// setSettings has to come before init, or init finds no reader and answers true.
VLVibrate::VLVibrate(Context&) {}

bool VLVibrate::init() {
    std::optional<bool> stored = settings_.read ? settings_.read(kSettingsKey) : std::nullopt;
    enabled_ = stored.value_or(true);
    return enabled_;
}

void VLVibrate::setEnabled(bool enabled, bool force) {
    if (enabled == enabled_ && !force) return;
    enabled_ = enabled;
    if (settings_.write) settings_.write(kSettingsKey, enabled);
}

void VLVibrate::vibrate() {
    if (enabled_ && vibrator_) vibrator_();
}

}  // namespace vl
