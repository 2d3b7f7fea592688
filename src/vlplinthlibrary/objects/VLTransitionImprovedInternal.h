// Internals the tween engine's source files share: what few tweens use
// beside their handle, and the helpers that write a tween's values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vlplinthlibrary/objects/VLTransitionImproved.h"

namespace vl {

// What few tweens use, apart from the handle, so that the handles of the
// many plain ones stay small.
struct VLTweenExtras {
    VLTweenPool* pool = nullptr;  // takes it back
    TweenCallback onStart, onStop, onCancel, onLoop;
    std::vector<VLTweenFraction> fractions;
    std::optional<VLTweenCurve> curve, curveTarget;
    // Set when a curve's name is none of the 31 (the tween eases linearly
    // then), to answer the names as given.
    bool namesGiven = false;
    std::string easingName, bounceName;

    void clear() {
        onStart = nullptr, onStop = nullptr, onCancel = nullptr, onLoop = nullptr;
        fractions.clear();
        curve.reset(), curveTarget.reset();
        namesGiven = false;
        easingName.clear(), bounceName.clear();
    }
};

namespace {

// Power curves split into a part of the time alone, which tweens at one
// point of one curve share (see the frame's runs).
inline bool sharesProgress(std::uint8_t curve) { return curve >= easing::kInQuad && curve <= easing::kInOutQuint; }

// Moves position and rotation relatively, assigns everything else.
inline void applyValue(VLTweenTarget& object, TweenProperty property, double value) {
    switch (property) {
        case TweenProperty::X:
            object.translate(value - object.read(property).value_or(0), 0);
            break;
        case TweenProperty::Y:
            object.translate(0, value - object.read(property).value_or(0));
            break;
        case TweenProperty::Rotation:
            object.rotate(value - object.read(property).value_or(0));
            break;
        case TweenProperty::Vx:
        case TweenProperty::Vy:
        case TweenProperty::TargetX:
        case TweenProperty::TargetY:
            // A body may expose its velocity without letting it be set.
            if (object.canWrite(property)) object.write(property, value);
            break;
        default:
            object.write(property, value);
            break;
    }
}

inline void call(const TweenCallback& callback, VLTweenTarget& object) {
    if (callback) callback(object);
}

// Position and rotation move by the change, as translate() and rotate()
// would; alpha is clamped as its setter does; the rest is assigned.
[[gnu::always_inline]] inline void writeSlot(double* slot, SlotWrite write, double value) {
    if (write == SlotWrite::kUnit) value = value < 0 ? 0 : (value > 1 ? 1 : value);
    *slot = write == SlotWrite::kMove ? *slot + (value - *slot) : value;
}

}  // namespace

}  // namespace vl
