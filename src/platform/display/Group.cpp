// Group and Container: children in drawing order, anchoring of the children
// as a block, clipping by masks and container bounds.
#include "platform/display/Group.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace platform {

// A child may outlive the group through another shared_ptr. Its parent_ is a plain pointer, so it
// is cleared here or it would point at a destroyed group.
Group::~Group() {
    for (const auto& child : children_) child->parent_ = nullptr;
}

// Takes the child out of its old group before setting the new parent, so an object is in one group
// at a time. The caller must hold a shared_ptr to it: the reference that remove() answers is
// dropped at once, and the old group's may have been the last.
void Group::adopt(DisplayObject& child) {
    if (child.parent_ != nullptr) child.parent_->remove(&child);
    child.parent_ = this;
}

// For a child already in this group the index is one too high after it is taken out, and the clamp
// corrects it: with 3 children the index is 4, 2 remain, and 3 is the top.
void Group::insert(std::shared_ptr<DisplayObject> child) { insert(numChildren() + 1, std::move(child)); }

void Group::insert(int index, std::shared_ptr<DisplayObject> child) {
    if (!child || child.get() == this) return;
    // A group cannot hold one of its own ancestors.
    for (const Group* node = this; node != nullptr; node = node->parent_) {
        // Such a child would close a cycle of parents and shared_ptrs, so the call leaves both
        // groups unchanged.
        if (node == child.get()) return;
    }
    if (child->parent_ == this) {
        // Moving within this group: the index counts without the child.
        remove(child.get());
    }
    adopt(*child);
    // Clamped only now, since taking the child out of this group may have lowered numChildren().
    index = std::clamp(index, 1, numChildren() + 1);
    // A gap below the first child gives its last place to a new bottom child, so no other child
    // moves.
    if (index == 1 && children_.head_ > 0) {
        children_.items_[--children_.head_] = std::move(child);
        return;
    }
    children_.items_.insert(children_.first() + (index - 1), std::move(child));
}

// Closes the hole from the side with fewer children to move. Of five children the third has two
// below and two above and is closed from below, while the fourth is erased the ordinary way. The
// answered shared_ptr keeps the object alive for the caller.
std::shared_ptr<DisplayObject> Group::remove(DisplayObject* child) {
    auto& items = children_.items_;
    const auto it = std::find_if(children_.first(), items.end(), [child](const auto& item) { return item.get() == child; });
    if (it == items.end()) return nullptr;
    std::shared_ptr<DisplayObject> removed = std::move(*it);
    if (it - children_.first() < items.end() - it) {
        // Nearer the bottom: the children below move up into its place.
        std::move_backward(children_.first(), it, it + 1);
        // The lowest place now holds a moved-from null pointer and joins the gap, so iteration
        // from first() does not meet it.
        ++children_.head_;
        closeGap();
    } else {
        items.erase(it);
    }
    removed->parent_ = nullptr;
    // Also counts when insert() takes out a child to put it back at another index of this same
    // group.
    ++childRemovals_;
    return removed;
}

std::shared_ptr<DisplayObject> Group::removeAt(int index) {
    auto object = child(index);
    return object ? remove(object.get()) : nullptr;
}

void Group::removeAll() {
    for (const auto& object : children_) object->parent_ = nullptr;
    // Read before clear(), because size() is computed from the storage and head_.
    childRemovals_ += children_.size();
    children_.items_.clear();
    children_.head_ = 0;
}

// Waiting until the gap is at least as large as the children means that no more pointers are moved
// than gap places are freed. With 10 children, removing the lowest five one by one gives head_ 5
// and size 5, and only then are the five left moved down.
void Group::closeGap() {
    auto& items = children_.items_;
    if (children_.head_ == 0 || children_.head_ < children_.size()) return;
    items.erase(items.begin(), children_.first());
    children_.head_ = 0;
}

namespace {
// Places of the batch's objects by address, with open addressing: a child is
// found in the batch, or found not to be in it, with about one probe (a
// search in a sorted batch jumps unpredictably at each of its steps).
class BatchIndex {
public:
    // Indexes `batch`, dropping the objects named again after their first place.
    void build(std::vector<const DisplayObject*>& batch) {
        // The table is at least twice the batch, so an empty slot always remains and each probe
        // ends. Its size is a power of two, which lets mask_ wrap the probe: 8 objects use 16
        // slots, 9 use 32.
        size_t capacity = 16;
        while (capacity < batch.size() * 2) capacity *= 2;
        mask_ = capacity - 1;
        shift_ = 64 - static_cast<unsigned>(std::countr_zero(capacity));
        slots_.assign(capacity, 0);
        batch_ = &batch;
        size_t kept = 0;
        for (const DisplayObject* object : batch) {
            size_t at = home(object);
            while (slots_[at] != 0 && batch[slots_[at] - 1] != object) at = (at + 1) & mask_;
            if (slots_[at] != 0) continue;  // named twice
            // Compacts in place: kept never passes the place being read, so no object still to
            // come is overwritten.
            batch[kept] = object;
            slots_[at] = static_cast<std::uint32_t>(++kept);
        }
        batch.resize(kept);
    }
    // Where `object` is in the batch, or -1.
    std::ptrdiff_t find(const DisplayObject* object) const {
        // Entries are not deleted between builds, so the first empty slot proves that the object
        // is absent. The vector given to build() must stay alive and unchanged while this is used.
        for (size_t at = home(object);; at = (at + 1) & mask_) {
            const std::uint32_t entry = slots_[at];
            if (entry == 0) return -1;
            if ((*batch_)[entry - 1] == object) return static_cast<std::ptrdiff_t>(entry) - 1;
        }
    }

private:
    size_t home(const DisplayObject* object) const {
        // Drops the low four address bits, which are equal for objects aligned to 16 bytes, and
        // keeps the top bits of the product. With 16 slots shift_ is 60, leaving four bits, a
        // place from 0 to 15.
        return static_cast<size_t>((reinterpret_cast<std::uintptr_t>(object) >> 4) * 0x9E3779B97F4A7C15ull >> shift_);
    }
    std::vector<std::uint32_t> slots_;  // 1 + place in the batch, 0 where empty
    const std::vector<const DisplayObject*>* batch_ = nullptr;
    size_t mask_ = 0;
    unsigned shift_ = 60;
};

// One per thread, reused: the batch calls do not nest.
BatchIndex& batchIndex() {
    thread_local BatchIndex index;
    return index;
}
}  // namespace

// Every object in sortedScratch_ must be a child of this group, otherwise its place in
// takenScratch_ stays null. The parent_ pointers are left as they are, for the callers to settle.
void Group::takeOutScratchChildren() {
    BatchIndex& batch = batchIndex();
    batch.build(sortedScratch_);
    takenScratch_.resize(sortedScratch_.size());
    auto& items = children_.items_;
    // The place just above the last of the batch.
    size_t end = children_.head_;
    for (size_t left = sortedScratch_.size(); end < items.size() && left > 0; ++end) {
        if (batch.find(items[end].get()) >= 0) --left;
    }
    auto take = [&](size_t at) {
        const std::ptrdiff_t place = batch.find(items[at].get());
        if (place < 0) return false;
        takenScratch_[static_cast<size_t>(place)] = std::move(items[at]);
        return true;
    };
    if (end - children_.head_ <= items.size() - end) {
        // Fewer below: they move up, and the gap at the bottom grows.
        size_t kept = end;
        // Runs downwards so that each kept child moves into a place already emptied. For A B C D E
        // F with B taken, end is 2, A moves from place 0 to 1, and head_ becomes 1.
        for (size_t at = end; at-- > children_.head_;) {
            if (!take(at) && --kept != at) items[kept] = std::move(items[at]);
        }
        children_.head_ = kept;
        closeGap();
        return;
    }
    size_t kept = children_.head_;
    for (size_t at = children_.head_; at < end; ++at) {
        if (!take(at) && kept++ != at) items[kept - 1] = std::move(items[at]);
    }
    // Moves the untouched children above the batch down behind the kept ones, then erases the
    // emptied places from the end of that move on.
    items.erase(std::move(items.begin() + static_cast<long>(end), items.end(), items.begin() + static_cast<long>(kept)),
                items.end());
}

void Group::removeMany(const std::vector<DisplayObject*>& objects) {
    sortedScratch_.clear();
    for (DisplayObject* object : objects) {
        // Nulls and objects of other groups are skipped here, which is what
        // takeOutScratchChildren() needs; repeats are dropped there.
        if (object != nullptr && object->parent_ == this) sortedScratch_.push_back(object);
    }
    if (sortedScratch_.empty()) return;
    takeOutScratchChildren();
    // Released once the children are consistent again: dropping the last
    // reference may destroy an object.
    std::vector<std::shared_ptr<DisplayObject>> detached;
    detached.swap(takenScratch_);
    sortedScratch_.clear();
    for (const auto& object : detached) object->parent_ = nullptr;
    childRemovals_ += detached.size();
    detached.clear();
    // Its buffer serves the next batch: a steady stream of removals allocates nothing.
    if (takenScratch_.empty() && takenScratch_.capacity() < detached.capacity()) takenScratch_.swap(detached);
}

// Raised children keep parent_ == this while they wait outside children_, which tells them apart
// from objects to insert. For A B C and the objects C, X, A, the first pass leaves B, and the
// second appends to give B C X A.
void Group::raiseToTop(const std::vector<DisplayObject*>& objects) {
    sortedScratch_.clear();
    for (DisplayObject* object : objects) {
        if (object != nullptr && object->parent_ == this) sortedScratch_.push_back(object);
    }
    // The raised children wait in takenScratch_, beside their places in
    // sortedScratch_; one named twice goes on top once, at its first place.
    const bool batched = !sortedScratch_.empty();
    if (batched) takeOutScratchChildren();
    for (DisplayObject* object : objects) {
        if (object == nullptr) continue;
        if (object->parent_ != this) {
            insert(object->shared_from_this());
            continue;
        }
        // Still the index built by takeOutScratchChildren(): insert() does not rebuild it, and
        // sortedScratch_ must not change before this loop ends.
        const std::ptrdiff_t place = batched ? batchIndex().find(object) : -1;
        if (place < 0) continue;  // inserted above, already on top
        std::shared_ptr<DisplayObject>& waiting = takenScratch_[static_cast<size_t>(place)];
        if (waiting) children_.items_.push_back(std::move(waiting));
    }
    sortedScratch_.clear();
    takenScratch_.clear();
}

std::shared_ptr<DisplayObject> Group::child(int index) const {
    if (index < 1 || index > numChildren()) return nullptr;
    return children_[static_cast<size_t>(index) - 1];
}

int Group::indexOf(const DisplayObject* object) const {
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == object) return static_cast<int>(i) + 1;
    }
    return 0;
}

// Rotates the child past those above it, keeping their order: raising B in A B C D gives A C D B.
// The parent stays the same, so childRemovals_ does not change.
void Group::toFront(DisplayObject* object) {
    const int index = indexOf(object);
    if (index == 0) return;
    const auto at = children_.first() + (index - 1);
    std::rotate(at, at + 1, children_.items_.end());
}

void Group::toBack(DisplayObject* object) {
    const int index = indexOf(object);
    if (index == 0) return;
    const auto at = children_.first() + (index - 1);
    // Only the children below it shift: sending C to the back in A B C D gives C A B D.
    std::rotate(children_.first(), at, at + 1);
}

void Group::setMask(std::shared_ptr<const Mask> mask) { mask_ = std::move(mask); }

// Nested groups answer through their own localBounds(), so this walks the whole subtree at each
// call; nothing is cached. Without children the result is empty().
Bounds Group::childrenBounds() const {
    Bounds bounds;
    for (const auto& object : children_) {
        bounds.add(object->localTransform().applyToBounds(object->localBounds()));
    }
    return bounds;
}

Matrix Group::childOffset() const {
    if (!anchorChildren_) return Matrix{};
    const Bounds bounds = childrenBounds();
    // Empty bounds hold infinities, which would make the translation infinite.
    if (bounds.empty()) return Matrix{};
    // Brings the anchor point of the block to the group's origin. For children from x 10 to 110,
    // anchorX 0 shifts by -10 and anchorX 0.5 by -60.
    return Matrix::translation(-(bounds.xMin + anchorX() * bounds.width()),
                               -(bounds.yMin + anchorY() * bounds.height()));
}

Bounds Group::localBounds() const { return childOffset().applyToBounds(childrenBounds()); }

std::optional<Bounds> Group::clipArea() const {
    if (!mask_) return std::nullopt;
    // The mask is placed in the group's own coordinates, without childOffset(), so anchoring the
    // children does not move it. A rotated mask clips to the upright box around it.
    const Matrix placement = Matrix::compose(maskX, maskY, maskRotation, maskScaleX, maskScaleY);
    return placement.applyToBounds(mask_->shownArea);
}

std::optional<double> Group::readProperty(Property property) const {
    switch (property) {
        case Property::MaskX: return maskX;
        case Property::MaskY: return maskY;
        case Property::MaskScaleX: return maskScaleX;
        case Property::MaskScaleY: return maskScaleY;
        case Property::MaskRotation: return maskRotation;
        default: return DisplayObject::readProperty(property);
    }
}

bool Group::writeProperty(Property property, double value) {
    switch (property) {
        case Property::MaskX: maskX = value; return true;
        case Property::MaskY: maskY = value; return true;
        case Property::MaskScaleX: maskScaleX = value; return true;
        case Property::MaskScaleY: maskScaleY = value; return true;
        case Property::MaskRotation: maskRotation = value; return true;
        default: return DisplayObject::writeProperty(property, value);
    }
}

// The pointers lead into this object and are valid only while it lives. Writing through one has
// the same effect as writeProperty(), which just stores the value.
double* Group::valueSlot(Property property) {
    switch (property) {
        case Property::MaskX: return &maskX;
        case Property::MaskY: return &maskY;
        case Property::MaskScaleX: return &maskScaleX;
        case Property::MaskScaleY: return &maskScaleY;
        case Property::MaskRotation: return &maskRotation;
        default: return DisplayObject::valueSlot(property);
    }
}

void Group::collectBitmaps(BitmapList& into) const {
    for (const auto& object : children_) object->collectBitmaps(into);
}

// Alpha multiplies down the tree: 0.5 within 0.5 draws at 0.25. The group's own visibility is not
// tested here; a parent group tests it before calling.
void Group::draw(DrawContext& context, const Matrix& world, float parentAlpha) const {
    const float groupAlpha = parentAlpha * static_cast<float>(alpha());
    const std::optional<Bounds> clip = clipArea();
    // Returns before pushClip(), so each push below still has its pop.
    if (clip && clip->empty()) return;
    if (clip) {
        const Bounds pixels = world.applyToBounds(*clip);
        // Rounds outwards so that partly covered pixels stay in: 10.4 to 20.2 becomes 10 to 21, a
        // width of 11.
        const int x0 = static_cast<int>(std::floor(pixels.xMin)), y0 = static_cast<int>(std::floor(pixels.yMin));
        const int x1 = static_cast<int>(std::ceil(pixels.xMax)), y1 = static_cast<int>(std::ceil(pixels.yMax));
        context.renderer.pushClip(PixelRect{x0, y0, x1 - x0, y1 - y0});
    }
    // Computed once for all children, as childOffset() may measure every one of them.
    const Matrix inner = world * childOffset();
    for (const auto& object : children_) {
        if (!object->isVisible() || object->alpha() <= 0) continue;
        object->draw(context, inner * object->localTransform(), groupAlpha);
    }
    if (clip) context.renderer.popClip();
}

std::shared_ptr<Container> Container::create(double width, double height) {
    return makePooled<Container>(width, height);
}

std::optional<Bounds> Container::clipArea() const {
    const Bounds own = localBounds();
    if (auto masked = Group::clipArea()) {
        // Intersects the two boxes. If they do not meet, the result is empty() and draw() skips
        // the children: 0 to 100 with a mask at 150 to 200 gives xMin 150 and xMax 100.
        Bounds both = own;
        both.xMin = std::max(both.xMin, masked->xMin);
        both.yMin = std::max(both.yMin, masked->yMin);
        both.xMax = std::min(both.xMax, masked->xMax);
        both.yMax = std::min(both.yMax, masked->yMax);
        return both;
    }
    return own;
}

// Moves the children's origin to the centre of the box, whatever the anchor: none for anchor 0.5,
// width_ / 2 to the right for anchorX 0. anchorChildren() has no influence here.
Matrix Container::childOffset() const {
    return Matrix::translation((0.5 - anchorX()) * width_, (0.5 - anchorY()) * height_);
}

}  // namespace platform
