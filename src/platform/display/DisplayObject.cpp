// DisplayObject: common properties, listeners, the tree walk to the content
// coordinates, and the triangle helpers every drawable uses.
#include "platform/display/DisplayObject.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/display/Group.h"

namespace platform {

std::optional<double> PropertyRecord::getProperty(std::string_view name) const {
    // The map's transparent comparator looks the string_view up directly, so reading builds no
    // std::string.
    auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

// Creates the value when the name is new, so the answer is true for every name. A std::string key
// is built only on that first write; later writes, such as those of a running tween, reuse the
// entry.
bool PropertyRecord::setProperty(std::string_view name, double value) {
    auto it = values.find(name);
    if (it == values.end()) {
        values.emplace(std::string(name), value);
    } else {
        it->second = value;
    }
    return true;
}

const char* touchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began: return "began";
        case TouchPhase::Moved: return "moved";
        case TouchPhase::Ended: return "ended";
        case TouchPhase::Cancelled: return "cancelled";
    }
    // Reached only by a value outside the four phases, so the caller gets an empty string and not
    // a null pointer.
    return "";
}

namespace {
ListenerId nextListenerId() {
    // One counter serves every object and all three kinds of listener. An id taken from one object
    // therefore matches nothing on another, and removeListener() needs no kind. Counting starts at
    // 1.
    static ListenerId next = 1;
    return next++;
}
}  // namespace

// The body only checks the layout at compile time. parent_ is the first and alpha_ the last of the
// values touched every frame, so testing these two also covers the position, rotation and scales
// declared between them. Adding or moving a field around them stops the build if the run leaves
// its cache line; frameValues() relies on this when it hands out the address of parent_ for
// prefetching.
DisplayObject::DisplayObject() {
    // A pooled block holds the shared_ptr's two counts and their vtable (16
    // bytes) in front of the object.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    static_assert(16 + offsetof(DisplayObject, parent_) >= SlabPool::kLine &&
                      16 + offsetof(DisplayObject, alpha_) + sizeof(double) <= 2 * SlabPool::kLine,
                  "the parent to alpha must fill the second cache line of a pooled object's block");
#pragma GCC diagnostic pop
}
DisplayObject::~DisplayObject() = default;

Matrix DisplayObject::contentTransform() const {
    // Each step multiplies from the left, so the object's own transform acts first and the
    // outermost group's last. For a child at x = 10 in a group at x = 100 with scale 2, the
    // child's origin lands at 10 * 2 + 100 = 120.
    Matrix result = localTransform();
    for (const Group* group = parent_; group != nullptr; group = group->parent_) {
        // Most groups do not offset their children: skip multiplying by one.
        if (!group->offsetsChildren()) {
            result = group->localTransform() * result;
            continue;
        }
        // The offset belongs between the child's transform and the group's: it shifts the children
        // inside the group's own coordinates, before the group is scaled or rotated. An offset
        // that turns out to be the identity is left out of the product.
        const Matrix offset = group->childOffset();
        const bool plain = offset.a == 1 && offset.b == 0 && offset.c == 0 && offset.d == 1 && offset.tx == 0 &&
                           offset.ty == 0;
        result = group->localTransform() * (plain ? result : offset * result);
    }
    return result;
}

Bounds DisplayObject::contentBounds() const { return contentTransform().applyToBounds(localBounds()); }

void DisplayObject::removeSelf() {
    // The parent may hold the last reference, and remove() would then destroy the object before
    // finalizeTree() runs. The lock is empty for an object no shared_ptr owns, in which case its
    // owner must keep it alive.
    auto keepAlive = weak_from_this().lock();
    if (parent_ != nullptr) parent_->remove(this);
    finalizeTree();
}

// Children are finalized before their group, so a group's listener runs after those of everything
// inside it. The copied child list also holds a reference to each child, which keeps it alive if a
// listener detaches it.
void DisplayObject::finalizeTree() {
    if (isGroup()) {
        const auto children = static_cast<Group*>(this)->children();  // listeners may change the group
        for (const auto& child : children) child->finalizeTree();
    }
    // The callbacks are moved out of listeners_ before the first one runs, so a callback may add
    // or remove listeners without disturbing the loop. Touch and tap listeners stay, since the
    // object can live on and be put into a group again.
    std::vector<std::function<void(DisplayObject&)>> current;
    for (auto& listener : listeners_) {
        if (listener.finalize) current.push_back(std::move(listener.finalize));
    }
    std::erase_if(listeners_, [](const Listener& l) { return !l.touch && !l.tap && !l.finalize; });
    for (auto& listener : current) listener(*this);
}

ListenerId DisplayObject::addFinalizeListener(std::function<void(DisplayObject&)> listener) {
    const ListenerId id = nextListenerId();
    listeners_.push_back(Listener{id, nullptr, nullptr, std::move(listener)});
    return id;
}

void DisplayObject::toFront() {
    if (parent_ != nullptr) parent_->toFront(this);
}

void DisplayObject::toBack() {
    if (parent_ != nullptr) parent_->toBack(this);
}

bool DisplayObject::isOnStage() const {
    // An object without a parent is its own root, so the stage itself answers true and a detached
    // object false. isGroup() has to be tested before the cast, because a lone shape can be the
    // root too.
    const DisplayObject* node = this;
    while (node->parent_ != nullptr) node = node->parent_;
    return node->isGroup() && static_cast<const Group*>(node)->isStageRoot;
}

ListenerId DisplayObject::addTouchListener(TouchListener listener) {
    const ListenerId id = nextListenerId();
    listeners_.push_back(Listener{id, std::move(listener), nullptr, nullptr});
    return id;
}

ListenerId DisplayObject::addTapListener(TapListener listener) {
    const ListenerId id = nextListenerId();
    listeners_.push_back(Listener{id, nullptr, std::move(listener), nullptr});
    return id;
}

bool DisplayObject::removeListener(ListenerId id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
        if (it->id == id) {
            listeners_.erase(it);
            return true;
        }
    }
    return false;
}

bool DisplayObject::hasTouchListeners() const {
    for (const auto& listener : listeners_) {
        if (listener.touch) return true;
    }
    return false;
}

bool DisplayObject::hasTapListeners() const {
    for (const auto& listener : listeners_) {
        if (listener.tap) return true;
    }
    return false;
}

// Each entry of listeners_ carries exactly one kind of callback, so the filled function tells
// which event it is for. Adding appends and removal keeps the order, which gives the ids in the
// order of adding.
std::vector<ListenerId> DisplayObject::listenerIds(std::string_view eventName) const {
    std::vector<ListenerId> ids;
    for (const auto& listener : listeners_) {
        const bool named = (eventName == "touch" && listener.touch) || (eventName == "tap" && listener.tap) ||
                           (eventName == "finalize" && listener.finalize);
        if (named) ids.push_back(listener.id);
    }
    return ids;
}

bool DisplayObject::hasListener(ListenerId id) const {
    return std::any_of(listeners_.begin(), listeners_.end(), [id](const Listener& listener) { return listener.id == id; });
}

// Listeners may add or remove listeners (or the object) while we deliver:
// the listeners of the moment are copied, and one removed meanwhile is skipped.
bool DisplayObject::dispatchTouch(const TouchEvent& event) {
    // A listener may remove this object and drop its last reference; this one keeps listeners_
    // valid for the hasListener() checks that follow.
    auto keepAlive = weak_from_this().lock();
    std::vector<std::pair<ListenerId, TouchListener>> current;
    for (const auto& listener : listeners_) {
        if (listener.touch) current.emplace_back(listener.id, listener.touch);
    }
    TouchEvent copy = event;
    // The caller's event stays untouched, so the same event can be offered to several objects,
    // each seeing itself as the target.
    copy.target = this;
    for (auto& [id, listener] : current) {
        // The id is looked up again just before each call, so a listener removed by an earlier one
        // is not called. One added during delivery is not in the copied list and waits for the
        // next event. The first true ends delivery, for the remaining listeners of this object as
        // well.
        if (hasListener(id) && listener(copy)) return true;
    }
    return false;
}

// Follows the same rules as dispatchTouch(): a reference held throughout, a copied list, removed
// listeners skipped, and a stop at the first true.
bool DisplayObject::dispatchTap(const TapEvent& event) {
    auto keepAlive = weak_from_this().lock();
    std::vector<std::pair<ListenerId, TapListener>> current;
    for (const auto& listener : listeners_) {
        if (listener.tap) current.emplace_back(listener.id, listener.tap);
    }
    TapEvent copy = event;
    copy.target = this;
    for (auto& [id, listener] : current) {
        if (hasListener(id) && listener(copy)) return true;
    }
    return false;
}

namespace {
// In the order of Property.
constexpr std::string_view kPropertyNames[] = {
    "x",        "y",        "rotation",      "xScale",       "yScale",      "alpha",        "width",
    "height",   "anchorX",  "anchorY",       "contentWidth", "contentHeight", "maskX",      "maskY",
    "maskScaleX", "maskScaleY", "maskRotation", "size",       "radius",
};
}  // namespace

std::optional<Property> propertyNamed(std::string_view name) {
    for (size_t i = 0; i < std::size(kPropertyNames); ++i) {
        // The index is the enum value, so the table and Property must change together: an entry
        // inserted in only one of them would shift the meaning of every name after it. "rotation"
        // at index 2, for example, gives Property::Rotation.
        if (kPropertyNames[i] == name) return static_cast<Property>(i);
    }
    return std::nullopt;
}

// The value indexes the table unchecked, so it must be one of the enumerators.
std::string_view propertyName(Property property) { return kPropertyNames[static_cast<size_t>(property)]; }

std::optional<double> DisplayObject::getProperty(std::string_view name) const {
    const std::optional<Property> property = propertyNamed(name);
    // Goes through the virtual readProperty(), so a property a subclass adds there can be read by
    // name with no change here.
    return property ? readProperty(*property) : std::nullopt;
}

bool DisplayObject::setProperty(std::string_view name, double value) {
    const std::optional<Property> property = propertyNamed(name);
    return property && writeProperty(*property, value);
}

// Calls the virtual accessors and not the fields, so a subclass's override takes effect.
std::optional<double> DisplayObject::readProperty(Property property) const {
    switch (property) {
        case Property::X: return x();
        case Property::Y: return y();
        case Property::Rotation: return rotation();
        case Property::XScale: return xScale();
        case Property::YScale: return yScale();
        case Property::Alpha: return alpha();
        case Property::Width: return width();
        case Property::Height: return height();
        case Property::AnchorX: return anchorX();
        case Property::AnchorY: return anchorY();
        case Property::ContentWidth: return contentWidth();
        case Property::ContentHeight: return contentHeight();
        // Properties that only some subclasses have, such as the mask's or the radius, end here
        // unless the subclass handles them first. Falling back to PropertyTarget::readProperty()
        // would recurse without end, since that goes by name to getProperty(), which comes back
        // here.
        default: return std::nullopt;
    }
}

// True means the property is known, not that the value was stored as given: alpha is clamped, and
// the base setWidth() and setHeight() do nothing. The content sizes are derived, so writing them
// answers false.
bool DisplayObject::writeProperty(Property property, double value) {
    switch (property) {
        case Property::X: setX(value); return true;
        case Property::Y: setY(value); return true;
        case Property::Rotation: setRotation(value); return true;
        case Property::XScale: setXScale(value); return true;
        case Property::YScale: setYScale(value); return true;
        case Property::Alpha: setAlpha(value); return true;
        case Property::Width: setWidth(value); return true;
        case Property::Height: setHeight(value); return true;
        case Property::AnchorX: setAnchorX(value); return true;
        case Property::AnchorY: setAnchorY(value); return true;
        default: return false;
    }
}

// Writing through the pointer bypasses the setters. That is why a subclass overriding one of these
// accessors must also answer null here, or its override would be skipped.
double* DisplayObject::valueSlot(Property property) {
    switch (property) {
        case Property::X: return &x_;
        case Property::Y: return &y_;
        case Property::Rotation: return &rotation_;
        case Property::XScale: return &xScale_;
        case Property::YScale: return &yScale_;
        case Property::AnchorX: return &anchorX_;
        case Property::AnchorY: return &anchorY_;
        default: return nullptr;
    }
}

void DisplayObject::setReferencePoint(ReferencePoint point) {
    // Where the unanchored contents begin, in the parent's coordinates.
    auto contentsOrigin = [this] {
        Point origin;
        // A group's contents begin where its child offset puts the children's (0, 0); any other
        // object's begin at the corner of its bounds. With empty bounds the object's own origin
        // stands in.
        if (isGroup()) {
            origin = static_cast<const Group&>(*this).childOffset().apply(0, 0);
        } else if (const Bounds bounds = localBounds(); !bounds.empty()) {
            origin = {bounds.xMin, bounds.yMin};
        }
        // Taken through the local transform, so the correction is in the parent's coordinates, the
        // same ones x and y use, and holds for rotated or scaled objects.
        return localTransform().apply(origin.x, origin.y);
    };
    // Measured before the anchoring changes, so the difference afterwards is exactly the jump to
    // undo. A 100 x 50 box at (200, 100) with anchor (0.5, 0.5) begins at (150, 75). With anchor
    // (0, 0) it would begin at (200, 100), so it is translated by (-50, -25) and its position
    // becomes (150, 75), with the box unmoved.
    const Point before = contentsOrigin();
    if (isGroup()) static_cast<Group&>(*this).setAnchorChildren(true);
    const Point anchor = anchorOf(point);
    setAnchor(anchor.x, anchor.y);
    const Point after = contentsOrigin();
    translate(before.x - after.x, before.y - after.y);
}

Bounds DisplayObject::anchoredBox(double w, double h) const {
    // For w = 100, h = 40 and anchor (0.5, 0), the box runs from (-50, 0) to (50, 40). The
    // object's origin is thus its anchor point, which rotation and scale turn around.
    const double left = -anchorX() * w, top = -anchorY() * h;
    return Bounds::of(left, top, left + w, top + h);
}

namespace draw {

// Only the alpha channel takes the extra factor; red, green and blue are not premultiplied. Values
// are clamped before the conversion, since one outside 0 to 1 would not fit a byte, and then
// rounded: 0.5 gives 127.5, stored as 128.
Rgba8 toRgba8(const Color& color, float alpha) {
    auto channel = [](float value) {
        value = value < 0 ? 0 : (value > 1 ? 1 : value);
        return static_cast<std::uint8_t>(std::lround(value * 255.0f));
    };
    return Rgba8{channel(color.r), channel(color.g), channel(color.b), channel(color.a * alpha)};
}

namespace {
Vertex vertexAt(const Matrix& world, double x, double y, Rgba8 color, float u, float v) {
    const Point p = world.apply(x, y);
    return Vertex{static_cast<float>(p.x), static_cast<float>(p.y), color.r, color.g, color.b, color.a, u, v};
}
// A frame of a sheet drawn larger than its texels is filtered with its
// neighbours in the sheet at its edges, which shows as a fade over half a
// magnified texel (tens of pixels for a thin border stretched along a box).
// Pulling the edges in toward the outer texels' centres, by as much as the
// magnification needs, keeps the filter inside the frame; drawn at its own
// size or smaller, the frame keeps its exact coordinates.
void keepFilterInsideFrame(float& from, float& to, double screenLength, int texels) {
    // The number of texels the frame covers along this axis. The absolute value lets mirrored
    // frames, where `to` is below `from`, pass through the same test.
    const double span = std::abs(static_cast<double>(to) - from) * texels;
    if (span <= 0 || screenLength <= span) return;
    // The inset grows from nothing at natural size toward half a texel at high magnification. For
    // 0 to 0.1 of a 100-texel bitmap, the span is 10 texels; drawn 40 pixels long, the inset is
    // 0.5 * (1 - 10 / 40) / 100 = 0.00375, and the frame is read from 0.00375 to 0.09625.
    const double inset = 0.5 * (1 - span / screenLength) / texels;
    // The sign follows the direction of the frame, so both edges move inward for a mirrored one
    // too.
    const float step = static_cast<float>(to >= from ? inset : -inset);
    from += step;
    to -= step;
}
}  // namespace

void quad(DrawContext& context, const Matrix& world, const Bounds& local, const Bitmap* bitmap, BlendMode blend,
          float u0, float v0, float u1, float v1, const Rgba8 (&corners)[4]) {
    if (bitmap != nullptr) {
        // The edges are measured after the world transform, as distances between corners, so the
        // magnification is right for rotated quads and separately for each axis.
        const Point origin = world.apply(local.xMin, local.yMin);
        const Point acrossEnd = world.apply(local.xMax, local.yMin);
        const Point downEnd = world.apply(local.xMin, local.yMax);
        keepFilterInsideFrame(u0, u1, std::hypot(acrossEnd.x - origin.x, acrossEnd.y - origin.y), bitmap->width);
        keepFilterInsideFrame(v0, v1, std::hypot(downEnd.x - origin.x, downEnd.y - origin.y), bitmap->height);
    }
    const Vertex vertices[4] = {vertexAt(world, local.xMin, local.yMin, corners[0], u0, v0),
                                vertexAt(world, local.xMax, local.yMin, corners[1], u1, v0),
                                vertexAt(world, local.xMax, local.yMax, corners[2], u1, v1),
                                vertexAt(world, local.xMin, local.yMax, corners[3], u0, v1)};
    // Two triangles sharing the diagonal from top-left to bottom-right, which fits the corner
    // order of the vertices above.
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    context.renderer.drawTriangles(bitmap, blend, vertices, 4, kIndices, 6);
}

void fan(DrawContext& context, const Matrix& world, const std::vector<Point>& points, BlendMode blend, Rgba8 color) {
    if (points.size() < 3) return;
    context.vertices.clear();
    context.indices.clear();
    for (const Point& p : points) context.vertices.push_back(vertexAt(world, p.x, p.y, color, 0, 0));
    // n points give n - 2 triangles, all sharing point 0: five points give (0, 1, 2), (0, 2, 3)
    // and (0, 3, 4). This fills the outline exactly when every part of it can be seen from the
    // first point, as in a convex shape.
    for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i) {
        context.indices.insert(context.indices.end(), {0, i, i + 1});
    }
    context.renderer.drawTriangles(nullptr, blend, context.vertices.data(), static_cast<int>(context.vertices.size()),
                                   context.indices.data(), static_cast<int>(context.indices.size()));
}

void stroke(DrawContext& context, const Matrix& world, const std::vector<Point>& points, bool closed, double width,
            BlendMode blend, Rgba8 color) {
    if (points.size() < 2 || width <= 0) return;
    context.vertices.clear();
    context.indices.clear();
    // A closed line has one more segment, from the last point back to the first; the modulo below
    // makes that wrap.
    const size_t segments = closed ? points.size() : points.size() - 1;
    const double half = width / 2;
    for (size_t i = 0; i < segments; ++i) {
        const Point& a = points[i];
        const Point& b = points[(i + 1) % points.size()];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double length = std::hypot(dx, dy);
        // Repeated points have no direction, and dividing by their length would give invalid
        // coordinates.
        if (length == 0) continue;
        // Extend each segment by half the width so corners close.
        const double ux = dx / length * half, uy = dy / length * half;
        // The segment's direction turned by a quarter, also half the width long. From (0, 0) to
        // (10, 0) with width 4, u is (2, 0) and n is (0, 2), so the quad spans x from -2 to 12 and
        // y from -2 to 2. The ends of an open line reach out by half the width as well.
        const double nx = -uy, ny = ux;
        // Taken from the vertices pushed so far and not from i, because skipped segments add none.
        const int base = static_cast<int>(context.vertices.size());
        context.vertices.push_back(vertexAt(world, a.x - ux + nx, a.y - uy + ny, color, 0, 0));
        context.vertices.push_back(vertexAt(world, b.x + ux + nx, b.y + uy + ny, color, 0, 0));
        context.vertices.push_back(vertexAt(world, b.x + ux - nx, b.y + uy - ny, color, 0, 0));
        context.vertices.push_back(vertexAt(world, a.x - ux - nx, a.y - uy - ny, color, 0, 0));
        context.indices.insert(context.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    context.renderer.drawTriangles(nullptr, blend, context.vertices.data(), static_cast<int>(context.vertices.size()),
                                   context.indices.data(), static_cast<int>(context.indices.size()));
}

}  // namespace draw

}  // namespace platform
