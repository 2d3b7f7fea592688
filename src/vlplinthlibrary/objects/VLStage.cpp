/*
 * Turns queued item descriptions into live items when their trigger rectangle meets an insert
 * frame, and takes items away once they are outside both the insert and the remove frame.
 * Descriptions wait in buffer_ and live items in items_, both with the newest at the front;
 * update() drives the traffic between them. Builders, callbacks and listeners may call back into
 * the stage in the middle of this, so loops run over copies or snapshots and removals are marked
 * before they are announced. Frames are compared in content coordinates, and the group's transform
 * is cached only for stretches in which no outside code runs.
 */
#include "vlplinthlibrary/objects/VLStage.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/display/Group.h"
#include "platform/display/ObjectEvents.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"

namespace vl {

namespace {

// Widens the frame on each side, so items can be built before they are visible: a screen from 0 to
// 320 gives a frame from -30 to 350.
constexpr double kDefaultMargin = 30;

// The default insert frame: the screen edges plus a margin, fixed the first
// time a stage is made in this context (later geometry changes do not move it).
struct VLStageDefaults {
    explicit VLStageDefaults(Context& context) {
        const ScreenGeometry geometry = currentScreenGeometry(context);
        frame = VLStageFrame{geometry.screenLeft - kDefaultMargin, geometry.screenRight + kDefaultMargin,
                             geometry.screenTop - kDefaultMargin, geometry.screenBottom + kDefaultMargin};
    }
    VLStageFrame frame;
};

// Closed edges: rectangles that touch intersect.
bool intersects(const VLStageFrame& a, const VLStageFrame& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

}  // namespace

ScreenGeometry currentScreenGeometry(Context& context) {
    if (const VLScreenDimensions* screen = context.find<VLScreenDimensions>()) return screen->geometry();
    // Without the screen service the geometry comes from default display values, so callers get a
    // result in either case.
    return computeScreenGeometry(DisplayValues{}, false);
}

// --- the global hub ---

size_t VLStageEvents::addListener(VLStageListener listener) {
    // The callable is held by shared pointer so that dispatch() can keep it alive while the list
    // grows or the entry goes away.
    listeners_.push_back(Entry{nextId_, std::make_shared<VLStageListener>(std::move(listener))});
    return nextId_++;
}

void VLStageEvents::removeListener(size_t id) {
    for (Entry& entry : listeners_) {
        // Only marked here: erasing during a delivery would shift the entries that dispatch() is
        // stepping through by index. An unknown id changes nothing.
        if (entry.id == id) entry.removed = true;
    }
    if (depth_ == 0) std::erase_if(listeners_, [](const Entry& entry) { return entry.removed; });
}

// Listeners registered during a delivery wait for the next event; removed
// ones are skipped at once and swept when no delivery runs.
void VLStageEvents::dispatch(const VLStageEvent& event) {
    ++depth_;
    // The count is taken before the first call, which keeps newly added listeners out of this
    // delivery. Indexes are used because an addition may reallocate the vector.
    const size_t count = listeners_.size();
    for (size_t i = 0; i < count; ++i) {
        if (listeners_[i].removed) continue;
        const std::shared_ptr<VLStageListener> listener = listeners_[i].listener;  // survives its own removal
        (*listener)(event);
    }
    // Deliveries can nest when a listener triggers another event; only the outermost one may
    // erase.
    if (--depth_ == 0) std::erase_if(listeners_, [](const Entry& entry) { return entry.removed; });
}

// --- the stage ---

VLStage::VLStage(Context& context, Params params)
    : context_(context), group_(std::move(params.group)), defaultFrame_(context.get<VLStageDefaults>().frame) {
    // Can already announce "lowBuffer" and call the refill callback during construction, so the
    // group and default frame have to be initialized before it.
    setConfiguration(params.configuration);
}

void VLStage::setConfiguration(const VLStageConfiguration& configuration) {
    // Entries waiting under the old configuration are dropped, while live items stay. The new
    // configuration is stored before the refill so that its own callback and minimum size are
    // used.
    buffer_.clear();
    configuration_ = configuration;
    updateBuffer();
}

// One step of the stage: queued removals, then items that left the frames, then the buffer refill,
// then insertions. Refilling before the walk lets a new entry appear on stage in the same step.
void VLStage::update(std::optional<long> tick) {
    const bool holds = holdGroupTransform();
    // A given tick sets the clock; without one it advances by 1. Delayed entries measure their
    // wait on this clock.
    tick_ = tick ? *tick : tick_ + 1;
    // Scratch lists are members so a steady update allocates nothing; a
    // nested update (from a builder or listener) gets lists of its own.
    UpdateScratch local;
    UpdateScratch& scratch = updating_ ? local : scratch_;
    const bool outer = !updating_;
    updating_ = true;
    // Most recently queued first.
    scratch.items.swap(itemsToRemove_);
    for (auto it = scratch.items.rbegin(); it != scratch.items.rend(); ++it) removeItemFromStage(*it);
    scratch.items.clear();
    // Oldest to newest.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        // Candidates are gathered first because each removal erases from items_ and runs
        // listeners, which would invalidate this walk.
        if (shouldRemoveItem(**it)) scratch.items.push_back(*it);
    }
    for (const VLStageItemHandle& item : scratch.items) removeItemFromStage(item);
    scratch.items.clear();
    updateBuffer();
    // The buffer from its oldest entry to its newest, over a snapshot: builders
    // may add entries (at the front) while the walk goes on.
    scratch.params.assign(buffer_.rbegin(), buffer_.rend());
    for (const VLStageParamsHandle& params : scratch.params) {
        // With shouldAddItemOnUpdate off, the trigger test is not run, so no delay starts
        // counting, yet entries outside the frames are still dropped.
        if (configuration_.shouldAddItemOnUpdate && shouldInsertItemWithParams(*params)) {
            addItemFromBuffer(params);
        } else if (shouldRemoveItemParams(*params)) {
            removeParamsFromBuffer(params);
        }
    }
    scratch.params.clear();
    // A nested update must leave the flag set, or the next nested one would take the scratch lists
    // the outer update is still using.
    if (outer) updating_ = false;
    if (holds) endGroupTransformHold();
}

// Returns true only to the caller that began the hold, so a nested caller does not end it for the
// outer one.
bool VLStage::holdGroupTransform() {
    if (holdingGroupTransform_) return false;
    holdingGroupTransform_ = true;
    heldGroupTransform_.reset();
    return true;
}

void VLStage::endGroupTransformHold() {
    holdingGroupTransform_ = false;
    heldGroupTransform_.reset();
}

// Needs a group; callers test group_ first. During a hold the transform is fetched on first use
// and then reused, which saves a walk up the tree for each item.
platform::Matrix VLStage::groupToContent() const {
    if (!holdingGroupTransform_) return group_->contentTransform();
    if (!heldGroupTransform_) heldGroupTransform_ = group_->contentTransform();
    return *heldGroupTransform_;
}

void VLStage::finish() {
    // Runs before anything is removed, so the callback still sees the items and the buffer.
    if (onFinish) onFinish(*this);
    removeAllItemsFromStage();
}

void VLStage::updateBuffer() {
    // Refills at most once per call instead of looping until the minimum is met. With a minimum of
    // 3 and 2 entries, a callback that adds nothing is simply asked again at the next update.
    if (buffer_.size() < configuration_.minimumBufferSize) {
        dispatchStageEvent("lowBuffer", nullptr);
        if (configuration_.addNewItemParamsToBuffer) configuration_.addNewItemParamsToBuffer(*this);
    }
}

void VLStage::addParamsToBuffer(VLStageParamsHandle params) { buffer_.insert(buffer_.begin(), std::move(params)); }

void VLStage::removeParamsFromBuffer(size_t position) {
    // Positions count from 1 at the newest entry; those out of range are ignored.
    if (position >= 1 && position <= buffer_.size()) buffer_.erase(buffer_.begin() + static_cast<long>(position - 1));
}

void VLStage::removeParamsFromBuffer(const VLStageParamsHandle& params) {
    auto found = std::find(buffer_.begin(), buffer_.end(), params);
    if (found != buffer_.end()) buffer_.erase(found);
}

// Items are inserted at the front, so the oldest one is at the back.
VLStageItemHandle VLStage::firstItem() const { return items_.empty() ? nullptr : items_.back(); }

VLStageItemHandle VLStage::lastItem() const { return items_.empty() ? nullptr : items_.front(); }

VLStageItemHandle VLStage::addItem(VLStageItemParams& params) {
    auto item = std::make_shared<VLStageItem>();
    // Without a builder the item has no object but is still tracked by the stage.
    if (params.newItem) item->object = params.newItem(params);
    if (item->object && group_) group_->insert(item->object);
    return item;
}

VLStageItemHandle VLStage::addItemToStage(const VLStageParamsHandle& params) {
    // The builder may move the group, so a cached transform must not outlive this point.
    endGroupTransformHold();
    VLStageItemHandle item = addItem(*params);
    item->params = params;
    // Listed before "add" is announced, so listeners already find the item through lastItem().
    items_.insert(items_.begin(), item);
    dispatchStageEvent("add", &item);
    return item;
}

// The entry is removed by identity after the item is built: a builder may
// have put new entries in front of it meanwhile.
VLStageItemHandle VLStage::addItemFromBuffer(const VLStageParamsHandle& params) {
    VLStageItemHandle item = addItemToStage(params);
    removeParamsFromBuffer(params);
    return item;
}

void VLStage::removeItem(const VLStageItemHandle& item) {
    if (item->object) item->object->removeSelf();
}

void VLStage::removeItemFromStage(const VLStageItemHandle& item) {
    // An item that is not on stage, or whose removal is already under way, is left alone, so
    // repeated requests do no harm.
    if (std::find(items_.begin(), items_.end(), item) == items_.end() || item->leaving) return;
    endGroupTransformHold();
    // The argument may refer to an element of items_ itself; this copy keeps the item alive and
    // reachable after the erase.
    VLStageItemHandle keep = item;
    // Marked first: a "remove" listener may remove this item (or every item)
    // itself; the item then leaves once, and nothing is erased twice.
    keep->leaving = true;
    dispatchStageEvent("remove", &keep);
    // Searched again because listeners of "remove" may have changed the list. Those listeners
    // still see the object in place, while "didRemove" comes after it has been taken away.
    auto found = std::find(items_.begin(), items_.end(), keep);
    if (found != items_.end()) items_.erase(found);
    removeItem(keep);
    dispatchStageEvent("didRemove", &keep);
}

void VLStage::removeItemsFromStage(std::vector<VLStageItemHandle> list) {
    // Works on a copy, as the list passed in is often items_, which shrinks with each removal. The
    // reverse order takes the oldest first.
    for (auto it = list.rbegin(); it != list.rend(); ++it) removeItemFromStage(*it);
}

void VLStage::removeAllItemsFromStage() {
    removeItemsFromStage(items_);
    items_.clear();
    itemsToRemove_.clear();
    buffer_.clear();
}

VLStageFrame VLStage::getInsertFrameAbsolute() const {
    const VLStageConfiguration& c = configuration_;
    // Each edge falls back separately: setting only the left offset to -100 with default edges -30
    // and 350 gives -100 to 350.
    return VLStageFrame{c.stageOffsetLeft.value_or(defaultFrame_.left), c.stageOffsetRight.value_or(defaultFrame_.right),
                        c.stageOffsetTop.value_or(defaultFrame_.top), c.stageOffsetBottom.value_or(defaultFrame_.bottom)};
}

VLStageFrame VLStage::getRemoveFrameAbsolute() const {
    const VLStageFrame insert = getInsertFrameAbsolute();
    const VLStageConfiguration& c = configuration_;
    // An exit edge that is not set follows the insert edge, including one that was overridden
    // there.
    return VLStageFrame{c.stageExitOffsetLeft.value_or(insert.left), c.stageExitOffsetRight.value_or(insert.right),
                        c.stageExitOffsetTop.value_or(insert.top), c.stageExitOffsetBottom.value_or(insert.bottom)};
}

VLStageFrame VLStage::toGroupFrame(const VLStageFrame& frame) const {
    if (!group_) return frame;
    // One walk up the tree for both corners.
    const platform::Matrix toLocal = groupToContent().inverse();
    const platform::Point topLeft = toLocal.apply(frame.left, frame.top);
    const platform::Point bottomRight = toLocal.apply(frame.right, frame.bottom);
    return VLStageFrame{topLeft.x, bottomRight.x, topLeft.y, bottomRight.y};
}

VLStageFrame VLStage::getInsertFrame() const { return toGroupFrame(getInsertFrameAbsolute()); }

VLStageFrame VLStage::getRemoveFrame() const { return toGroupFrame(getRemoveFrameAbsolute()); }

platform::Point VLStage::getStageOffset() const {
    // The content origin as seen from the group: for an unscaled group at x = -200 under an
    // unmoved parent, x is 200.
    return group_ ? group_->contentToLocal(0, 0) : platform::Point{0, 0};
}

VLStageFrame VLStage::getItemParamsRect(const VLStageItemParams& params) const {
    // The trigger position is the rectangle's centre. Position 500 and width 40 span 480 to 520 in
    // the group, or 280 to 320 in content when the group is shifted by -200.
    const double halfWidth = params.triggerWidth / 2, halfHeight = params.triggerHeight / 2;
    platform::Point topLeft{params.triggerX - halfWidth, params.triggerY - halfHeight};
    platform::Point bottomRight{params.triggerX + halfWidth, params.triggerY + halfHeight};
    if (group_) {
        const platform::Matrix toContent = groupToContent();
        topLeft = toContent.apply(topLeft.x, topLeft.y);
        bottomRight = toContent.apply(bottomRight.x, bottomRight.y);
    }
    return VLStageFrame{topLeft.x, bottomRight.x, topLeft.y, bottomRight.y};
}

bool VLStage::rectIsInFrame(const VLStageFrame& rect) const { return intersects(rect, getInsertFrameAbsolute()); }

bool VLStage::rectIsOutOfFrame(const VLStageFrame& rect) const {
    // Both frames must be missed. With an exit frame smaller than the insert frame, an item could
    // otherwise be inserted and removed again at the next update.
    return !intersects(rect, getRemoveFrameAbsolute()) && !intersects(rect, getInsertFrameAbsolute());
}

bool VLStage::shouldInsertItemWithParams(VLStageItemParams& params) {
    if (!rectIsInFrame(getItemParamsRect(params))) return false;
    if (!params.triggerTick) return true;
    // The wait starts the first time the entry is found in the frame and is not reset if it leaves
    // again. A triggerTick of 3 first seen at tick 10 passes at tick 13, provided the entry is in
    // the frame then.
    if (!params.startingTick) params.startingTick = tick_;
    return tick_ - *params.startingTick >= *params.triggerTick;
}

bool VLStage::shouldRemoveItemParams(const VLStageItemParams& params) const {
    // An entry that is not removable stays in the buffer however far outside it lies.
    return params.isRemovable && rectIsOutOfFrame(getItemParamsRect(params));
}

platform::Bounds VLStage::itemContentBounds(const VLStageItem& item) const { return item.object->contentBounds(); }

bool VLStage::shouldRemoveItem(const VLStageItem& item) const {
    if (item.object) {
        const platform::Bounds bounds = itemContentBounds(item);
        // The object's bounds are already in content coordinates, unlike a placeholder's, which
        // are converted from the group's below.
        return rectIsOutOfFrame(VLStageFrame{bounds.xMin, bounds.xMax, bounds.yMin, bounds.yMax});
    }
    if (item.placeholder) {
        // A placeholder takes part as its own rectangle.
        const platform::Bounds& local = *item.placeholder;
        platform::Point topLeft{local.xMin, local.yMin}, bottomRight{local.xMax, local.yMax};
        if (group_) {
            const platform::Matrix toContent = groupToContent();
            topLeft = toContent.apply(topLeft.x, topLeft.y);
            bottomRight = toContent.apply(bottomRight.x, bottomRight.y);
        }
        return rectIsOutOfFrame(VLStageFrame{topLeft.x, bottomRight.x, topLeft.y, bottomRight.y});
    }
    // With neither object nor placeholder there is no rectangle to test, so the item stays until
    // it is removed explicitly.
    return false;
}

size_t VLStage::addListener(VLStageListener listener) { return ownListeners_.addListener(std::move(listener)); }

void VLStage::removeListener(size_t id) { ownListeners_.removeListener(id); }

// The result is not needed: asking for the defaults creates them, which fixes the frame at this
// moment.
void VLStage::fixDefaultOffsets(Context& context) { context.get<VLStageDefaults>(); }

// First to the group's own listeners of "stage" (the event's record, without
// the item), then to the stage's listeners and the global ones, which get the item.
void VLStage::dispatchStageEvent(std::string_view phase, const VLStageItemHandle* item) {
    // Listeners may move the group, so the cached transform is dropped before any of them runs.
    endGroupTransformHold();
    if (group_) {
        const platform::ObjectEvents& groupEvents = group_->events();
        // The record is built only when the group has a listener for it, which keeps unheard
        // events cheap.
        if (!groupEvents.functions("stage").empty() || !groupEvents.objects("stage").empty()) {
            groupEvents.dispatch("stage", nlohmann::json{{"name", "stage"}, {"phase", phase}});
        }
    }
    // The item is null for "lowBuffer", so listeners must check the phase or the pointer before
    // using it.
    VLStageEvent event{*this, phase, item};
    ownListeners_.dispatch(event);
    context_.get<VLStageEvents>().dispatch(event);
}

}  // namespace vl
