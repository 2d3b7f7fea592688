// VLEconomyServices: what the shop and the store transactions ask of other
// subsystems: translations (VLI18n), the activity indicator
// (VLActivityIndicator), both reached through the module loader so that
// until they exist keys show as themselves and the indicator stays as it is,
// and the platform's native alerts.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vl {

class Context;

// The translation of `key`, or the key itself.
std::string translate(Context& context, const std::string& key);
void setActivityIndicator(Context& context, bool visible);
// `onClose` gets the 1-based button, or 0 when the alert was dismissed.
void showAlert(Context& context, const std::string& title, const std::string& message,
               std::vector<std::string> buttons, std::function<void(int button)> onClose = {});

}  // namespace vl
