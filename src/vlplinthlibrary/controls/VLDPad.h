// VLDPad: an on-screen four-way pad (module "VLDPad"). Its area is split
// into four triangular sectors (up, right, down, left) around its centre; a
// finger presses the direction under it, sliding switches direction, lifting
// releases. Each finger is followed by its own touch id. With a hold delay, a
// held direction repeats "pressed" every `holdRefreshTime` ms once the delay
// has passed. Reports go to the runtime's dispatcher as "dPad" with "phase"
// ("pressed", "moved", "released"), "target" (the pad's targetId(), for a
// repeat the button's) and "button" (the direction's id). Each direction's
// looks are two frames of an image sheet; a direction without its sheet stops
// the construction with the sheet loader's error.
// Positions are content units, times milliseconds.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/controls/VLButtonCollection.h"
#include "platform/Events.h"
#include "platform/Timers.h"
#include "platform/display/Geometry.h"
#include "platform/display/Group.h"
#include "platform/display/Shapes.h"

namespace vl {

class Context;

inline constexpr const char* kDPadEvent = "dPad";
inline constexpr const char* kDPadLeft = "kDPadLeft";
inline constexpr const char* kDPadUp = "kDPadUp";
inline constexpr const char* kDPadRight = "kDPadRight";
inline constexpr const char* kDPadDown = "kDPadDown";

struct VLDPadButtonParams {
    explicit VLDPadButtonParams(std::string buttonId = "") : id(std::move(buttonId)) {}
    std::string id;  // the value reported in events
    nlohmann::json imageSheet, sheetInfo;  // the sheet image's path and its description's module path
    std::string defaultImageName, overImageName;  // the frames of the normal and the pressed look
    double xButtonOffset = 0, yButtonOffset = 0;
    std::optional<platform::ReferencePoint> referencePoint;  // wins over the anchors
    double anchorX = 0.5, anchorY = 0.5;
};

struct VLDPadParams {
    std::optional<double> x, y;  // default: centerX - 160, centerY + 75
    double padding = 0;
    std::optional<double> holdDelayTime;  // absent: no repeating
    double holdRefreshTime = 75;
    std::optional<platform::ReferencePoint> referencePoint;  // wins over the anchors
    double anchorX = 0.5, anchorY = 0.5;
    nlohmann::json center;  // image params of a picture beneath the buttons
    VLDPadButtonParams left{kDPadLeft}, up{kDPadUp}, right{kDPadRight}, down{kDPadDown};
};

class VLDPadButton : public platform::Group {
public:
    VLDPadButton(std::string id, std::shared_ptr<platform::DisplayObject> normal,
                 std::shared_ptr<platform::DisplayObject> over);
    void setPressed(bool pressed);
    bool pressed() const { return pressed_; }
    const std::string& id() const { return id_; }
    // The `target` of this button's repeated "pressed" reports.
    std::uint64_t targetId() const { return reinterpret_cast<std::uintptr_t>(this); }

private:
    std::string id_;
    std::shared_ptr<platform::DisplayObject> normal_, over_;
    bool pressed_ = false;
};

class VLDPad : public platform::Group, public VLButtonCollection {
public:
    static std::shared_ptr<VLDPad> create(Context& context, VLDPadParams params);
    ~VLDPad() override;

    std::shared_ptr<VLDPadButton> buttonAt(double contentX, double contentY) const;
    void pressButton(const std::shared_ptr<VLDPadButton>& button, int touchId);
    void releaseButton(int touchId);
    void releaseAllButtons();
    const std::map<std::string, std::shared_ptr<VLDPadButton>>& buttons() const { return buttons_; }
    // The `target` of this pad's reports (a repeat names its button).
    std::uint64_t targetId() const { return reinterpret_cast<std::uintptr_t>(this); }
    std::vector<std::shared_ptr<platform::DisplayObject>> buttonObjects() const override {
        return buttonObjectsOf(buttons_);
    }

    // The pad's touch listener; consumes every touch.
    bool onButtonTouch(const platform::TouchEvent& event);
    // The hold delay (a one-shot "holdDelayTimerID" timer, only with a
    // holdDelayTime) starts the repeating ("holdRefreshTimerID", every
    // holdRefreshTime ms), each step of which is refresh(): "pressed" again of
    // the most recent pressed button, or the repeating's end when none is.
    void startHoldDelay();
    void stopHoldDelay();
    void resetHoldDelay() { stopHoldDelay(), startHoldDelay(); }
    void startHoldRefresh();
    void stopHoldRefresh();
    void refresh();

    struct Private {};
    VLDPad(Private, Context& context, VLDPadParams params);

private:
    void build();
    std::shared_ptr<VLDPadButton> makeButton(const VLDPadButtonParams& params);
    void report(const char* phase, const VLDPadButton& button, std::uint64_t target);
    void report(const char* phase, const VLDPadButton& button) { report(phase, button, targetId()); }
    void capture(int touchId, bool on);

    Context& context_;
    VLDPadParams p_;
    std::map<std::string, std::shared_ptr<VLDPadButton>> buttons_;
    std::vector<std::shared_ptr<VLDPadButton>> sectors_;  // up, right, down, left
    std::map<int, std::shared_ptr<VLDPadButton>> focusedTouches_;
    std::vector<std::shared_ptr<VLDPadButton>> pressedButtons_;  // press order, once per touch
    std::shared_ptr<platform::Rect> touchArea_;
    platform::TimerId holdDelayTimer_ = 0, holdRefreshTimer_ = 0;
};

}  // namespace vl
