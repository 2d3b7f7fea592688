// DisplayObject: the base of everything in the display tree. It holds the
// common properties (position, rotation in degrees clockwise, scale, anchor,
// alpha, visibility, blend mode), its touch and tap listeners and its place in
// its parent group. Every property is read and written through a virtual
// accessor, by its Property through readProperty/writeProperty (what tweens
// use each frame), and by name through getProperty/setProperty, so a subclass
// can intercept reads and writes (trimmed images, physics groups).
//
// Indices in this API (children of a group, frames of a sheet) count from 1.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Events.h"
#include "platform/display/DisplayPool.h"
#include "platform/display/Geometry.h"
#include "platform/display/ObjectEvents.h"
#include "platform/display/Renderer.h"

namespace platform {

class Group;

// The numeric properties of display objects, for paths that run every frame
// and must not look a name up: "x", "y", "rotation", "xScale", "yScale",
// "alpha", "width", "height", "anchorX", "anchorY", "contentWidth",
// "contentHeight" (read only), the mask's "maskX", "maskY", "maskScaleX",
// "maskScaleY", "maskRotation" (groups), "size" (texts), "radius" (circles).
enum class Property : std::uint8_t {
    X, Y, Rotation, XScale, YScale, Alpha, Width, Height, AnchorX, AnchorY, ContentWidth, ContentHeight,
    MaskX, MaskY, MaskScaleX, MaskScaleY, MaskRotation, Size, Radius,
};
// The property of a name, or nothing when no display object has it.
std::optional<Property> propertyNamed(std::string_view name);
std::string_view propertyName(Property property);

// Anything whose numeric properties can be read and written by name.
class PropertyTarget {
public:
    virtual ~PropertyTarget() = default;
    // Absent when the target has no such property.
    virtual std::optional<double> getProperty(std::string_view name) const = 0;
    // Answers false when the target has no such property.
    virtual bool setProperty(std::string_view name, double value) = 0;
    // The same by Property. Targets that know their properties answer
    // directly; others (records, proxies) go through the name.
    virtual std::optional<double> readProperty(Property property) const { return getProperty(propertyName(property)); }
    virtual bool writeProperty(Property property, double value) { return setProperty(propertyName(property), value); }
};

// A plain record of numbers, e.g. for tweening a value that is no object.
class PropertyRecord : public PropertyTarget {
public:
    std::optional<double> getProperty(std::string_view name) const override;
    bool setProperty(std::string_view name, double value) override;
    double operator[](std::string_view name) const { return getProperty(name).value_or(0); }

    std::map<std::string, double, std::less<>> values;
};

// Reads and writes through closures: a proxy whose writes have side effects.
class PropertyProxy : public PropertyTarget {
public:
    using Getter = std::function<std::optional<double>(std::string_view)>;
    using Setter = std::function<bool(std::string_view, double)>;
    PropertyProxy(Getter getter, Setter setter) : getter_(std::move(getter)), setter_(std::move(setter)) {}
    std::optional<double> getProperty(std::string_view name) const override { return getter_(name); }
    bool setProperty(std::string_view name, double value) override { return setter_(name, value); }

private:
    Getter getter_;
    Setter setter_;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };
const char* touchPhaseName(TouchPhase phase);

class DisplayObject;

// Positions in content units.
struct TouchEvent {
    TouchPhase phase = TouchPhase::Began;
    double x = 0, y = 0;
    double xStart = 0, yStart = 0;
    double time = 0;  // runtime clock, ms
    int id = 1;
    DisplayObject* target = nullptr;  // the object receiving the event; null for global listeners
    bool focused = false;             // delivered because `target` holds the touch focus
};

struct TapEvent {
    double x = 0, y = 0;
    int numTaps = 1;
    double time = 0;
    DisplayObject* target = nullptr;
};

// A listener answering true stops the event from reaching objects below.
using TouchListener = std::function<bool(const TouchEvent&)>;
using TapListener = std::function<bool(const TapEvent&)>;

// The bitmaps a display tree draws from (duplicates included).
using BitmapList = std::vector<std::shared_ptr<const Bitmap>>;

// What draw() needs: the renderer and reusable buffers (no allocation per frame).
struct DrawContext {
    Renderer& renderer;
    double pixelsPerUnit = 1;  // content scale, for tessellation detail
    std::vector<Vertex> vertices;
    std::vector<int> indices;
};

class DisplayObject : public PropertyTarget, public std::enable_shared_from_this<DisplayObject> {
public:
    DisplayObject();
    ~DisplayObject() override;
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    // --- transform ---
    virtual double x() const { return x_; }
    virtual void setX(double value) { x_ = value; }
    virtual double y() const { return y_; }
    virtual void setY(double value) { y_ = value; }
    virtual double rotation() const { return rotation_; }
    virtual void setRotation(double degrees) { rotation_ = degrees; }
    virtual double xScale() const { return xScale_; }
    virtual void setXScale(double value) { xScale_ = value; }
    virtual double yScale() const { return yScale_; }
    virtual void setYScale(double value) { yScale_ = value; }
    virtual double anchorX() const { return anchorX_; }
    virtual void setAnchorX(double value) { anchorX_ = value; }
    virtual double anchorY() const { return anchorY_; }
    virtual void setAnchorY(double value) { anchorY_ = value; }
    void setPosition(double newX, double newY) { setX(newX), setY(newY); }
    void setScale(double sx, double sy) { setXScale(sx), setYScale(sy); }
    void setAnchor(double ax, double ay) { setAnchorX(ax), setAnchorY(ay); }
    // Makes `point` of the object's bounds the one its x and y denote. The
    // object stays where it is on the screen; its x and y change instead. A
    // group anchors its children as one block from then on.
    void setReferencePoint(ReferencePoint point);
    void translate(double dx, double dy) { setX(x() + dx), setY(y() + dy); }
    void scale(double sx, double sy) { setXScale(xScale() * sx), setYScale(yScale() * sy); }
    void rotate(double degrees) { setRotation(rotation() + degrees); }

    // --- size: the object's own, unscaled ---
    virtual double width() const { return localBounds().width(); }
    virtual void setWidth(double) {}
    virtual double height() const { return localBounds().height(); }
    virtual void setHeight(double) {}

    // --- appearance ---
    virtual double alpha() const { return alpha_; }
    virtual void setAlpha(double value) { alpha_ = value < 0 ? 0 : (value > 1 ? 1 : value); }
    virtual bool isVisible() const { return visible_; }
    virtual void setVisible(bool value) { visible_ = value; }
    // Receives touches even while invisible.
    virtual bool isHitTestable() const { return hitTestable_; }
    virtual void setHitTestable(bool value) { hitTestable_ = value; }
    virtual BlendMode blendMode() const { return blend_; }
    virtual void setBlendMode(BlendMode mode) { blend_ = mode; }
    // Fill colour of shapes and texts, tint of images. Channels 0 to 1.
    virtual void setFillColor(Color) {}
    virtual void setStrokeColor(Color) {}
    virtual void setStrokeWidth(double) {}

    // --- geometry ---
    // The object's extent in its own coordinates (after its anchor).
    virtual Bounds localBounds() const = 0;
    Matrix localTransform() const { return Matrix::compose(x(), y(), rotation(), xScale(), yScale()); }
    // From this object's coordinates to content coordinates (through every parent).
    Matrix contentTransform() const;
    // Extent on screen in content units.
    virtual Bounds contentBounds() const;
    virtual double contentWidth() const { return contentBounds().width(); }
    virtual double contentHeight() const { return contentBounds().height(); }
    Point localToContent(double localX, double localY) const { return contentTransform().apply(localX, localY); }
    Point contentToLocal(double contentX, double contentY) const {
        return contentTransform().inverse().apply(contentX, contentY);
    }

    // --- the tree ---
    Group* parent() const { return parent_; }
    // Removes the object from its parent and sends "finalize" to it and to
    // everything inside it (it lives on while someone holds it). Group::remove
    // only detaches, without finalize.
    void removeSelf();
    // Moves the object above or below its siblings.
    void toFront();
    void toBack();
    // Whether the object is in a tree whose root is a stage.
    bool isOnStage() const;

    // --- events ---
    ListenerId addTouchListener(TouchListener listener);
    ListenerId addTapListener(TapListener listener);
    // Called once by removeSelf() of this object or of a group holding it.
    ListenerId addFinalizeListener(std::function<void(DisplayObject&)> listener);
    bool removeListener(ListenerId id);
    bool hasTouchListeners() const;
    bool hasTapListeners() const;
    // The ids of the listeners added above for "touch", "tap" or "finalize",
    // in the order they were added; none for any other event name.
    std::vector<ListenerId> listenerIds(std::string_view eventName) const;
    // Delivers to this object's listeners; true when one answered true.
    bool dispatchTouch(const TouchEvent& event);
    bool dispatchTap(const TapEvent& event);
    // Listeners of other named events, function and object listeners apart.
    ObjectEvents& events() { return events_; }
    const ObjectEvents& events() const { return events_; }

    // --- properties by name ("x", ...) or by Property: the names map to the
    // Property accessors, which subclasses extend (groups, texts, circles)
    std::optional<double> getProperty(std::string_view name) const override;
    bool setProperty(std::string_view name, double value) override;
    std::optional<double> readProperty(Property property) const override;
    bool writeProperty(Property property, double value) override;
    // The storage of a property that is a plain number of this object
    // (position, rotation, scale, anchor; a group's mask placement), which a
    // hot path may read and write directly; null where the value is checked
    // or derived (alpha is clamped, sizes are computed). A subclass that
    // overrides a property's accessors answers null for it.
    virtual double* valueSlot(Property property);
    // The storage of x, y and rotation, as valueSlot answers for each.
    std::array<double*, 3> transformSlots() {
        return {valueSlot(Property::X), valueSlot(Property::Y), valueSlot(Property::Rotation)};
    }
    // The storage of alpha, which a hot path may write directly when it
    // clamps the value to [0, 1] as setAlpha() does; null for the other
    // properties. A subclass that overrides the alpha's accessors answers null.
    virtual double* unitValueSlot(Property property) { return property == Property::Alpha ? &alpha_ : nullptr; }

    // --- drawing and hit testing (used by the stage) ---
    // `world` maps this object's coordinates (with its own transform applied) to pixels.
    virtual void draw(DrawContext& context, const Matrix& world, float parentAlpha) const = 0;
    // Adds the bitmaps this object (and, for a group, every object below it,
    // shown or not) draws from, so they can be got ready before it shows.
    virtual void collectBitmaps(BitmapList&) const {}
    // Whether the point, in this object's coordinates, lies on it.
    virtual bool containsLocalPoint(double localX, double localY) const { return localBounds().contains(localX, localY); }
    virtual bool isGroup() const { return false; }
    // Where the values that tweens and particles touch every frame begin
    // (the parent, position, rotation, scale, alpha): one cache line of a
    // pooled object, which a loop over many objects may prefetch.
    const void* frameValues() const { return &parent_; }

    // A name for debugging and finding objects in tests.
    std::string name;

protected:
    // Box [-anchor * size, (1 - anchor) * size] of a w x h object.
    Bounds anchoredBox(double w, double h) const;
    bool shown() const { return isVisible() && alpha() > 0; }

private:
    friend class Group;
    struct Listener {
        ListenerId id;
        TouchListener touch;
        TapListener tap;
        std::function<void(DisplayObject&)> finalize;
    };
    bool hasListener(ListenerId id) const;
    void finalizeTree();

    // The parent beside the values that tweens and particles write every
    // frame: in a pooled block (see DisplayPool) they fill one cache line,
    // so a frame over many objects reads one line of each.
    Group* parent_ = nullptr;
    double x_ = 0, y_ = 0, rotation_ = 0, xScale_ = 1, yScale_ = 1, alpha_ = 1;
    double anchorX_ = 0.5, anchorY_ = 0.5;
    bool visible_ = true, hitTestable_ = false;
    BlendMode blend_ = BlendMode::Normal;
    std::vector<Listener> listeners_;
    ObjectEvents events_;
};

// Helpers for drawing code.
namespace draw {
struct Rgba8 {
    std::uint8_t r, g, b, a;
};
Rgba8 toRgba8(const Color& color, float alpha);
// A quad of `local` through `world`; uv in 0..1 of the bitmap; one colour per corner
// (top-left, top-right, bottom-right, bottom-left).
void quad(DrawContext& context, const Matrix& world, const Bounds& local, const Bitmap* bitmap, BlendMode blend,
          float u0, float v0, float u1, float v1, const Rgba8 (&corners)[4]);
// A triangle fan around the first point, all in local coordinates.
void fan(DrawContext& context, const Matrix& world, const std::vector<Point>& points, BlendMode blend, Rgba8 color);
// A stroke of `width` along the polyline, closed or open.
void stroke(DrawContext& context, const Matrix& world, const std::vector<Point>& points, bool closed, double width,
            BlendMode blend, Rgba8 color);
}  // namespace draw

}  // namespace platform
