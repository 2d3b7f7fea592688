// VLEasingCurves: the 31 named easing curves of the tween engine (the classic
// Penner equations with their usual constants). A curve maps (t, b, c, d):
// time elapsed in the pass, start value, change, duration -> eased value.
#pragma once

#include <string_view>

namespace vl {

using EasingCurve = double (*)(double t, double b, double c, double d);

namespace easing {

// The curve of `name`, or the linear curve when the name is none of the 31.
EasingCurve byName(std::string_view name);
// True for the 31 names.
bool isKnown(std::string_view name);
// The default way back of a bounce loop: in <-> out of the same family;
// in-out curves and "linear" map to themselves; unknown names to themselves.
std::string_view bounceCounterpart(std::string_view name);

double linear(double t, double b, double c, double d);

}  // namespace easing
}  // namespace vl
