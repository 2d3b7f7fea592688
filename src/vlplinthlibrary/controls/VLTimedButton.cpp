// VLTimedButton: the state button, the masked fill, the two states and the slide.
#include "vlplinthlibrary/controls/VLTimedButton.h"

#include "platform/display/Display.h"
#include "platform/tween/Tweens.h"
#include "vlplinthlibrary/controls/BarOrientation.h"
#include "vlplinthlibrary/controls/VLControlsStyle.h"
#include "vlplinthlibrary/controls/VLStateButton.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLPresentationContracts.h"

namespace vl {

// Builds a styled button and a masked fill image, then lets a two-state machine drive both. The
// delay input moves the machine from "1" to "2", whose entry hook shows the disabled look and
// starts the fill's slide; the end of the slide sends the restore input, which leads back to "1".
// Leaving "2" cancels the slide, so the state change and the tween end together. pause(), resume()
// and stop() reach the slide through the tag it shares with tweens_.
std::shared_ptr<VLTimedButton> VLTimedButton::create(Context& context, VLTimedButtonParams params) {
    if (params.enabledButtonParams.is_null() || params.disabledButtonParams.is_null() || params.fillImage.is_null() ||
        params.fillMask.empty()) {
        throw Error("ERROR : VLTimedButton : new - enabledButtonParams, disabledButtonParams, fillImage and fillMask are required");
    }
    auto button = std::make_shared<VLTimedButton>(Private{}, context, std::move(params));
    button->build();
    return button;
}

VLTimedButton::VLTimedButton(Private, Context& context, VLTimedButtonParams params)
    : context_(context), p_(std::move(params)), tweens_(context, "VLTimedButton", this) {}

// The slide's completion captures a raw this, so the slide is cancelled before the members go
// away.
VLTimedButton::~VLTimedButton() { stop(); }

void VLTimedButton::build() {
    auto buttons = controlsStyle<contract::StyleStateButtons>(context_);
    auto images = controlsStyle<contract::StyleFactories>(context_);
    if (buttons) {
        button_ = buttons->newStateButton({{p_.enabledButtonParams, contract::releaseAction(p_.onEnabledRelease)},
                                           {p_.disabledButtonParams, contract::releaseAction(p_.onDisabledRelease)}},
                                          1);
    }
    image_ = images ? images->newImage(p_.fillImage) : nullptr;
    if (!button_ || !image_) throw Error("ERROR : VLTimedButton : new - the style cannot make the button or the fill");
    button_->setAnchor(0.5, 0.5);
    button_->setPosition(0, 0);
    insert(button_);

    fillGroup_ = platform::Group::create();
    fillGroup_->insert(image_);
    if (auto* display = context_.find<platform::Display>()) fillGroup_->setMask(display->newMask(p_.fillMask));
    insert(fillGroup_);
    // The start lies one fill size away from the initial offset, against the direction of the
    // slide. With an offset of -50, a sign of -1 and a fill 40 units high, initialY is -50 + 40 =
    // -10, and the slide runs from there to finalY.
    initialX = p_.fillInitialOffsetX - orientationSign(p_.orientationX) * image_->contentWidth();
    initialY = p_.fillInitialOffsetY - orientationSign(p_.orientationY) * image_->contentHeight();
    finalX = p_.fillFinalOffsetX, finalY = p_.fillFinalOffsetY;
    fillGroup_->setPosition(p_.fillOffsetX, p_.fillOffsetY);

    // The machine's hooks reach the button through a raw pointer: the button
    // owns the machine, so they never outlive it.
    auto states = std::make_shared<VLStateMachine::States>();
    (*states)["1"] = {[this](const nlohmann::json&) { showState(1); }, nullptr,
                      VLStateMachine::TransitionTable{{kInputDelay, "2"}}};
    (*states)["2"] = {[this](const nlohmann::json&) {
                          showState(2);
                          makeDelayAnimation([this] { restore(); });
                      },
                      // Leaving the sliding state ends its slide, so a slide
                      // left over from an earlier delay never cuts a later one short.
                      [this](const nlohmann::json&) { stop(); },
                      VLStateMachine::TransitionTable{{kInputRestore, "1"}}};
    machine_ = std::make_unique<VLStateMachine>(VLStateMachine::Description{"1", nullptr, states});
    // Comes last because the states' hooks use button_, fillGroup_ and image_.
    machine_->resetState();
}

void VLTimedButton::showState(int state) {
    // A button of another type keeps its look; the fill still follows the state.
    if (auto* stateButton = dynamic_cast<VLStateButton*>(button_.get())) stateButton->setState(state);
    fillGroup_->setVisible(state == 2);
}

void VLTimedButton::makeDelayAnimation(std::function<void()> onComplete) {
    image_->setPosition(initialX, initialY);
    auto* tweens = context_.find<platform::Tweens>();
    if (tweens == nullptr) {
        // Without a tween service the fill jumps to its end and onComplete runs before this call
        // returns, so a delay does not hang in state "2" waiting for a slide.
        image_->setPosition(finalX, finalY);
        if (onComplete) onComplete();
        return;
    }
    platform::TweenParams slide;
    slide.values = {{"x", finalX}, {"y", finalY}};
    slide.time = p_.delayTime;
    slide.tag = tweens_.tag();
    slide.onComplete = std::move(onComplete);
    tweens->to(image_, std::move(slide));
}

void VLTimedButton::pause() {
    tweens_.pause();
}

void VLTimedButton::resume() {
    tweens_.resume();
}

void VLTimedButton::stop() {
    tweens_.cancel();
}

}  // namespace vl
