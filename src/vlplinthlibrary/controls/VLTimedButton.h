// VLTimedButton: a two-state styled button that can be put out of action for
// a fixed time (module "VLTimedButton"). Once delayed it shows its disabled
// state while a fill image slides across a masked area; when the slide ends
// it shows its enabled state again. Presses reach the state button's own
// widgets; the caller decides when to delay. The state button comes from
// VLStyle's `newStateButton` through the module loader. Times in ms.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/display/Group.h"
#include "vlplinthlibrary/controls/ControlTweens.h"
#include "vlplinthlibrary/core/VLStateMachine.h"

namespace vl {

class Context;

inline constexpr const char* kInputDelay = "kInputDelay";
inline constexpr const char* kInputRestore = "kInputRestore";

struct VLTimedButtonParams {
    nlohmann::json enabledButtonParams, disabledButtonParams;  // button params of VLStyle (required)
    std::function<void()> onEnabledRelease, onDisabledRelease;  // the states' release actions
    nlohmann::json fillImage;  // image params of VLStyle's newImage (required)
    std::string fillMask;      // mask file (required)
    double fillInitialOffsetX = 0, fillInitialOffsetY = -50;
    double fillFinalOffsetX = 0, fillFinalOffsetY = -50;
    double fillOffsetX = 0, fillOffsetY = 0;
    double delayTime = 1000;
    double orientationX = 0, orientationY = -1;  // direction of the slide; only the signs count
};

class VLTimedButton : public platform::Group {
public:
    // Throws when a required parameter is missing or the style cannot build the button.
    static std::shared_ptr<VLTimedButton> create(Context& context, VLTimedButtonParams params);
    ~VLTimedButton() override;

    void delay() { machine_->transitionWithInput(kInputDelay); }
    void restore() { machine_->transitionWithInput(kInputRestore); }
    // Act on the fill's slide; the state does not change.
    void pause();
    void resume();
    void stop();
    void makeDelayAnimation(std::function<void()> onComplete);

    // "1" enabled, "2" disabled.
    const std::string& state() const { return machine_->state(); }
    const std::shared_ptr<platform::Group>& button() const { return button_; }
    const std::shared_ptr<platform::Group>& fillGroup() const { return fillGroup_; }
    const std::shared_ptr<platform::DisplayObject>& fillImage() const { return image_; }
    double initialX = 0, initialY = 0, finalX = 0, finalY = 0;

    struct Private {};
    VLTimedButton(Private, Context& context, VLTimedButtonParams params);

private:
    void build();
    void showState(int state);

    Context& context_;
    VLTimedButtonParams p_;
    std::shared_ptr<platform::Group> button_, fillGroup_;
    std::shared_ptr<platform::DisplayObject> image_;
    std::unique_ptr<VLStateMachine> machine_;
    ControlTweens tweens_;  // this control's tweens
};

}  // namespace vl
