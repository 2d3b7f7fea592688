// ButtonBaseBasic: one contents object, tinted and scaled while pressed.
#include "vlplinthlibrary/controls/ButtonBaseBasic.h"

#include "vlplinthlibrary/controls/ButtonMultiState.h"
#include "vlplinthlibrary/core/VLError.h"

namespace vl {

// Builds a button around one display object made by the caller and fills the touch layer's
// configuration with hooks that act on it. The settings move into kind_ first, since the contents
// function is called from there with the new button. A missing function or a null result throws
// before any hook is set.
std::shared_ptr<ButtonBaseBasic> ButtonBaseBasic::create(ButtonBasicConfig config) {
    if (!config.contents) throw Error("ButtonBaseBasic: new - a contents function is required");
    auto button = std::make_shared<ButtonBaseBasic>();
    button->kind_ = std::move(config);
    button->contents_ = button->kind_.contents(*button);
    if (!button->contents_) throw Error("ButtonBaseBasic: new - contents made nothing");
    button->insert(button->contents_);

    // The hooks are stored in the button, so they hold the contents weakly; once the contents are
    // gone, a look does nothing.
    std::weak_ptr<platform::DisplayObject> weak = button->contents_;
    auto apply = [weak](const ButtonBasicLook& look) {
        if (auto contents = weak.lock()) {
            contents->setFillColor(look.color);
            contents->setScale(look.xScale, look.yScale);
        }
    };
    VLButtonConfig& layer = *button->config;
    layer.graphics.pressed = [apply, look = button->kind_.pressedParams](platform::Group&, const platform::TouchEvent&) {
        apply(look);
    };
    layer.graphics.released = [apply, look = button->kind_.releasedParams](platform::Group&, const platform::TouchEvent&) {
        apply(look);
    };
    // The size is measured once, here, and only where none was given; contents that change size
    // later do not alter it.
    layer.width = button->kind_.width.value_or(button->contents_->contentWidth());
    layer.height = button->kind_.height.value_or(button->contents_->contentHeight());
    layer.action.onPress = button->kind_.onPress;
    layer.action.onReleaseInBounds = button->kind_.onRelease;
    layer.action.onEvent = [own = button->kind_.onEvent](platform::Group& target, const platform::TouchEvent& event) {
        // The target is tested at call time because it may be a multi-state button instead of this
        // one. Its hook, when set, runs in place of the own one, not in addition to it.
        auto* multi = dynamic_cast<ButtonMultiState*>(&target);
        if (multi != nullptr && multi->kindConfig().onEvent) {
            multi->kindConfig().onEvent(target, event);
        } else if (own) {
            own(target, event);
        }
        return true;
    };
    return button;
}

}  // namespace vl
