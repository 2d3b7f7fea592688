// VLTweenTarget: what the library's tween engine drives. Display objects,
// physics bodies and touch joints are reached through adapters implementing
// this interface; VLTweenRecord is a plain record of values for everything
// else (and for tests).
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace platform {
class DisplayObject;
}  // namespace platform

namespace vl {

// The tweenable properties, in the fixed order in which the engine reads,
// steps and writes them.
enum class TweenProperty : int {
    X, Y, Width, Height, XScale, YScale, Alpha, Rotation,
    MaskX, MaskY, MaskScaleX, MaskScaleY, MaskRotation,
    Vx, Vy, TargetX, TargetY,
};
inline constexpr int kTweenPropertyCount = 17;

std::string_view tweenPropertyName(TweenProperty property);

class VLTweenTarget {
public:
    virtual ~VLTweenTarget() = default;
    // False once the object is gone (a display object that was removed); a
    // tween of a missing object cancels itself.
    virtual bool exists() const = 0;
    // The current value, or nothing when the object lacks the property (no
    // physics body for vx/vy, no touch joint for targetX/targetY).
    virtual std::optional<double> read(TweenProperty property) const = 0;
    virtual bool canWrite(TweenProperty property) const { return read(property).has_value(); }
    // Assigns a value. Position and rotation are never assigned by the
    // engine: it moves them with translate() and rotate(), so objects that
    // intercept moves (physics bodies) stay consistent. Velocity writes keep
    // the other component.
    virtual void write(TweenProperty property, double value) = 0;
    virtual void translate(double dx, double dy) = 0;
    virtual void rotate(double degrees) = 0;
    // The display object the target drives, if any; it exists while it has
    // a parent. The engine checks that directly and fetches the object into
    // the cache a few tweens ahead.
    virtual const platform::DisplayObject* displayObject() const { return nullptr; }
    // The storage of a property that the engine may read and write directly
    // each frame, as long as the object exists (moves of position and
    // rotation stay relative); null: through read, write, translate, rotate.
    // It holds what read() answers, so a tween starts from it.
    virtual double* valueSlot(TweenProperty) { return nullptr; }
    // The storage of a property kept within [0, 1] (alpha), which the engine
    // may read and write directly, clamped as the object's setter clamps it;
    // null: through valueSlot() or write().
    virtual double* unitSlot(TweenProperty) { return nullptr; }
};

// A free-standing record of tweenable values. Properties never set read as
// absent, except the display ones, which start at their usual defaults.
class VLTweenRecord : public VLTweenTarget {
public:
    VLTweenRecord();
    bool exists() const override { return exists_; }
    std::optional<double> read(TweenProperty property) const override;
    void write(TweenProperty property, double value) override;
    void translate(double dx, double dy) override;
    void rotate(double degrees) override;

    void setExists(bool exists) { exists_ = exists; }
    // Gives (or, with nothing, takes away) a property such as vx.
    void set(TweenProperty property, std::optional<double> value);
    double get(TweenProperty property) const { return read(property).value_or(0); }

private:
    std::array<std::optional<double>, kTweenPropertyCount> values_;
    bool exists_ = true;
};

}  // namespace vl
