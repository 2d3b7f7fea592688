// VLButton: capture of one touch, bounds tracking and the hook sequence.
#include "vlplinthlibrary/controls/VLButton.h"
#include "vlplinthlibrary/controls/VLButtonCollection.h"

#include <cmath>

#include "platform/display/Display.h"
#include "vlplinthlibrary/controls/VLStateButton.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLTouchDelegation.h"
#include "vlplinthlibrary/objects/VLBackKeyListeners.h"

namespace vl {

namespace {

// The touch area owns the group's record: the group has the layer while it holds the area.
class TouchArea : public platform::Rect {
public:
    TouchArea(double width, double height, std::shared_ptr<VLButton> owner)
        : platform::Rect(width, height), record(std::move(owner)) {}
    // This is the owning link: the record refers back to its group and area only weakly, so it
    // lives as long as the area does and forms no cycle.
    std::shared_ptr<VLButton> record;
};

// The flag is read when a touch area is built, so a change shows only on areas made afterwards.
struct VLButtonDebug {
    explicit VLButtonDebug(Context&) {}
    bool enabled = false;
};

// The object that takes the touches of `object`: its touch area when it is a
// group with the button layer, else the object itself.
std::shared_ptr<platform::DisplayObject> touchReceiverOf(platform::DisplayObject& object) {
    if (object.isGroup()) {
        if (auto record = VLButton::of(static_cast<platform::Group&>(object))) {
            if (auto area = record->touchArea()) return area;
        }
    }
    return object.shared_from_this();
}

// A collection's members may be collections themselves (a radio group holds
// state buttons, each holding its own buttons): each is let go of through
// the objects that really take its touches.
void collectTouchReceivers(platform::DisplayObject& button,
                           std::vector<std::shared_ptr<platform::DisplayObject>>& receivers) {
    if (auto* collection = dynamic_cast<VLButtonCollection*>(&button)) {
        for (const auto& each : collection->buttonObjects()) collectTouchReceivers(*each, receivers);
    } else {
        receivers.push_back(touchReceiverOf(button));
    }
}

std::vector<std::shared_ptr<platform::DisplayObject>> buttonTouchReceivers(platform::DisplayObject& button) {
    std::vector<std::shared_ptr<platform::DisplayObject>> receivers;
    collectTouchReceivers(button, receivers);
    return receivers;
}

platform::Touch& touchOf(Context& context) {
    auto* display = context.find<platform::Display>();
    if (display == nullptr) throw Error("VLButton: the context has no display");
    return display->touch();
}

}  // namespace

void VLButton::Defaults::pressing(const VLButtonConfig& config, platform::Group& button,
                                  const platform::TouchEvent& event) {
    // This is the fallback look, used when the configuration has no graphics.pressing hook of its
    // own; without graphics.pressed nothing changes.
    if (config.graphics.pressed) config.graphics.pressed(button, event);
}

void VLButton::Defaults::releasing(const VLButtonConfig& config, platform::Group& button,
                                   const platform::TouchEvent& event) {
    if (config.graphics.released) config.graphics.released(button, event);
}

VLButton::VLButton(Private, Context& context, const std::shared_ptr<platform::Group>& group,
                   std::shared_ptr<VLButtonConfig> config)
    : context_(context), group_(group), config_(std::move(config)) {}

VLButton::~VLButton() = default;

std::shared_ptr<VLButton> VLButton::of(const platform::Group& group) {
    // Only direct children are searched, so a button nested deeper in the group is not found here.
    for (const auto& child : group.children()) {
        if (auto* area = dynamic_cast<TouchArea*>(child.get())) return area->record;
    }
    return nullptr;
}

std::shared_ptr<VLButton> VLButton::addFeaturesTo(Context& context, const std::shared_ptr<platform::Group>& group,
                                                  std::shared_ptr<VLButtonConfig> config) {
    // A group that already has the layer keeps its record and configuration; the new configuration
    // is ignored, even a null one.
    if (auto existing = of(*group)) return existing;
    if (!config) throw Error("VLButton: addFeaturesTo - a configuration with width and height is required");
    installTouchReceivers(context);
    auto record = std::make_shared<VLButton>(Private{}, context, group, std::move(config));
    // This cannot move into the constructor, because it calls shared_from_this(), which needs the
    // record to be held by a shared pointer already.
    record->setupInteraction();
    record->setActive(true);
    return record;
}

void VLButton::setDebug(Context& context, bool debug) { context.get<VLButtonDebug>().enabled = debug; }

void VLButton::installTouchReceivers(Context& context) {
    auto& receivers = context.get<VLButtonTouchReceivers>();
    // A function installed earlier is kept.
    if (!receivers.receiversOf) receivers.receiversOf = buttonTouchReceivers;
}

void VLButton::setupInteraction() {
    auto group = group_.lock();
    if (!group) return;
    auto old = touchArea_.lock();
    // The focus has to be released while the touch id is still known, as mark_ is cleared below.
    if (old && mark_) touchOf(context_).setFocus(nullptr, *mark_);
    auto area = std::make_shared<TouchArea>(config_->width, config_->height, shared_from_this());
    const bool debug = context_.get<VLButtonDebug>().enabled;
    area->setVisible(debug);
    if (debug) area->setFillColor(platform::Color{0.7f, 0, 0, 0.6f});
    // The rebuilt area takes over the active state, and the position of the old one if there was
    // one.
    area->setHitTestable(active_);
    if (old) area->setPosition(old->x(), old->y());
    std::weak_ptr<VLButton> weak = shared_from_this();
    area->addTouchListener([weak](const platform::TouchEvent& event) {
        auto self = weak.lock();
        return self ? self->onTouch(event, false) : false;
    });
    touchArea_ = area;
    // A touch held during the rebuild is forgotten without onCancel or any other hook being run.
    mark_.reset();
    inBounds_.reset();
    group->insert(area);
    if (old) {
        auto keep = shared_from_this();  // the old area owned this record until now
        group->remove(old.get());
    }
}

void VLButton::setActive(bool active) {
    // The flag is stored as well as applied, so that setupInteraction() can give it to a later
    // area.
    active_ = active;
    if (auto area = touchArea_.lock()) area->setHitTestable(active);
}

bool VLButton::isInBounds(double x, double y) const {
    auto area = touchArea_.lock();
    if (!area) return false;
    const platform::Point local = area->contentToLocal(x, y);
    // The area's origin is its centre and the edges count as inside: a width of 100 accepts x from
    // -50 to 50.
    return std::abs(local.x) <= config_->width / 2 && std::abs(local.y) <= config_->height / 2;
}

void VLButton::setTouchAreaPosition(double x, double y) {
    if (auto area = touchArea_.lock()) area->setPosition(x, y);
}

void VLButton::cancelTouch(std::optional<platform::TouchEvent> event) {
    platform::TouchEvent cancel = event.value_or(platform::TouchEvent{});
    cancel.phase = platform::TouchPhase::Cancelled;
    cancel.target = touchArea_.lock().get();
    // Without an event there is no id to compare, so anyTouch lets the cancel through whatever
    // touch is held; onCancel then runs even on an idle button. A given event must carry the held
    // touch's id, or it is ignored when another touch holds the button.
    onTouch(cancel, !event.has_value());
}

// --- the hook sequence -------------------------------------------------------

void VLButton::act(const VLButtonHook& hook, const platform::TouchEvent& event) {
    // The local pointer keeps the group alive while the hook runs, even if the hook removes it
    // from the display.
    auto group = group_.lock();
    if (hook && group) hook(*group, event);
}

void VLButton::look(VLButtonHook VLButtonGraphics::*hook,
                    void (*fallback)(const VLButtonConfig&, platform::Group&, const platform::TouchEvent&),
                    const platform::TouchEvent& event) {
    auto group = group_.lock();
    if (!group) return;
    // A hook of the configuration replaces the fallback entirely: with graphics.pressing set,
    // graphics.pressed is not called from here.
    const VLButtonHook& own = config_->graphics.*hook;
    if (own) {
        own(*group, event);
    } else {
        fallback(*config_, *group, event);
    }
}

void VLButton::pressing(const platform::TouchEvent& event) {
    look(&VLButtonGraphics::pressing, &Defaults::pressing, event);
}

void VLButton::releasing(const platform::TouchEvent& event) {
    look(&VLButtonGraphics::releasing, &Defaults::releasing, event);
}

bool VLButton::onEvent(const platform::TouchEvent& event) {
    auto group = group_.lock();
    // With no onEvent hook the touch counts as handled.
    if (!config_->action.onEvent || !group) return true;
    return config_->action.onEvent(*group, event);
}

void VLButton::lockBackKey() {
    auto& keys = context_.get<VLBackKeyListeners>();
    const VLTracker::Token token(shared_from_this());
    // The lock is tied to a token made from this record, and asking first avoids taking it twice.
    if (!keys.isLockedBy(token)) keys.lock(token);
    holdsBackKeyLock_ = true;
}

void VLButton::unlockBackKey() {
    // A cancel can reach a button that was never pressed and so holds no lock.
    if (!holdsBackKeyLock_) return;
    auto& keys = context_.get<VLBackKeyListeners>();
    const VLTracker::Token token(shared_from_this());
    // The lock may have been released elsewhere in the meantime, so it is checked before
    // unlocking.
    if (keys.isLockedBy(token)) keys.unlock(token);
    holdsBackKeyLock_ = false;
}

bool VLButton::onTouch(const platform::TouchEvent& event, bool anyTouch) {
    // A hook may remove the group and with it the area that owns this record; this pointer keeps
    // the record valid until the call returns.
    auto keepAlive = shared_from_this();
    // A second finger on a held button goes on to what lies below.
    if (!anyTouch && mark_ && *mark_ != event.id) return false;
    // A touch already held when the button is switched off still passes, so that its end can clear
    // the focus and the back-key lock.
    if (!active_ && !mark_ && !anyTouch) return false;  // an inactive button takes no new touch
    switch (event.phase) {
        case platform::TouchPhase::Began: return began(event);
        case platform::TouchPhase::Moved: return moved(event);
        case platform::TouchPhase::Ended:
        case platform::TouchPhase::Cancelled: return finished(event, anyTouch);
    }
    return false;
}

bool VLButton::began(const platform::TouchEvent& event) {
    // The focus is bound to this touch id, and finished() must clear it with the same id.
    touchOf(context_).setFocus(touchArea_.lock(), event.id);
    mark_ = event.id;
    lockBackKey();
    // A touch can be captured outside the bounds; it then gets no press until it crosses in.
    inBounds_ = isInBounds(event.x, event.y);
    if (*inBounds_) {
        pressing(event);
        act(config_->action.onPress, event);
    }
    return onEvent(event);
}

bool VLButton::moved(const platform::TouchEvent& event) {
    if (!mark_) {
        // A finger sliding onto an idle button captures it (and presses it when inside).
        platform::TouchEvent start = event;
        start.phase = platform::TouchPhase::Began;
        // After this capture the same move carries on below. For a finger arriving inside, the
        // order is pressing, onPress and onEvent for the start, then onDrag and onEvent for the
        // move.
        onTouch(start, false);
    }
    // The capture may have been refused, or a hook may have cancelled the touch, so the mark is
    // tested again.
    if (!mark_ || *mark_ != event.id) return false;
    const bool inside = isInBounds(event.x, event.y);
    const bool wasInside = inBounds_.value_or(false);
    if (inside && !wasInside) {
        inBounds_ = true;
        pressing(event);
        act(config_->action.onCrossToInBounds, event);
    } else if (!inside && wasInside) {
        // The state changes before the hooks run, so a cancel made from one of them does not run
        // releasing a second time.
        inBounds_ = false;
        releasing(event);
        act(config_->action.onCrossToOutBounds, event);
    } else {
        act(config_->action.onDrag, event);
    }
    return onEvent(event);
}

bool VLButton::finished(const platform::TouchEvent& event, bool anyTouch) {
    if (!anyTouch && (!mark_ || *mark_ != event.id)) return false;
    // Focus and mark go before the hooks, so the button no longer holds the touch when they run.
    if (mark_) touchOf(context_).setFocus(nullptr, *mark_);
    mark_.reset();
    // The last recorded crossing decides, not the position of this event.
    const bool inside = inBounds_.value_or(false);
    if (event.phase == platform::TouchPhase::Ended) {
        act(inside ? config_->action.onReleaseInBounds : config_->action.onReleaseOutBounds, event);
    } else {
        act(config_->action.onCancel, event);
    }
    // A finger that had left the bounds already got its releasing when it crossed out.
    if (inside) releasing(event);
    // The final onEvent still runs under the back-key lock, which is given up only after the last
    // hook.
    const bool result = onEvent(event);
    inBounds_.reset();
    unlockBackKey();
    return result;
}

}  // namespace vl
