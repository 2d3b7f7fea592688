// VLButton: the button touch layer (module "VLWidget.Core.VLButton"). It
// turns any display group into a button: an invisible touch area of the
// configuration's size, centred on the group's origin and topmost in it,
// captures the one touch that began on it, follows that finger in and out of
// the bounds until it ends or is cancelled, and reports every step to the
// configuration's graphics hooks (the look) and action hooks (what the
// button does). On a press the look changes before the action; on a release
// the action runs before the look returns; onEvent runs last and its answer
// (true by default) keeps the touch from what lies below. While a button
// holds a touch the hardware back key does nothing.
//
// The configuration is shared with its owner and read afresh at every event;
// only the touch area's size waits for setupInteraction. The record lives on
// the touch area, so a group has the layer while it holds that area.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/display/Group.h"
#include "platform/display/Shapes.h"

namespace vl {

class Context;

using VLButtonHook = std::function<void(platform::Group& button, const platform::TouchEvent& event)>;
using VLButtonEventHook = std::function<bool(platform::Group& button, const platform::TouchEvent& event)>;

struct VLButtonGraphics {
    VLButtonHook pressing, pressed, releasing, released;
};

struct VLButtonAction {
    VLButtonHook onPress, onDrag, onCrossToInBounds, onCrossToOutBounds, onReleaseInBounds, onReleaseOutBounds, onCancel;
    VLButtonEventHook onEvent;  // missing: answers true
};

struct VLButtonConfig {
    double width = 0, height = 0;  // content units: the touch area and the bounds
    VLButtonGraphics graphics;
    VLButtonAction action;
};

class VLGameObject;
class ButtonMultiState;

// The group a button kind builds: its look, the configuration in this layer's
// vocabulary and, for kinds with a life cycle, its game object.
class VLButtonGroup : public platform::Group {
public:
    std::shared_ptr<VLButtonConfig> config = std::make_shared<VLButtonConfig>();
    std::shared_ptr<VLGameObject> gameObject;      // null: no life cycle
    ButtonMultiState* buttonMultiState = nullptr;  // set while it is a state of one
};

class VLButton : public std::enable_shared_from_this<VLButton> {
public:
    // The default hooks: pressing continues to the configuration's pressed,
    // releasing to its released; the rest do nothing.
    struct Defaults {
        static void pressing(const VLButtonConfig& config, platform::Group& button, const platform::TouchEvent& event);
        static void releasing(const VLButtonConfig& config, platform::Group& button, const platform::TouchEvent& event);
    };

    // Adds the layer to `group` and makes it active; a group that already has
    // it keeps its first configuration. Answers the group's record.
    static std::shared_ptr<VLButton> addFeaturesTo(Context& context, const std::shared_ptr<platform::Group>& group,
                                                   std::shared_ptr<VLButtonConfig> config);
    // The group's record, or null when it has no layer.
    static std::shared_ptr<VLButton> of(const platform::Group& group);
    // Touch areas built from now on are drawn in translucent red.
    static void setDebug(Context& context, bool debug);
    // Lets depressButton in this context reach the objects that really take
    // a button's touches: the touch area of a group with this layer, and
    // each of a state button's own buttons.
    static void installTouchReceivers(Context& context);

    const std::shared_ptr<VLButtonConfig>& config() const { return config_; }
    std::shared_ptr<platform::Rect> touchArea() const { return touchArea_.lock(); }

    // Rebuilds the touch area from the configuration's size (releasing a held touch).
    void setupInteraction();
    // False: new touches are ignored (the button stays visible).
    void setActive(bool active);
    bool isActive() const { return active_; }
    // Edges included; follows the group's moves, scale and rotation.
    bool isInBounds(double x, double y) const;
    // The held touch's bounds state: none while idle.
    std::optional<bool> getTouchState() const { return inBounds_; }
    std::optional<int> capturedTouch() const { return mark_; }
    // Cancels the held touch; with an event, only when it is that touch.
    void cancelTouch(std::optional<platform::TouchEvent> event = std::nullopt);
    void setTouchAreaPosition(double x, double y);

    struct Private {};
    VLButton(Private, Context& context, const std::shared_ptr<platform::Group>& group,
             std::shared_ptr<VLButtonConfig> config);
    ~VLButton();

private:
    bool onTouch(const platform::TouchEvent& event, bool anyTouch);
    bool began(const platform::TouchEvent& event);
    bool moved(const platform::TouchEvent& event);
    bool finished(const platform::TouchEvent& event, bool anyTouch);
    // A graphics hook of the configuration, or the layer's default for it.
    void look(VLButtonHook VLButtonGraphics::*hook,
              void (*fallback)(const VLButtonConfig&, platform::Group&, const platform::TouchEvent&),
              const platform::TouchEvent& event);
    void pressing(const platform::TouchEvent& event);
    void releasing(const platform::TouchEvent& event);
    void act(const VLButtonHook& hook, const platform::TouchEvent& event);
    bool onEvent(const platform::TouchEvent& event);
    void lockBackKey();
    void unlockBackKey();

    Context& context_;
    std::weak_ptr<platform::Group> group_;
    std::shared_ptr<VLButtonConfig> config_;
    std::weak_ptr<platform::Rect> touchArea_;  // the area owns this record
    std::optional<int> mark_;       // the captured touch's id
    std::optional<bool> inBounds_;  // the held touch is inside
    bool active_ = true;
    bool holdsBackKeyLock_ = false;
};

}  // namespace vl
