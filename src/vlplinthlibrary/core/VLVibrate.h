// VLVibrate: vibration with a player setting ("kVLVibrateEnabled", true when
// absent) that switches it off.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace vl {

class Context;

// The few settings-file operations the module needs; the settings file
// service offers them once it exists.
struct BoolSettings {
    std::function<std::optional<bool>(const std::string&)> read;
    std::function<void(const std::string&, bool)> write;
};

class VLVibrate {
public:
    static constexpr const char* kSettingsKey = "kVLVibrateEnabled";

    explicit VLVibrate(Context& context);

    // Reads the setting (absent counts as true); run when the module loads.
    bool init();
    bool getEnabled() const { return enabled_; }
    // Stores and writes the flag when it changes, or always with `force`.
    void setEnabled(bool enabled, bool force = false);
    void vibrate();

    void setSettings(BoolSettings settings) { settings_ = std::move(settings); }
    // The platform's vibration.
    void setVibrator(std::function<void()> vibrator) { vibrator_ = std::move(vibrator); }

private:
    BoolSettings settings_;
    std::function<void()> vibrator_;
    bool enabled_ = true;
};

}  // namespace vl
