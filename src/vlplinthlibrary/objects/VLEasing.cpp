/*
 * Supplies a few basic curves and wraps given curves in lambdas that remap the time, the start
 * value or the change before calling them. A wrapper owns its curve by value and keeps no state
 * between calls, so wrappers can be nested. Times are not clamped: they are expected in
 * 0..maxTime, with maxTime above 0. Chopping also needs a curve of the form fromX + deltaX *
 * g(time), because it rescales the result through those two arguments.
 */
#include "vlplinthlibrary/objects/VLEasing.h"

#include <cmath>
#include <memory>

#include "vlplinthlibrary/core/VLError.h"

namespace vl {

namespace {

// Remainder with the sign of the divisor.
double floorMod(double value, double divisor) { return value - std::floor(value / divisor) * divisor; }

// Computed in double because 13! no longer fits a 32-bit int.
double factorial(int n) {
    double result = 1;
    for (int i = 2; i <= n; ++i) result *= i;
    return result;
}

}  // namespace

double VLEasing::linear(double time, double maxTime, double fromX, double deltaX) {
    return fromX + deltaX * time / maxTime;
}

double VLEasing::continuousLoop(double time, double maxTime, double fromX, double deltaX) {
    const double half = maxTime / 2;
    return fromX + deltaX * (1 - std::fabs(time - half) / half);
}

double VLEasing::constantFrom(double, double, double fromX, double) { return fromX; }

VLEasing::Curve VLEasing::constant(double value) {
    return [value](double, double, double, double) { return value; };
}

// The curve starts at fromX + P0 * deltaX and ends at fromX + Pn * deltaX, so the usual end values
// need P0 = 0 and Pn = 1. Controls 0, 0, 1 give the coefficients 0, 0, 1, which is t squared.
VLEasing::Curve VLEasing::bezier1D(const std::vector<double>& controlPoints) {
    if (controlPoints.empty()) {
        throw Error("VLEasing bezier1D: at least one control value is needed");
    }
    // Power-basis coefficients, computed once: B(t) = sum C_j t^j.
    const int n = static_cast<int>(controlPoints.size()) - 1;
    auto coefficients = std::make_shared<std::vector<double>>(n + 1, 0.0);
    for (int j = 0; j <= n; ++j) {
        double sum = 0;
        for (int i = 0; i <= j; ++i) {
            const double sign = ((i + j) % 2 == 0) ? 1.0 : -1.0;
            sum += sign * controlPoints[i] / (factorial(i) * factorial(j - i));
        }
        (*coefficients)[j] = factorial(n) / factorial(n - j) * sum;
    }
    return [coefficients](double time, double maxTime, double fromX, double deltaX) {
        const double t = time / maxTime;
        double power = 1, value = 0;
        for (double coefficient : *coefficients) {
            value += coefficient * power;
            power *= t;
        }
        return fromX + value * deltaX;
    };
}

// Time runs up to maxTime at the midpoint and back to 0: with maxTime 1000, times 250 and 750 both
// read e at 500.
VLEasing::Curve VLEasing::loopEasing(Curve e) {
    return [e = std::move(e)](double time, double maxTime, double fromX, double deltaX) {
        return e(maxTime - std::fabs(2 * time - maxTime), maxTime, fromX, deltaX);
    };
}

// phase is in the unit of time and may be negative: with maxTime 1000, time 100 and phase -300
// read e at 800. A sum equal to maxTime wraps to 0.
VLEasing::Curve VLEasing::phaseEasing(Curve e, double phase) {
    return [e = std::move(e), phase](double time, double maxTime, double fromX, double deltaX) {
        return e(floorMod(time + phase, maxTime), maxTime, fromX, deltaX);
    };
}

VLEasing::Curve VLEasing::phaseFracEasing(Curve e, double phaseFrac) {
    return [e = std::move(e), phaseFrac](double time, double maxTime, double fromX, double deltaX) {
        return e(floorMod(time + phaseFrac * maxTime, maxTime), maxTime, fromX, deltaX);
    };
}

VLEasing::Curve VLEasing::reverseEasing(Curve e) {
    return [e = std::move(e)](double time, double maxTime, double fromX, double deltaX) {
        return e(maxTime - time, maxTime, fromX, deltaX);
    };
}

// Swaps the end values but keeps the pace, unlike reverseEasing: for 100 * (time / maxTime)^2 at a
// quarter of the time, mirroring gives 93.75 and reversing 56.25.
VLEasing::Curve VLEasing::mirrorEasing(Curve e) {
    return [e = std::move(e)](double time, double maxTime, double fromX, double deltaX) {
        return e(time, maxTime, fromX + deltaX, -deltaX);
    };
}

VLEasing::Curve VLEasing::chopEasing(Curve e, double startFrac, double endFrac) {
    return [e = std::move(e), startFrac, endFrac](double time, double maxTime, double fromX, double deltaX) {
        const double s = startFrac * maxTime;
        const double f = endFrac * maxTime;
        const double played = (endFrac - startFrac) * time + s;
        const double a = e(s, maxTime, fromX, deltaX);
        const double b = e(f, maxTime, fromX, deltaX);
        if (b == a) return a;
        // Stretches the piece between s and f over the whole change. A quadratic curve from 0 to
        // 100, chopped to 0.5..1, has a = 25, b = 100 and k = 4/3, so e runs with start -33.3 and
        // change 133.3 and yields 0 first and 100 last.
        const double k = deltaX / (b - a);
        return e(played, maxTime, k * fromX + fromX - k * a, k * deltaX);
    };
}

// Samples the piece once, at creation, where chopEasing does so on every call. s is a time on the
// scale of maxTime, so play the result with an ownMaxTime equal to it.
VLEasing::Curve1D VLEasing::chopEasing1D(Curve e, double startFrac, double endFrac, double maxTime, double fromX,
                                         double deltaX) {
    const double s = startFrac * maxTime;
    const double f = endFrac * maxTime;
    const double a = e(s, maxTime, fromX, deltaX);
    const double b = e(f, maxTime, fromX, deltaX);
    if (b == a) {
        return [a](double, double) { return a; };
    }
    const double k = deltaX / (b - a);
    const double start = k * fromX + fromX - k * a;
    const double change = k * deltaX;
    const double span = endFrac - startFrac;
    return [e = std::move(e), s, span, start, change](double time, double ownMaxTime) {
        return e(span * time + s, ownMaxTime, start, change);
    };
}

VLEasing::Curve VLEasing::zigZagEasings(Curve e1, Curve e2) {
    return [e1 = std::move(e1), e2 = std::move(e2)](double time, double maxTime, double fromX, double deltaX) {
        if (2 * time <= maxTime) return e1(2 * time, maxTime, fromX, deltaX);
        // e2 is played backwards, from its end to its start: time 750 of 1000 reads e2 at 500.
        return e2(2 * maxTime - 2 * time, maxTime, fromX, deltaX);
    };
}

// Both curves get the full change, so e2 begins again from fromX and not where e1 ended. fraction
// must lie between 0 and 1, both excluded. With 0.25 and maxTime 1000, time 250 reads e1 at 1000
// and time 625 reads e2 at 500.
VLEasing::Curve VLEasing::concatEasingsFrac(Curve e1, Curve e2, double fraction) {
    return [e1 = std::move(e1), e2 = std::move(e2), fraction](double time, double maxTime, double fromX,
                                                               double deltaX) {
        if (time <= fraction * maxTime) return e1(time / fraction, maxTime, fromX, deltaX);
        return e2((time - fraction * maxTime) / (1 - fraction), maxTime, fromX, deltaX);
    };
}

}  // namespace vl
