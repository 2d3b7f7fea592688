// VLScrollList: construction, lazy loading, focus, touch, momentum, insertion and removal.
#include "vlplinthlibrary/controls/VLScrollList.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/tween/Tweens.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"

namespace vl {

namespace {

// Lays caller-made items out along one axis inside `itemsGroup_` and scrolls by moving that group.
// An invisible overlay on top takes the touches and either drags the group, hands a tap to the
// item beneath, or on release locks on an item (focus mode) or glides on with friction
// (`disableFocus`). In lazy mode the made items are one unbroken run of indices starting at
// `lowestItemLoaded_`, extended at either end as the content moves. `items_` and the two position
// arrays run in parallel, and insertion and removal must keep them, the overlay's size and the
// section headers in step.
constexpr double kLoadMargin = 100;  // content units beyond the screen's edges

// One component of the orientation is 1 and the other 0, so this picks the coordinate along the
// list.
double along(const platform::Point& p, const VLScrollListOrientation& o) { return p.x * o.x + p.y * o.y; }

void dispatchFocus(platform::DisplayObject& item, const char* phase) {
    item.events().dispatch("focus", nlohmann::json{{"name", "focus"}, {"phase", phase}});
}

}  // namespace

std::shared_ptr<VLScrollList> VLScrollList::newHorizontalScrollList(Context& context, VLScrollListParams params) {
    auto list = std::make_shared<VLScrollList>(Private{}, context, std::move(params), VLScrollListOrientation{1, 0});
    // Runs after construction because it takes weak pointers through `shared_from_this`, which
    // needs an owning shared pointer.
    list->build();
    return list;
}

std::shared_ptr<VLScrollList> VLScrollList::newVerticalScrollList(Context& context, VLScrollListParams params) {
    auto list = std::make_shared<VLScrollList>(Private{}, context, std::move(params), VLScrollListOrientation{0, 1});
    list->build();
    return list;
}

VLScrollList::VLScrollList(Private, Context& context, VLScrollListParams params, VLScrollListOrientation orientation)
    : context_(context), p_(std::move(params)), o_(orientation) {
    // The rest of the class dereferences these four without checking again.
    if (!p_.numItems || !p_.itemCallback || !p_.centerX || !p_.centerY) {
        throw Error::exact("Error: missing input arguments!");
    }
}

VLScrollList::~VLScrollList() { stopMomentum(); }

// --- construction ------------------------------------------------------------

void VLScrollList::build() {
    auto& dimensions = context_.get<VLScreenDimensions>();
    if (dimensions.geometry().screenWidth == 0) dimensions.recompute();
    const ScreenGeometry& screen = dimensions.geometry();
    screenLeft_ = screen.screenLeft, screenTop_ = screen.screenTop;
    screenRight_ = screen.screenRight, screenBottom_ = screen.screenBottom;

    itemsGroup_ = platform::Group::create();
    headerGroup_ = platform::Group::create();
    targetNumItems_ = *p_.numItems;
    // Holds for the full build; the lazy branch starts again from 0 and counts what it makes.
    numItemsLoaded_ = targetNumItems_;
    lazy_ = !p_.disableLazy;
    // Sections need both callbacks and a full build. `numItems` then counts sections, not items.
    sectioned_ = !lazy_ && p_.sectionHeaderCallback && p_.sectionSizeCallback;
    insert(itemsGroup_);

    Step cursor;
    if (lazy_) {
        numItemsLoaded_ = 0;
        // Starts at the item to be focused, not at the first, and stops once the content passes
        // the right or bottom edge. Items in front of it are made later, when the content comes
        // near the start.
        for (int index = std::max(1, p_.initialFocus); index <= targetNumItems_; ++index) {
            makeCursorItem(index, 1, cursor);
            ++numItemsLoaded_;
            const platform::Bounds extent = itemsGroup_->contentBounds();
            if (extent.xMax > screenRight_ || extent.yMax > screenBottom_) break;
        }
        lowestItemLoaded_ = std::max(1, p_.initialFocus);
    } else if (sectioned_) {
        buildSectioned();
    } else {
        for (int index = 1; index <= targetNumItems_; ++index) makeCursorItem(index, 1, cursor);
    }
    // Inserted after the items and before the overlay, so headers draw above the items while the
    // overlay stays on top for touches.
    itemsGroup_->insert(headerGroup_);
    buildOverlay();
    itemsGroup_->setPosition(*p_.centerX, *p_.centerY);
    if (!p_.scrollMaskFile.empty()) {
        if (auto* display = context_.find<platform::Display>()) {
            setMask(display->newMask(p_.scrollMaskFile));
            maskX = *p_.centerX, maskY = *p_.centerY;
        }
    }
    // Must follow `buildOverlay`, since every lazily made item also grows the overlay.
    initialFill();
    // A list without items has nothing to focus.
    if (totalItems() > 0) focusOnItem(p_.initialFocus);
}

// One cursor runs through all sections, so each header starts where the previous section's last
// item ended. Both callbacks are asked once per section, and the header callback must return an
// object, as it is used unchecked.
void VLScrollList::buildSectioned() {
    Step cursor;
    for (int section = 1; section <= targetNumItems_; ++section) {
        auto header = p_.sectionHeaderCallback(section);
        const int size = p_.sectionSizeCallback(section);
        headerGroup_->insert(header);
        const double w = header->contentWidth(), h = header->contentHeight();
        header->setPosition((cursor.x + w / 2 + p_.headerPreviousOffSet) * o_.x,
                            (cursor.y + h / 2 + p_.headerPreviousOffSet) * o_.y);
        cursor.x += (w + p_.headerNextOffSet) * o_.x;
        cursor.y += (h + p_.headerNextOffSet) * o_.y;
        for (int index = 1; index <= size; ++index) makeCursorItem(index, section, cursor);
    }
}

// Places an item behind the cursor and moves the cursor to its far edge. In a horizontal list with
// `xOffset` 10, items 100 wide land at 0 + 50 + 10 = 60 and 110 + 50 + 10 = 170. The factors of
// `o_` hold the other axis at 0. `itemCallback` must not return null.
void VLScrollList::makeCursorItem(int index, int section, Step& cursor) {
    auto view = p_.itemCallback(index, section);
    const double w = view->contentWidth(), h = view->contentHeight();
    const double x = (cursor.x + w / 2 + p_.xOffset) * o_.x;
    const double y = (cursor.y + h / 2 + p_.yOffset) * o_.y;
    cursor.x = (x + w / 2) * o_.x;
    cursor.y = (y + h / 2) * o_.y;
    view->setPosition(x, y);
    itemsGroup_->insert(view);
    items_.push_back({std::move(view), index, section});
    xPositions_.push_back(x);
    yPositions_.push_back(y);
}

void VLScrollList::buildOverlay() {
    const platform::Bounds extent = itemsGroup_->childrenBounds();
    const double w = extent.empty() ? 0 : extent.width(), h = extent.empty() ? 0 : extent.height();
    overlay_ = platform::Rect::create(w, h);
    // The top left corner is the anchor, so a larger width or height extends the overlay to the
    // right and down only; `growOverlay` counts on this.
    overlay_->setAnchor(0, 0);
    overlay_->setPosition(extent.empty() ? 0 : extent.xMin, extent.empty() ? 0 : extent.yMin);
    // Not drawn, yet still hit: the overlay is there only to catch touches.
    overlay_->setVisible(false);
    overlay_->setHitTestable(true);
    itemsGroup_->insert(overlay_);
    std::weak_ptr<VLScrollList> weak = std::static_pointer_cast<VLScrollList>(shared_from_this());
    overlay_->addTouchListener([weak](const platform::TouchEvent& event) {
        auto self = weak.lock();
        return self ? self->onOverlayTouch(event) : false;
    });
}

void VLScrollList::initialFill() {
    const double halfWidth = (screenRight_ - screenLeft_) / 2, halfHeight = (screenBottom_ - screenTop_) / 2;
    // Loads as if the content were to shift by half a screen, first one way and then the other. On
    // a screen from 0 to 320, items are added behind until the content's end reaches 580, and in
    // front until its start reaches -260, as far as there are items.
    loadWhile(halfWidth, halfHeight);
    loadWhile(-halfWidth, -halfHeight);
}

// --- lazy loading ------------------------------------------------------------

void VLScrollList::loadWhile(double dx, double dy) {
    while (lazyLoad(dx, dy)) {
    }
}

// Makes at most one item and tells whether it did, which is what lets `loadWhile` repeat it; the
// loop ends because the indices are bounded by 1 and `targetNumItems_`. The edges are tested as
// they would lie after a shift by (-dx, -dy), and an axis with a step of 0 is not tested.
bool VLScrollList::lazyLoad(double dx, double dy) {
    if (!lazy_) return false;
    // Once everything is made, lazy mode goes off for good, and from then on an item's index is
    // its position.
    lazy_ = numItemsLoaded_ < targetNumItems_;
    if (!lazy_) return false;
    dx *= o_.x, dy *= o_.y;
    const platform::Bounds extent = itemsGroup_->contentBounds();
    // With the screen's right edge at 320, the content's end at 600 and dx = 280, 600 - 280 = 320
    // is below 420, so another item is made.
    const bool nearEnd = (dx != 0 && extent.xMax - dx < screenRight_ + kLoadMargin) ||
                         (dy != 0 && extent.yMax - dy < screenBottom_ + kLoadMargin);
    if (nearEnd && lowestItemLoaded_ + numItemsLoaded_ <= targetNumItems_) {
        makeNextItem();
        return true;
    }
    const bool nearStart = (dx != 0 && extent.xMin - dx > screenLeft_ - kLoadMargin) ||
                           (dy != 0 && extent.yMin - dy > screenTop_ - kLoadMargin);
    if (nearStart && lowestItemLoaded_ > 1) {
        makePreviousItem();
        return true;
    }
    return false;
}

void VLScrollList::makeNextItem() {
    // With `lowestItemLoaded_` 5 and four items made, 5 to 8 exist and the next is 9. The index
    // must be taken before the count goes up.
    const int index = lowestItemLoaded_ + numItemsLoaded_;
    ++numItemsLoaded_;
    insertItem(index, 1, p_.itemCallback(index, 1), Placement::LazyBack, false);
}

void VLScrollList::makePreviousItem() {
    const int index = --lowestItemLoaded_;
    ++numItemsLoaded_;
    insertItem(index, 1, p_.itemCallback(index, 1), Placement::LazyFront, false);
}

// --- insertion and removal ---------------------------------------------------

VLScrollList::Step VLScrollList::stepOf(const platform::DisplayObject& item) const {
    return {(item.contentWidth() + p_.xOffset) * o_.x, (item.contentHeight() + p_.yOffset) * o_.y};
}

// Returns a place in `items_` counted from 0; `items_.size()` means at the end. A caller's item
// takes the place of the item that bears its number, or else goes in front of the next section's
// first item. In a lazy list, a number at or below the lowest one made goes in front of the
// section's made items.
size_t VLScrollList::insertionPoint(int index, int section, Placement placement) const {
    if (placement == Placement::LazyFront) return 0;
    if (placement == Placement::LazyBack) return items_.size();
    for (size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        if (item.section == section && item.index == index) return i;
        if (item.section == section + 1 && item.index == 1) return i;
        if (lazy_ && item.section == section && index <= lowestItemLoaded_) return i;
    }
    return items_.size();
}

void VLScrollList::insertItem(int index, int section, std::shared_ptr<platform::DisplayObject> view,
                              Placement placement, bool animated) {
    const size_t at = insertionPoint(index, section, placement);
    const double w = view->contentWidth(), h = view->contentHeight();
    const Step d = stepOf(*view);
    double x = (w / 2 + p_.xOffset) * o_.x, y = (h / 2 + p_.yOffset) * o_.y;
    if (at < items_.size()) {
        const platform::DisplayObject& before = *items_[at].view;
        // Lines up the near edges. An item at 60, 100 wide, starts at 10; a new one 40 wide goes
        // to 60 + (40 - 100) / 2 = 30 and starts at 10 as well. What follows is then pushed on by
        // 50.
        x = before.x() + (w - before.contentWidth()) / 2;
        y = before.y() + (h - before.contentHeight()) / 2;
    } else if (!items_.empty()) {
        const platform::DisplayObject& last = *items_.back().view;
        // Behind the last item: from 60, with widths 100 and 40 and a gap of 10, 60 + 50 + 10 + 20
        // = 140.
        x = last.x() + (last.contentWidth() / 2 + p_.xOffset + w / 2) * o_.x;
        y = last.y() + (last.contentHeight() / 2 + p_.yOffset + h / 2) * o_.y;
    }
    view->setPosition(x, y);
    // The group's children count from 1, and the items come before the headers and the overlay, so
    // child `at + 1` matches place `at` in `items_`.
    itemsGroup_->insert(static_cast<int>(at) + 1, view);
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), Item{view, index, section});
    // True when the displaced item bears the same number, so that it and those after it in the
    // section must count up.
    const bool renumber = at + 1 < items_.size() && items_[at + 1].index == index && items_[at + 1].section == section;

    if (placement == Placement::LazyFront) {
        // In front, the new item moves back by its own step and nothing already made shifts. A
        // glide or a focus target computed earlier therefore stays valid.
        view->translate(-d.x, -d.y);
        finishInsertion(at, d, placement, false);
        return;
    }
    // What follows the new item makes room for it; the overlay only grows.
    std::shared_ptr<bool> pending = std::make_shared<bool>(true);
    std::weak_ptr<VLScrollList> weak = std::static_pointer_cast<VLScrollList>(shared_from_this());
    // Given to several slides as their completion, but it must take effect once, or the overlay
    // would grow several times; `pending` lets the first one through.
    auto bookkeeping = [weak, at, d, placement, renumber, pending] {
        auto self = weak.lock();
        if (!self || !*pending) return;
        *pending = false;
        self->finishInsertion(at, d, placement, renumber);
    };
    bool slid = false;
    for (size_t i = at + 1; i < items_.size(); ++i) {
        slide(*items_[i].view, d.x, d.y, animated, bookkeeping);
        slid = true;
    }
    // The header group's slide carries the bookkeeping only when no item follows the new one;
    // otherwise an animated append would never finish it.
    slide(*headerGroup_, d.x, d.y, animated, slid ? std::function<void()>() : std::function<void()>(bookkeeping));
    for (int s = 1; s <= section && s <= headerGroup_->numChildren(); ++s) {
        // Takes back the group's shift for the headers up to this section, so that in effect only
        // the later sections' headers move.
        slide(*headerGroup_->child(s), -d.x, -d.y, animated);
    }
    if (!animated) bookkeeping();
}

void VLScrollList::finishInsertion(size_t at, Step d, Placement placement, bool renumber) {
    if (placement == Placement::Caller && renumber && at < items_.size()) {
        const Item& added = items_[at];
        // Adding a new item 3 to items 1 to 5 turns the old 3, 4 and 5 into 4, 5 and 6. The new
        // item itself is skipped, and other sections keep their numbers.
        for (size_t i = 0; i < items_.size(); ++i) {
            if (i != at && items_[i].section == added.section && items_[i].index >= added.index) ++items_[i].index;
        }
    }
    growOverlay(d, placement == Placement::LazyFront);
    rebuildPositions();
}

// Without animation `done` is not called, so the caller must do the follow-up itself. With
// animation but no tween service, the object jumps and `done` runs at once.
void VLScrollList::slide(platform::DisplayObject& object, double dx, double dy, bool animated,
                         std::function<void()> done) {
    if (!animated) {
        object.translate(dx, dy);
        return;
    }
    auto* tweens = context_.find<platform::Tweens>();
    if (tweens == nullptr) {
        object.translate(dx, dy);
        if (done) done();
        return;
    }
    platform::TweenParams tween;
    tween.values = {{"x", object.x() + dx}, {"y", object.y() + dy}};
    tween.time = kSlideMs;
    tween.onComplete = std::move(done);
    tweens->to(object.shared_from_this(), std::move(tween));
}

void VLScrollList::growOverlay(Step d, bool atFront) {
    overlay_->setWidth(overlay_->width() + d.x);
    overlay_->setHeight(overlay_->height() + d.y);
    // The width grew to the right; moving back by the same step puts the growth at the front,
    // where the new item is.
    if (atFront) overlay_->translate(-d.x, -d.y);
}

void VLScrollList::rebuildPositions() {
    xPositions_.clear();
    yPositions_.clear();
    for (const Item& item : items_) {
        xPositions_.push_back(item.view->x());
        yPositions_.push_back(item.view->y());
    }
}

void VLScrollList::addItemToList(int index, int section, std::shared_ptr<platform::DisplayObject> item, bool animated,
                                 VLScrollListAnimation animation) {
    if (!item) return;
    insertItem(index, section, item, Placement::Caller, animated);
    if (animated && animation) animation(*item, [] {});
    // In focus mode the list jumps to the added item at once, without a glide.
    if (!p_.disableFocus) focusOn(item, std::nullopt);
}

void VLScrollList::removeItemFromList(int index, int section, bool animated, VLScrollListAnimation animation) {
    auto found = std::find_if(items_.begin(), items_.end(),
                              [&](const Item& item) { return item.index == index && item.section == section; });
    if (found == items_.end()) return;
    std::shared_ptr<platform::DisplayObject> view = found->view;
    // A removed item gives up the focus without a "lost" event.
    if (focused_.lock() == view) focused_.reset();
    if (!animated) {
        completeRemoval(view, false);
        return;
    }
    std::weak_ptr<VLScrollList> weak = std::static_pointer_cast<VLScrollList>(shared_from_this());
    // Holds the view strongly but the list weakly. A caller's own animation must call this when it
    // ends, as the item stays in the list until then.
    auto onComplete = [weak, view] {
        if (auto self = weak.lock()) self->completeRemoval(view, true);
    };
    if (animation) {
        animation(*view, onComplete);
    } else if (auto* tweens = context_.find<platform::Tweens>()) {
        platform::TweenParams shrink;
        shrink.values = {{"xScale", 0}, {"yScale", 0}};
        shrink.time = kSlideMs;
        shrink.onComplete = onComplete;
        tweens->to(view, std::move(shrink));
    } else {
        onComplete();
    }
}

void VLScrollList::completeRemoval(std::shared_ptr<platform::DisplayObject> view, bool animated) {
    // Looked up again because the list may have changed while the animation ran; a view that is
    // already gone ends the call here.
    const int position = positionOf(*view);
    if (position == 0) return;
    const size_t at = static_cast<size_t>(position - 1);
    const Item removed = items_[at];
    // The item's own size: the removal animation may have shrunk its scale.
    const Step d{(removed.view->width() + p_.xOffset) * o_.x, (removed.view->height() + p_.yOffset) * o_.y};
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at));
    xPositions_.erase(xPositions_.begin() + static_cast<std::ptrdiff_t>(at));
    yPositions_.erase(yPositions_.begin() + static_cast<std::ptrdiff_t>(at));
    view->removeSelf();

    std::weak_ptr<VLScrollList> weak = std::static_pointer_cast<VLScrollList>(shared_from_this());
    auto lock = [weak] {
        if (auto self = weak.lock()) self->lockOnClosestItem();
    };
    for (size_t i = at; i < items_.size(); ++i) {
        Item& item = items_[i];
        if (item.section == removed.section && item.index >= removed.index) --item.index;
        slide(*item.view, -d.x, -d.y, animated, i == at ? std::function<void()>(lock) : nullptr);
        // The arrays take the final positions now, while the views may still be sliding there.
        // With steps of 110, removing the second of the items at 60, 170 and 280 leaves 60 and
        // 170.
        xPositions_[i] -= d.x;
        yPositions_[i] -= d.y;
    }
    for (int s = removed.section + 1; s <= headerGroup_->numChildren(); ++s) {
        slide(*headerGroup_->child(s), -d.x, -d.y, animated);
    }
    overlay_->setWidth(std::max(0.0, overlay_->width() - d.x));
    overlay_->setHeight(std::max(0.0, overlay_->height() - d.y));
    if (!animated) lock();
}

// --- queries -----------------------------------------------------------------

int VLScrollList::totalItems() const {
    // In a sectioned list `targetNumItems_` is the number of sections, so the items made are
    // counted instead.
    if (!sectioned_) return targetNumItems_;
    return static_cast<int>(items_.size());
}

int VLScrollList::positionOf(const platform::DisplayObject& item) const {
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].view.get() == &item) return static_cast<int>(i) + 1;
    }
    return 0;
}

int VLScrollList::indexOf(const platform::DisplayObject& item) const {
    const int position = positionOf(item);
    return position == 0 ? 0 : items_[static_cast<size_t>(position - 1)].index;
}

int VLScrollList::sectionOf(const platform::DisplayObject& item) const {
    const int position = positionOf(item);
    return position == 0 ? 0 : items_[static_cast<size_t>(position - 1)].section;
}

std::vector<std::shared_ptr<platform::DisplayObject>> VLScrollList::getItems() const {
    std::vector<std::shared_ptr<platform::DisplayObject>> result;
    result.reserve(items_.size());
    for (const Item& item : items_) result.push_back(item.view);
    return result;
}

void VLScrollList::alignWithMinBorder() {
    const platform::Bounds extent = itemsGroup_->contentBounds();
    // Without content there is no edge to align, and an unset border leaves its axis where it is.
    if (extent.empty()) return;
    itemsGroup_->translate(p_.leftBorder ? *p_.leftBorder - extent.xMin : 0,
                           p_.topBorder ? *p_.topBorder - extent.yMin : 0);
}

void VLScrollList::alignWithMaxBorder() {
    const platform::Bounds extent = itemsGroup_->contentBounds();
    if (extent.empty()) return;
    itemsGroup_->translate(p_.rightBorder ? *p_.rightBorder - extent.xMax : 0,
                           p_.bottomBorder ? *p_.bottomBorder - extent.yMax : 0);
}

// --- focus -------------------------------------------------------------------

void VLScrollList::focusOnItem(int index, std::optional<double> animatedMs) {
    // In a sectioned list the number is a running position over all sections, not an index within
    // one.
    if (index < 1 || index > totalItems()) throw Error::exact(" Index out of bounds");
    focusOn(lookUp(index, false), animatedMs);
}

void VLScrollList::focusOnItem(const platform::DisplayObject& item, std::optional<double> animatedMs) {
    const int position = positionOf(item);
    if (position != 0) focusOn(items_[static_cast<size_t>(position - 1)].view, animatedMs);
}

// Turns an index, or a position among the made items, into a view, making the items in between
// when the list is lazy. With `lowestItemLoaded_` 5, position 2 is index 6, while index 3 first
// makes 4 and 3 and then sits at position 1. Returns null when nothing lies there.
std::shared_ptr<platform::DisplayObject> VLScrollList::lookUp(int number, bool isPosition) {
    int index = number;
    if (lazy_ && isPosition) index = number + lowestItemLoaded_ - 1;
    if (lazy_) {
        while (index > lowestItemLoaded_ + numItemsLoaded_ - 1 && lowestItemLoaded_ + numItemsLoaded_ <= targetNumItems_) {
            makeNextItem();
        }
        while (index < lowestItemLoaded_ && lowestItemLoaded_ > 1) makePreviousItem();
    }
    const int position = lazy_ ? index - lowestItemLoaded_ + 1 : index;
    if (position < 1 || position > static_cast<int>(items_.size())) return nullptr;
    return items_[static_cast<size_t>(position - 1)].view;
}

void VLScrollList::focusOn(const std::shared_ptr<platform::DisplayObject>& item, std::optional<double> animatedMs) {
    if (!item) return;
    if (auto current = focused_.lock()) {
        // Focusing the focused item again does nothing; a drag clears the focus first, so the
        // release can bring the same item back.
        if (current == item) return;
        dispatchFocus(*current, "lost");
        lastFocus_ = current;
    }
    const platform::Point at = finalPosition(*item);
    // Passes the present position minus the target, so `lazyLoad` tests the edges as they will lie
    // after the move. With the group at 160, the centre at 160 and the item at 280, the target is
    // -120 and the step 280.
    loadWhile((itemsGroup_->x() - (*p_.centerX - at.x)) * o_.x, (itemsGroup_->y() - (*p_.centerY - at.y)) * o_.y);
    // Loading in front shifts nothing that is made, so the target still holds.
    double x = *p_.centerX - at.x, y = *p_.centerY - at.y;
    if (p_.disableFocus) {
        const platform::Bounds content = itemsGroup_->childrenBounds();
        if (p_.leftBorder && p_.rightBorder) {
            const double left = contentToLocal(*p_.leftBorder, 0).x, right = contentToLocal(*p_.rightBorder, 0).x;
            // With local borders at 0 and 320 and content 800 wide, x stays within -480 and 0. The
            // left border is applied last, so it wins when the content is shorter than the space.
            x = std::min(left, std::max(right - content.width(), x));
        }
        if (p_.topBorder && p_.bottomBorder) {
            const double top = contentToLocal(0, *p_.topBorder).y, bottom = contentToLocal(0, *p_.bottomBorder).y;
            y = std::min(top, std::max(bottom - content.height(), y));
        }
    }
    auto* tweens = context_.find<platform::Tweens>();
    // An earlier glide would otherwise go on pulling the group toward its old target.
    if (tweens) tweens->cancelTarget(itemsGroup_.get());
    if (animatedMs && *animatedMs > 0 && tweens) {
        platform::TweenParams glide;
        glide.values = {{"x", x}, {"y", y}};
        glide.time = *animatedMs;
        tweens->to(itemsGroup_, std::move(glide));
    } else {
        itemsGroup_->setPosition(x, y);
    }
    dispatchFocus(*item, "got");
    focused_ = item;
}

platform::Point VLScrollList::finalPosition(const platform::DisplayObject& item) const {
    // The position arrays hold where sliding items will end.
    const int position = positionOf(item);
    // (They lag behind during an animated insertion, until its slide ends.)
    if (position == 0 || xPositions_.size() != items_.size()) return {item.x(), item.y()};
    return {xPositions_[static_cast<size_t>(position - 1)], yPositions_[static_cast<size_t>(position - 1)]};
}

void VLScrollList::loseFocus() {
    auto current = focused_.lock();
    if (!current) return;
    dispatchFocus(*current, "lost");
    // Kept so that a release can tell whether the drag ended nearest the item it started from.
    lastFocus_ = current;
    focused_.reset();
}

int VLScrollList::getClosestItem() const {
    const std::vector<double>& positions = o_.x != 0 ? xPositions_ : yPositions_;
    if (positions.empty()) return 0;
    // Position plus p is an item's distance from the centre. With the group at 40, the centre at
    // 160 and items at 60, 170 and 280, p is -120 and the distances are 60, 50 and 160, so the
    // result is 2. The walk stops when the distance grows, which relies on positions in list
    // order; a tie goes to the later item.
    const double p = o_.x != 0 ? itemsGroup_->x() - *p_.centerX : itemsGroup_->y() - *p_.centerY;
    size_t best = 0;
    while (best + 1 < positions.size() && std::abs(positions[best + 1] + p) <= std::abs(positions[best] + p)) ++best;
    return static_cast<int>(best) + 1;
}

int VLScrollList::lockOnClosestItem() {
    const int position = getClosestItem();
    if (position > 0) focusOn(lookUp(position, true), kFocusGlideMs);
    return position;
}

void VLScrollList::lockOnNextItem(int position, bool forward) {
    // Steps only to neighbours already made; at either end of the made items nothing happens.
    const int made = static_cast<int>(items_.size());
    if (forward && position < made) {
        focusOn(lookUp(position + 1, true), kFocusGlideMs);
    } else if (!forward && position > 1) {
        focusOn(lookUp(position - 1, true), kFocusGlideMs);
    }
}

// --- touch -------------------------------------------------------------------

void VLScrollList::setCapture(int id, bool on) {
    // Capturing keeps the finger's later events coming to the overlay even when it leaves it; a
    // null target releases the finger.
    if (auto* display = context_.find<platform::Display>()) display->touch().setFocus(on ? overlay_ : nullptr, id);
}

// Claims the event only while a drag is under way or has just ended, so the start of a touch and a
// tap are reported as not handled.
bool VLScrollList::onOverlayTouch(const platform::TouchEvent& event) {
    switch (event.phase) {
        case platform::TouchPhase::Began:
            setCapture(event.id, true);
            lastPoint_ = platform::Point{event.x, event.y};
            dragging_ = false;
            touchDownMs_ = event.time;
            // In free scrolling a finger put down stops the glide.
            if (p_.disableFocus) stopMomentum();
            break;
        case platform::TouchPhase::Moved:
            setCapture(event.id, true);
            moved(event);
            break;
        case platform::TouchPhase::Ended:
        case platform::TouchPhase::Cancelled: {
            const bool wasDrag = dragging_;
            lastPoint_.reset();
            setCapture(event.id, false);
            if (!wasDrag) {
                deliverTap(event);
            } else if (p_.disableFocus) {
                launchMomentum(event);
            } else {
                releaseInFocusMode(event);
            }
            dragging_ = false;
            return wasDrag;
        }
    }
    return dragging_;
}

void VLScrollList::moved(const platform::TouchEvent& event) {
    double dx = 0, dy = 0;
    if (lastPoint_) {
        dx = (event.x - lastPoint_->x) * o_.x;
        dy = (event.y - lastPoint_->y) * o_.y;
    } else {
        dragging_ = false;
    }
    lazyLoad(dx, dy);
    // `lastPoint_` stays at the touch-down until the drag begins, so the threshold is measured
    // from there and slow small moves add up. The first drag step then carries the whole distance.
    if (!dragging_ && std::abs(dx + dy) > kMoveSensitivity) dragging_ = true;
    if (!dragging_) return;
    const platform::Bounds extent = itemsGroup_->contentBounds();
    // A step that would bring an edge to its border or past it is dropped whole, not shortened:
    // with the border at 0, the content's start at -5 and a step of 8, the content stays at -5.
    if (p_.leftBorder && dx > 0 && extent.xMin + dx >= *p_.leftBorder) dx = 0;
    if (p_.rightBorder && dx < 0 && extent.xMax + dx <= *p_.rightBorder) dx = 0;
    if (p_.topBorder && dy > 0 && extent.yMin + dy >= *p_.topBorder) dy = 0;
    if (p_.bottomBorder && dy < 0 && extent.yMax + dy <= *p_.bottomBorder) dy = 0;
    itemsGroup_->translate(dx, dy);
    lastPoint_ = platform::Point{event.x, event.y};
    loseFocus();
}

// The overlay hides the items from touches, so the release is passed on here. The first item whose
// bounds hold the point gets it; headers are asked only when no item does.
void VLScrollList::deliverTap(const platform::TouchEvent& event) {
    auto holds = [&](const platform::DisplayObject& object) {
        const platform::Bounds b = object.contentBounds();
        return !b.empty() && event.x >= b.xMin && event.x <= b.xMax && event.y >= b.yMin && event.y <= b.yMax;
    };
    platform::DisplayObject* target = nullptr;
    for (const Item& item : items_) {
        if (holds(*item.view)) {
            target = item.view.get();
            break;
        }
    }
    for (int s = 1; target == nullptr && s <= headerGroup_->numChildren(); ++s) {
        if (holds(*headerGroup_->child(s))) target = headerGroup_->child(s).get();
    }
    if (target == nullptr) return;
    platform::TouchEvent tap = event;
    tap.target = target;
    target->dispatchTouch(tap);
}

void VLScrollList::releaseInFocusMode(const platform::TouchEvent& event) {
    const int closest = getClosestItem();
    if (closest == 0) return;
    const double travelled = along({event.x - event.xStart, event.y - event.yStart}, o_);
    const bool quick = event.time - touchDownMs_ < kTimeSensitivity;
    // A quick flick may be too short to bring another item nearest. If the closest one is still
    // the item that had the focus, the list moves on to its neighbour, forward when the finger
    // went left or up.
    if (quick && std::abs(travelled) > kMoveSensitivity &&
        items_[static_cast<size_t>(closest - 1)].view == lastFocus_.lock()) {
        lockOnNextItem(closest, travelled < 0);
    }
    // Covers slow drags and a flick at the end of the made items, where no neighbour took the
    // focus.
    if (!focused_.lock()) lockOnClosestItem();
}

// --- momentum ----------------------------------------------------------------

void VLScrollList::launchMomentum(const platform::TouchEvent& event) {
    const double seconds = (event.time - touchDownMs_) / 1000;
    // A release in the touch-down's own millisecond has no measurable speed.
    if (seconds <= 0) return;
    // Becomes the step per frame: 100 units in 0.2 s are 500 per second, and 500 / 50 gives 10.
    speedX_ = (event.x - event.xStart) / seconds / 50 * o_.x;
    speedY_ = (event.y - event.yStart) / seconds / 50 * o_.y;
    // A running listener picks up the new speed; a second one would move the list twice per frame.
    if (frameListener_ != 0) return;
    std::weak_ptr<VLScrollList> weak = std::static_pointer_cast<VLScrollList>(shared_from_this());
    frameListener_ = context_.runtime().addEnterFrameListener([weak](const platform::FrameInfo&) {
        if (auto self = weak.lock()) self->momentumFrame();
    });
}

void VLScrollList::momentumFrame() {
    // The glide also ends when the list or its group has left its parent. Otherwise the speed
    // shrinks by the same factor each frame until it falls below the minimum.
    if (itemsGroup_->parent() == nullptr || parent() == nullptr ||
        (std::abs(speedX_) < kMinMoveSpeed && std::abs(speedY_) < kMinMoveSpeed)) {
        stopMomentum();
        return;
    }
    momentumStep(speedX_, speedY_, minBorder(), maxBorder());
    speedX_ *= kFriction;
    speedY_ *= kFriction;
}

void VLScrollList::stopMomentum() {
    if (frameListener_ != 0) context_.runtime().removeEnterFrameListener(frameListener_);
    frameListener_ = 0;
}

void VLScrollList::moveGroup(double dx, double dy) {
    if (p_.disableFocus) momentumStep(dx, dy, minBorder(), maxBorder());
}

void VLScrollList::momentumStep(double dx, double dy, std::optional<double> minimum, std::optional<double> maximum) {
    // Loads before measuring, since new items change the edges the clamp works with.
    loadWhile(dx, dy);
    const platform::Bounds extent = itemsGroup_->contentBounds();
    if (extent.empty()) return;
    // Without both borders there is nothing to clamp to: the step goes as it is.
    auto clamp = [&](double& step, double nearEdge, double farEdge) {
        if (step == 0 || !minimum || !maximum) return true;
        // Content lying wholly between the borders has nowhere to scroll, so the glide ends and
        // the whole step is dropped.
        if (nearEdge >= *minimum && farEdge <= *maximum) {
            stopMomentum();
            return false;
        }
        if (farEdge + step < *maximum) step = *maximum - farEdge;
        // With borders 0 and 320 and content from -30 to 400, a step of 50 is cut to 30 and one of
        // -100 to -80. The near edge is corrected last, so it wins when both apply.
        if (nearEdge + step > *minimum) step = *minimum - nearEdge;
        return true;
    };
    if (!clamp(dx, extent.xMin, extent.xMax)) return;
    if (!clamp(dy, extent.yMin, extent.yMax)) return;
    itemsGroup_->translate(dx, dy);
}

}  // namespace vl
