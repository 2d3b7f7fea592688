// BarOrientation: what the life, loading and power bars and the timed button
// share about the direction their fill grows in.
#pragma once

namespace vl {

// -1, 0 or 1: which way one component of a bar's orientation points.
inline double orientationSign(double value) { return value > 0 ? 1 : (value < 0 ? -1 : 0); }

// How long a fill change takes when the bar has no speed set, in ms.
inline constexpr double kDefaultFillTweenMs = 200;

}  // namespace vl
