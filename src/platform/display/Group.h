// Group: a display object holding children, drawn in order (the last on top).
// Groups own their children. A group can anchor its children as one block
// (`anchorChildren`), and can be clipped by a mask image whose position,
// scale and rotation are properties ("maskX", "maskY", "maskScaleX",
// "maskScaleY", "maskRotation"). Container is a group clipped to its own
// width and height.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace platform {

// A mask image: white shows, black hides. The shown part is the box of its
// bright pixels, which clips the masked group (masks clip to that box).
struct Mask {
    std::shared_ptr<const Bitmap> bitmap;
    Bounds shownArea;  // relative to the mask image's centre, in pixels of the image
};

// The children of a group in drawing order, read like a vector. The first
// places of the storage may be a gap left by children raised to the top, so
// that raising the lowest ones does not shift all the others. A copy holds
// the same children apart from the group (a snapshot).
class GroupChildren {
public:
    using Items = std::vector<std::shared_ptr<DisplayObject>>;
    GroupChildren() = default;
    GroupChildren(const GroupChildren& other) : items_(other.begin(), other.end()) {}
    GroupChildren& operator=(const GroupChildren&) = delete;
    Items::const_iterator begin() const { return items_.begin() + static_cast<long>(head_); }
    Items::const_iterator end() const { return items_.end(); }
    Items::const_reverse_iterator rbegin() const { return items_.rbegin(); }
    Items::const_reverse_iterator rend() const { return items_.rend() - static_cast<long>(head_); }
    size_t size() const { return items_.size() - head_; }
    bool empty() const { return size() == 0; }
    const std::shared_ptr<DisplayObject>& operator[](size_t index) const { return items_[head_ + index]; }
    const std::shared_ptr<DisplayObject>& front() const { return items_[head_]; }
    const std::shared_ptr<DisplayObject>& back() const { return items_.back(); }

private:
    friend class Group;
    Items::iterator first() { return items_.begin() + static_cast<long>(head_); }
    Items items_;
    size_t head_ = 0;  // places before the first child, emptied by raises
};

class Group : public DisplayObject {
public:
    static std::shared_ptr<Group> create() { return makePooled<Group>(); }
    Group() = default;
    ~Group() override;

    // --- children (index 1 is the bottom) ---
    // Appends on top; an object in another group moves here.
    void insert(std::shared_ptr<DisplayObject> child);
    // Inserts at `index` (1-based), clamped to 1..numChildren()+1.
    void insert(int index, std::shared_ptr<DisplayObject> child);
    // Answers the removed child (null when not a child).
    std::shared_ptr<DisplayObject> remove(DisplayObject* child);
    std::shared_ptr<DisplayObject> removeAt(int index);
    void removeAll();
    // Detaches those of `objects` that are children (without finalize) in
    // one pass over the children, where removing them one by one would
    // search the children once for each.
    void removeMany(const std::vector<DisplayObject*>& objects);
    // Puts `objects` (each at most once) on top in their order, in one pass
    // over the children; those not yet children are inserted as insert() does
    // (every display object is held by a shared_ptr).
    void raiseToTop(const std::vector<DisplayObject*>& objects);
    int numChildren() const { return static_cast<int>(children_.size()); }
    // Child at `index` (1-based), null when out of range.
    std::shared_ptr<DisplayObject> child(int index) const;
    // 1-based index of `object`, 0 when it is not a child.
    int indexOf(const DisplayObject* object) const;
    const GroupChildren& children() const { return children_; }
    // Counts the children that left this group (removed, moved to another
    // group, or cleared; raising them does not count), so that a caller who
    // noted an object's parent can tell that it still holds.
    std::uint64_t childRemovals() const { return childRemovals_; }
    void toFront(DisplayObject* child);
    void toBack(DisplayObject* child);

    // Groups use their anchor only when they anchor their children as one block.
    bool anchorChildren() const { return anchorChildren_; }
    void setAnchorChildren(bool value) { anchorChildren_ = value; }

    // --- mask ---
    void setMask(std::shared_ptr<const Mask> mask);
    const std::shared_ptr<const Mask>& mask() const { return mask_; }
    double maskX = 0, maskY = 0, maskScaleX = 1, maskScaleY = 1, maskRotation = 0;
    // Touches outside the mask miss the children.
    bool isHitTestMasked = true;

    // Group width and height are those of the children; writing them does nothing.
    Bounds localBounds() const override;
    std::optional<double> readProperty(Property property) const override;
    bool writeProperty(Property property, double value) override;
    double* valueSlot(Property property) override;
    void draw(DrawContext& context, const Matrix& world, float parentAlpha) const override;
    void collectBitmaps(BitmapList& into) const override;
    bool isGroup() const override { return true; }

    // Transform from the group's coordinates to its children's (the anchor offset).
    virtual Matrix childOffset() const;
    // False when childOffset() is surely the identity, so walks up the tree
    // need not ask for it. Every class that overrides childOffset() overrides
    // this as well.
    virtual bool offsetsChildren() const { return anchorChildren_; }
    // Clip in the group's coordinates, when masked or a container.
    virtual std::optional<Bounds> clipArea() const;
    // Bounds of the children, hidden ones included, before the anchor offset.
    Bounds childrenBounds() const;

    // Marks the root of a stage (see isOnStage()).
    bool isStageRoot = false;

private:
    void adopt(DisplayObject& child);
    // Moves the children in sortedScratch_ (each kept once, in first-named
    // order) out to takenScratch_, each at its place in sortedScratch_, and
    // closes the holes by moving the shorter side: the children below the
    // last one taken, or those above it.
    void takeOutScratchChildren();
    // Gives the gap before the first child back once it is as large as the rest.
    void closeGap();
    GroupChildren children_;
    // Reused by the batch calls.
    std::vector<const DisplayObject*> sortedScratch_;
    std::vector<std::shared_ptr<DisplayObject>> takenScratch_;
    std::shared_ptr<const Mask> mask_;
    std::uint64_t childRemovals_ = 0;
    bool anchorChildren_ = false;
};

// A group clipped to width x height around its origin (after the anchor);
// its children are placed relative to its centre.
class Container : public Group {
public:
    static std::shared_ptr<Container> create(double width, double height);
    Container(double width, double height) : width_(width), height_(height) {}
    double width() const override { return width_; }
    void setWidth(double value) override { width_ = value; }
    double height() const override { return height_; }
    void setHeight(double value) override { height_ = value; }
    Bounds localBounds() const override { return anchoredBox(width_, height_); }
    std::optional<Bounds> clipArea() const override;
    Matrix childOffset() const override;
    bool offsetsChildren() const override { return true; }

private:
    double width_, height_;
};

}  // namespace platform
