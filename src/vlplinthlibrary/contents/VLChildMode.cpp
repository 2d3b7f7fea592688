// VLChildMode: the remembered child-mode flag (see the header).
#include "vlplinthlibrary/contents/VLChildMode.h"

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"

namespace vl {

// Keeps one flag in the settings file, where a value that is not a boolean reads as never set.
std::optional<bool> VLChildMode::isChildModeEnabled() const {
    const nlohmann::json value = context_.get<VLSettingsFile>().read(kSettingsKey);
    if (!value.is_boolean()) return std::nullopt;
    return value.get<bool>();
}

void VLChildMode::setChildModeState(bool enabled) {
    // Saved before it is announced, so a listener that reads the flag back finds the new value.
    context_.get<VLSettingsFile>().write(kSettingsKey, enabled);
    context_.get<VLNotification>().notify(childModeNotification, enabled);
}

void VLChildMode::updateChildMode(std::optional<double> age) {
    if (!age) return;
    // The limit itself is included: 13 gives true, 13.5 gives false.
    const bool child = *age <= kAgeLimit;
    if (isChildModeEnabled() != child) setChildModeState(child);
}

}  // namespace vl
