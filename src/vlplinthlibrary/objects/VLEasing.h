// VLEasing: combinators that build easing curves for the platform's tween
// facility out of simpler ones (loops, phase shifts, reversal, mirroring,
// chopping, joining, constants, 1-D Bezier curves). A curve maps
// (time, maxTime, fromX, deltaX) -> value; a plain curve runs from fromX at
// time 0 to fromX + deltaX at maxTime. Every combinator returns a new curve
// and leaves the curves it is given unchanged.
#pragma once

#include <functional>
#include <vector>

namespace vl {

class VLEasing {
public:
    using Curve = std::function<double(double time, double maxTime, double fromX, double deltaX)>;
    // A curve whose start and change were fixed when it was made.
    using Curve1D = std::function<double(double time, double maxTime)>;

    static double continuousLoop(double time, double maxTime, double fromX, double deltaX);
    static double constantFrom(double time, double maxTime, double fromX, double deltaX);
    static Curve constant(double value);
    // Control values P0..Pn in units of deltaX; at least one is needed.
    static Curve bezier1D(const std::vector<double>& controlPoints);
    static Curve loopEasing(Curve e);
    static Curve phaseEasing(Curve e, double phase);
    static Curve phaseFracEasing(Curve e, double phaseFrac);
    static Curve reverseEasing(Curve e);
    static Curve mirrorEasing(Curve e);
    static Curve chopEasing(Curve e, double startFrac, double endFrac);
    static Curve1D chopEasing1D(Curve e, double startFrac, double endFrac, double maxTime, double fromX,
                                double deltaX);
    static Curve zigZagEasings(Curve e1, Curve e2);
    static Curve concatEasingsFrac(Curve e1, Curve e2, double fraction = 0.5);
    // The linear curve in this form, for composing.
    static double linear(double time, double maxTime, double fromX, double deltaX);
};

}  // namespace vl
