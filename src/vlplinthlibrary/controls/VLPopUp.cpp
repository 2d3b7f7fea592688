// VLPopUp: the single pop-up slot, its underlay and its group on the stage.
#include "vlplinthlibrary/controls/VLPopUp.h"

#include "platform/display/Display.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"

namespace vl {

// Keeps at most one pop-up alive: a group on the stage holding a touch-swallowing underlay and,
// above it, the view a content module's factory made. Opening first closes whatever is open, then
// builds group, underlay and content in that order; closing runs the content's `clean`, then takes
// everything down and resets the members. `group_` is what marks the slot as open.
VLPopUp::~VLPopUp() {
    if (underlay_ && underlayListener_ != 0) underlay_->removeListener(underlayListener_);
}

void VLPopUp::openPopUp(const std::string& name, const nlohmann::json& params) {
    closePopUp();
    auto factory = context_.get<VLRequire>().require<VLPopUpContentFactory>(name);
    auto* display = context_.find<platform::Display>();
    if (display == nullptr) return;
    group_ = platform::Group::create();
    display->stage().insert(group_);

    auto& dimensions = context_.get<VLScreenDimensions>();
    if (dimensions.geometry().screenWidth == 0) dimensions.recompute();
    const ScreenGeometry& screen = dimensions.geometry();
    underlay_ = platform::Rect::create(screen.screenWidth, screen.screenHeight);
    underlay_->setPosition(screen.centerX, screen.centerY);
    underlay_->setFillColor(platform::Color{1, 1, 1, 0.5f});
    underlayListener_ = underlay_->addTouchListener([](const platform::TouchEvent&) { return true; });
    group_->insert(underlay_);

    // A module without a factory and a factory without a view end the same way: one log line, and
    // the half-built group and underlay are closed again.
    content_ = factory ? factory->newContent(params) : VLPopUpContent{};
    if (content_.view) {
        group_->insert(content_.view);
        return;
    }
    context_.get<VLLogger>().printLine("Module " + name + " must return a table object");
    closePopUp();
}

void VLPopUp::closePopUp(const std::function<void()>& then) {
    if (content_.view) {
        if (content_.clean) content_.clean();
        content_.view->removeSelf();
    }
    content_ = {};
    if (underlay_) {
        underlay_->removeListener(underlayListener_);
        underlay_->removeSelf();
        underlay_.reset();
        underlayListener_ = 0;
    }
    if (group_) {
        group_->removeSelf();
        group_.reset();
    }
    // Runs last, when the slot is already empty, so `then` may open the next pop-up. It also runs
    // when nothing was open.
    if (then) then();
}

}  // namespace vl
