// Group and Container: children in drawing order, anchoring of the children
// as a block, clipping by masks and container bounds.
#include "platform/display/Group.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace platform {

Group::~Group() {
    for (auto& child : children_) child->parent_ = nullptr;
}

void Group::adopt(DisplayObject& child) {
    if (child.parent_ != nullptr) child.parent_->remove(&child);
    child.parent_ = this;
}

void Group::insert(std::shared_ptr<DisplayObject> child) { insert(numChildren() + 1, std::move(child)); }

void Group::insert(int index, std::shared_ptr<DisplayObject> child) {
    if (!child || child.get() == this) return;
    // A group cannot hold one of its own ancestors.
    for (const Group* node = this; node != nullptr; node = node->parent_) {
        if (node == child.get()) return;
    }
    if (child->parent_ == this) {
        // Moving within this group: the index counts without the child.
        auto it = std::find(children_.begin(), children_.end(), child);
        children_.erase(it);
    } else {
        adopt(*child);
    }
    index = std::clamp(index, 1, numChildren() + 1);
    children_.insert(children_.begin() + (index - 1), std::move(child));
}

std::shared_ptr<DisplayObject> Group::remove(DisplayObject* child) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() == child) {
            std::shared_ptr<DisplayObject> removed = std::move(*it);
            children_.erase(it);
            removed->parent_ = nullptr;
            return removed;
        }
    }
    return nullptr;
}

std::shared_ptr<DisplayObject> Group::removeAt(int index) {
    auto object = child(index);
    return object ? remove(object.get()) : nullptr;
}

void Group::removeAll() {
    for (auto& object : children_) object->parent_ = nullptr;
    children_.clear();
}

namespace {
// A 4096-bit filter of the batch: most children are rejected by one bit test
// before the binary search.
constexpr unsigned kFilterBits = 12;
unsigned filterBit(const void* object) {
    return static_cast<unsigned>((reinterpret_cast<std::uintptr_t>(object) >> 4) * 0x9E3779B97F4A7C15ull >>
                                 (64 - kFilterBits));
}
}  // namespace

size_t Group::keepChildrenNotInScratch() {
    std::sort(sortedScratch_.begin(), sortedScratch_.end());
    std::array<std::uint64_t, (1u << kFilterBits) / 64> filter{};
    for (const DisplayObject* object : sortedScratch_) {
        const unsigned bit = filterBit(object);
        filter[bit / 64] |= std::uint64_t{1} << (bit % 64);
    }
    auto inBatch = [&](const DisplayObject* object) {
        const unsigned bit = filterBit(object);
        return (filter[bit / 64] >> (bit % 64) & 1) != 0 &&
               std::binary_search(sortedScratch_.begin(), sortedScratch_.end(), object);
    };
    // Once the last of the batch is passed, the rest only shifts down.
    sortedScratch_.erase(std::unique(sortedScratch_.begin(), sortedScratch_.end()), sortedScratch_.end());
    size_t left = sortedScratch_.size();
    size_t kept = 0, next = 0;
    for (; next < children_.size() && left > 0; ++next) {
        if (inBatch(children_[next].get())) {
            --left;
            continue;
        }
        if (kept != next) children_[kept] = std::move(children_[next]);
        ++kept;
    }
    if (kept != next) std::move(children_.begin() + static_cast<long>(next), children_.end(), children_.begin() + static_cast<long>(kept));
    return kept + (children_.size() - next);
}

void Group::removeMany(const std::vector<DisplayObject*>& objects) {
    sortedScratch_.clear();
    for (DisplayObject* object : objects) {
        if (object != nullptr && object->parent_ == this) sortedScratch_.push_back(object);
    }
    if (sortedScratch_.empty()) return;
    // Held until the children are consistent again: dropping the last
    // reference may destroy an object.
    std::vector<std::shared_ptr<DisplayObject>> detached;
    detached.reserve(sortedScratch_.size());
    for (DisplayObject* object : objects) {
        if (object != nullptr && object->parent_ == this) {
            object->parent_ = nullptr;
            detached.push_back(object->shared_from_this());
        }
    }
    children_.resize(keepChildrenNotInScratch());
    sortedScratch_.clear();
}

void Group::raiseToTop(const std::vector<std::shared_ptr<DisplayObject>>& objects) {
    sortedScratch_.clear();
    for (const auto& object : objects) {
        if (object && object->parent_ == this) sortedScratch_.push_back(object.get());
    }
    // The raised children are still held by `objects` while they leave the vector.
    if (!sortedScratch_.empty()) children_.resize(keepChildrenNotInScratch());
    // sortedScratch_ now holds each detached child once; one named twice
    // goes on top once, at its first place in `objects`.
    for (const auto& object : objects) {
        if (!object) continue;
        if (object->parent_ != this) {
            insert(object);
            continue;
        }
        auto detached = std::lower_bound(sortedScratch_.begin(), sortedScratch_.end(), object.get());
        if (detached == sortedScratch_.end() || *detached != object.get()) continue;  // already back on top
        sortedScratch_.erase(detached);
        children_.push_back(object);
    }
    sortedScratch_.clear();
}

std::shared_ptr<DisplayObject> Group::child(int index) const {
    if (index < 1 || index > numChildren()) return nullptr;
    return children_[index - 1];
}

int Group::indexOf(const DisplayObject* object) const {
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == object) return static_cast<int>(i) + 1;
    }
    return 0;
}

void Group::toFront(DisplayObject* object) {
    const int index = indexOf(object);
    if (index == 0) return;
    auto held = children_[index - 1];
    children_.erase(children_.begin() + (index - 1));
    children_.push_back(std::move(held));
}

void Group::toBack(DisplayObject* object) {
    const int index = indexOf(object);
    if (index == 0) return;
    auto held = children_[index - 1];
    children_.erase(children_.begin() + (index - 1));
    children_.insert(children_.begin(), std::move(held));
}

void Group::setMask(std::shared_ptr<const Mask> mask) { mask_ = std::move(mask); }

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
    if (bounds.empty()) return Matrix{};
    return Matrix::translation(-(bounds.xMin + anchorX() * bounds.width()),
                               -(bounds.yMin + anchorY() * bounds.height()));
}

Bounds Group::localBounds() const { return childOffset().applyToBounds(childrenBounds()); }

std::optional<Bounds> Group::clipArea() const {
    if (!mask_) return std::nullopt;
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

void Group::draw(DrawContext& context, const Matrix& world, float parentAlpha) const {
    const float groupAlpha = parentAlpha * static_cast<float>(alpha());
    const std::optional<Bounds> clip = clipArea();
    if (clip && clip->empty()) return;
    if (clip) {
        const Bounds pixels = world.applyToBounds(*clip);
        const int x0 = static_cast<int>(std::floor(pixels.xMin)), y0 = static_cast<int>(std::floor(pixels.yMin));
        const int x1 = static_cast<int>(std::ceil(pixels.xMax)), y1 = static_cast<int>(std::ceil(pixels.yMax));
        context.renderer.pushClip(PixelRect{x0, y0, x1 - x0, y1 - y0});
    }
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
        Bounds both = own;
        both.xMin = std::max(both.xMin, masked->xMin);
        both.yMin = std::max(both.yMin, masked->yMin);
        both.xMax = std::min(both.xMax, masked->xMax);
        both.yMax = std::min(both.yMax, masked->yMax);
        return both;
    }
    return own;
}

Matrix Container::childOffset() const {
    return Matrix::translation((0.5 - anchorX()) * width_, (0.5 - anchorY()) * height_);
}

}  // namespace platform
