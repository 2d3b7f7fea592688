// VLEasingCurves: the 31 named easing curves of the tween engine (the classic
// Penner equations with their usual constants). A curve maps (t, b, c, d):
// time elapsed in the pass, start value, change, duration -> eased value.
#pragma once

#include <cstdint>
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

// The curves by number, for code that steps many tweens each frame: the
// number of a name (linear's for unknown names), the curve of a number, and
// ease(), which runs the linear and power curves inline and calls the rest.
std::uint8_t numberOf(std::string_view name);
EasingCurve curveAt(std::uint8_t number);
// The number of one of the 31 names; false for any other name.
bool findNumber(std::string_view name, std::uint8_t& number);
// The name of a number of findNumber(), and its bounceCounterpart()'s number.
std::string_view nameAt(std::uint8_t number);
std::uint8_t counterpartAt(std::uint8_t number);

enum Number : std::uint8_t {
    kLinear, kInQuad, kOutQuad, kInOutQuad, kInCubic, kOutCubic, kInOutCubic,
    kInQuart, kOutQuart, kInOutQuart, kInQuint, kOutQuint, kInOutQuint,
};

// Power curves on u in [0, 1], the power a constant so the products unroll.
template <int N>
inline double powInN(double u) {
    double result = u;
    for (int i = 1; i < N; ++i) result *= u;
    return result;
}

// The power curves split into the part that depends on the time alone (the
// same for every tween at the same point of the same pass) and the part of
// each tween's start and change. The curves below are written through the
// two, so a caller that keeps the first part for many tweens computes the
// very same values.
struct Progress {
    enum Form : std::uint8_t {
        kPerValue,    // no split: ease() each value
        kWhole,       // b + c * share
        kFirstHalf,   // b + c / 2 * share
        kSecondHalf,  // b + c / 2 + c / 2 * share
    };
    Form form = kPerValue;
    double share = 0;
};

[[gnu::always_inline]] inline double applyProgress(const Progress& progress, double b, double c) {
    switch (progress.form) {
        case Progress::kWhole: return b + c * progress.share;
        case Progress::kFirstHalf: return b + c / 2 * progress.share;
        default: return b + c / 2 + c / 2 * progress.share;
    }
}

template <int N>
inline Progress inPowProgress(double t, double d) { return {Progress::kWhole, powInN<N>(t / d)}; }
template <int N>
inline Progress outPowProgress(double t, double d) { return {Progress::kWhole, 1 - powInN<N>(1 - t / d)}; }
template <int N>
inline Progress inOutPowProgress(double t, double d) {
    if (t < d / 2) return {Progress::kFirstHalf, powInN<N>(2 * t / d)};
    return {Progress::kSecondHalf, 1 - powInN<N>(1 - (2 * t / d - 1))};
}

template <int N>
inline double inPow(double t, double b, double c, double d) { return applyProgress(inPowProgress<N>(t, d), b, c); }
template <int N>
inline double outPow(double t, double b, double c, double d) { return applyProgress(outPowProgress<N>(t, d), b, c); }
template <int N>
inline double inOutPow(double t, double b, double c, double d) {
    return applyProgress(inOutPowProgress<N>(t, d), b, c);
}

// The time's part of curve `number` at t of d; kPerValue for the curves
// that have none (linear divides each value's own product by d).
[[gnu::always_inline]] inline Progress progressOf(std::uint8_t number, double t, double d) {
    switch (number) {
        case kInQuad: return inPowProgress<2>(t, d);
        case kOutQuad: return outPowProgress<2>(t, d);
        case kInOutQuad: return inOutPowProgress<2>(t, d);
        case kInCubic: return inPowProgress<3>(t, d);
        case kOutCubic: return outPowProgress<3>(t, d);
        case kInOutCubic: return inOutPowProgress<3>(t, d);
        case kInQuart: return inPowProgress<4>(t, d);
        case kOutQuart: return outPowProgress<4>(t, d);
        case kInOutQuart: return inOutPowProgress<4>(t, d);
        case kInQuint: return inPowProgress<5>(t, d);
        case kOutQuint: return outPowProgress<5>(t, d);
        case kInOutQuint: return inOutPowProgress<5>(t, d);
        default: return {};
    }
}

[[gnu::always_inline]] inline double ease(std::uint8_t number, double t, double b, double c, double d) {
    switch (number) {
        case kLinear: return b + c * t / d;
        case kInQuad: return inPow<2>(t, b, c, d);
        case kOutQuad: return outPow<2>(t, b, c, d);
        case kInOutQuad: return inOutPow<2>(t, b, c, d);
        case kInCubic: return inPow<3>(t, b, c, d);
        case kOutCubic: return outPow<3>(t, b, c, d);
        case kInOutCubic: return inOutPow<3>(t, b, c, d);
        default: return curveAt(number)(t, b, c, d);
    }
}

}  // namespace easing
}  // namespace vl
