// ButtonMultiState: the current base, forwarding of hooks and state changes.
#include "vlplinthlibrary/controls/ButtonMultiState.h"

#include "vlplinthlibrary/core/VLError.h"

namespace vl {

namespace {

using GraphicsHook = VLButtonHook VLButtonGraphics::*;
using ActionHook = VLButtonHook VLButtonAction::*;

}  // namespace

// Wires the button in an order the later steps rely on. The game object and content group must
// exist before setState puts a base into them, forwardHooks fills the hooks before the touch layer
// receives the configuration, and layer_ is set before the first setState asks it for the touch
// state. That first setState throws if initialState has no builder.
std::shared_ptr<ButtonMultiState> ButtonMultiState::create(Context& context, ButtonMultiStateConfig config) {
    auto button = std::make_shared<ButtonMultiState>();
    button->kind_ = std::move(config);
    button->gameObject =
        VLGameObject::create(context, button->kind_.gameObjectCallbacks, button->kind_.gameObjectNotifications);
    button->contentGroup_ = platform::Group::create();
    button->insert(button->contentGroup_);
    button->config->width = button->kind_.width;
    button->config->height = button->kind_.height;
    button->forwardHooks();
    button->layer_ = VLButton::addFeaturesTo(context, button, button->config);
    button->setState(button->kind_.initialState);
    return button;
}

void ButtonMultiState::forwardHooks() {
    // Graphics: the current base's hook, called with the base; missing ones
    // take the layer's defaults on the base's own configuration.
    auto graphics = [this](GraphicsHook hook, bool pressingDefault, bool releasingDefault) {
        // The lambda keeps only the pointer-to-member, so the hook itself is looked up in
        // whichever base is current when the event arrives.
        return [this, hook, pressingDefault, releasingDefault](platform::Group&, const platform::TouchEvent& event) {
            // The local shared_ptr keeps the base and its hook alive even if the hook calls
            // setState, which resets current_.
            auto base = current_;
            if (!base) return;
            const VLButtonHook& own = base->config->graphics.*hook;
            if (own) {
                own(*base, event);
            } else if (pressingDefault) {
                VLButton::Defaults::pressing(*base->config, *base, event);
            } else if (releasingDefault) {
                VLButton::Defaults::releasing(*base->config, *base, event);
            }
        };
    };
    // The flags pick the fallback for a base without its own hook: pressing and releasing have
    // one, while pressed and released then do nothing.
    config->graphics.pressing = graphics(&VLButtonGraphics::pressing, true, false);
    config->graphics.pressed = graphics(&VLButtonGraphics::pressed, false, false);
    config->graphics.releasing = graphics(&VLButtonGraphics::releasing, false, true);
    config->graphics.released = graphics(&VLButtonGraphics::released, false, false);

    // Actions: the current base's hook, called with this button.
    auto action = [this](ActionHook hook) {
        return [this, hook](platform::Group& self, const platform::TouchEvent& event) {
            auto base = current_;
            if (base && base->config->action.*hook) (base->config->action.*hook)(self, event);
        };
    };
    config->action.onPress = action(&VLButtonAction::onPress);
    config->action.onDrag = action(&VLButtonAction::onDrag);
    config->action.onCrossToInBounds = action(&VLButtonAction::onCrossToInBounds);
    config->action.onCrossToOutBounds = action(&VLButtonAction::onCrossToOutBounds);
    config->action.onReleaseInBounds = action(&VLButtonAction::onReleaseInBounds);
    config->action.onReleaseOutBounds = action(&VLButtonAction::onReleaseOutBounds);
    config->action.onCancel = action(&VLButtonAction::onCancel);
    // Written apart from the other actions because it must answer a value: true when there is no
    // base or the base has no onEvent.
    config->action.onEvent = [this](platform::Group& self, const platform::TouchEvent& event) {
        auto base = current_;
        if (base && base->config->action.onEvent) return base->config->action.onEvent(self, event);
        return true;
    };
}

// The builder is looked up before anything is taken down, so an unknown name throws with the old
// state still showing.
void ButtonMultiState::setState(const std::string& stateName) {
    auto builder = kind_.stateBuilders.find(stateName);
    if (builder == kind_.stateBuilders.end() || !builder->second) {
        throw Error("ERROR : VLWidget.ButtonMultiState : no builder for button state \"" + stateName + "\"");
    }
    // Read before the swap and used after it, to choose the new base's look.
    const std::optional<bool> heldInside = layer_ ? layer_->getTouchState() : std::nullopt;
    if (current_) {
        if (current_->gameObject) {
            gameObject->remove(current_->gameObject);
            current_->gameObject->stop();
        }
        // Other holders may keep the old base alive, so its pointer back to this button is
        // cleared.
        current_->buttonMultiState = nullptr;
        current_->removeSelf();
        current_.reset();
    }
    // The name changes before the builder runs: a builder that asks this button sees the new
    // currentState() but a null current().
    currentState_ = stateName;
    auto base = builder->second(*this);
    if (!base) throw Error("ERROR : VLWidget.ButtonMultiState : button state \"" + stateName + "\" built nothing");
    // Checked before the base is inserted, since this button already lends its own touch layer.
    if (VLButton::of(*base)) {
        throw Error("ERROR : VLWidget.ButtonMultiState : button state \"" + stateName +
                    "\" has a vlbutton field. Did you call i.e. ButtonSkeleton.new() instead of ButtonBaseSkeleton.new() ?");
    }
    current_ = base;
    base->buttonMultiState = this;
    contentGroup_->insert(base);
    if (base->gameObject) gameObject->insert(base->gameObject);  // brings it to this button's state
    // The look follows the finger across the change.
    const platform::TouchEvent none{};
    // An empty optional compares unequal to true, so no layer or no touch state gives the released
    // look.
    if (heldInside == true) {
        config->graphics.pressed(*this, none);
    } else {
        config->graphics.released(*this, none);
    }
}

}  // namespace vl
