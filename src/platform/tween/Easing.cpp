// Easing: the curves, and their lookup by name.
#include "platform/tween/Easing.h"

#include <cmath>
#include <utility>

namespace platform::easing {

namespace {
// Maps a progress p from 0 to 1 to an eased fraction, one plain function per curve. Many families
// write out only the in curve and derive the out and in-out forms from it through two templates,
// so a change to an in curve changes its relatives too. byName turns a text name into a pointer to
// one of these functions.
constexpr double kPi = 3.14159265358979323846;
constexpr double kBack = 1.70158;
// Turns the curve by half a turn: for inQuad at p = 0.25 this gives 1 - 0.75 * 0.75 = 0.4375.
template <Curve In>
double mirrored(double p) {  // the out curve of an in curve
    return 1 - In(1 - p);
}
template <Curve In>
double inOut(double p) {
    return p < 0.5 ? In(2 * p) / 2 : 1 - In(2 - 2 * p) / 2;
}
}  // namespace

double linear(double p) { return p; }
double inQuad(double p) { return p * p; }
double outQuad(double p) { return mirrored<inQuad>(p); }
double inOutQuad(double p) { return inOut<inQuad>(p); }
// Slows down towards the middle and speeds up again: 0.25 gives 0.375, 0.75 gives 0.625.
double outInQuad(double p) { return p < 0.5 ? outQuad(2 * p) / 2 : 0.5 + inQuad(2 * p - 1) / 2; }
double inCubic(double p) { return p * p * p; }
double outCubic(double p) { return mirrored<inCubic>(p); }
double inOutCubic(double p) { return inOut<inCubic>(p); }
double inQuart(double p) { return p * p * p * p; }
double outQuart(double p) { return mirrored<inQuart>(p); }
double inOutQuart(double p) { return inOut<inQuart>(p); }
double inQuint(double p) { return p * p * p * p * p; }
double outQuint(double p) { return mirrored<inQuint>(p); }
double inOutQuint(double p) { return inOut<inQuint>(p); }
double inSine(double p) { return 1 - std::cos(p * kPi / 2); }
double outSine(double p) { return std::sin(p * kPi / 2); }
double inOutSine(double p) { return (1 - std::cos(p * kPi)) / 2; }
// The power alone would give about 0.001 at p = 0, so the start is pinned to 0; outExpo thereby
// ends at exactly 1.
double inExpo(double p) { return p <= 0 ? 0 : std::pow(2, 10 * (p - 1)); }
double outExpo(double p) { return mirrored<inExpo>(p); }
double inOutExpo(double p) { return inOut<inExpo>(p); }
// The max keeps the root's argument from going negative when p passes 1.
double inCirc(double p) { return 1 - std::sqrt(std::max(0.0, 1 - p * p)); }
double outCirc(double p) { return mirrored<inCirc>(p); }
double inOutCirc(double p) { return inOut<inCirc>(p); }
// Dips below 0 first, to about -0.1 near p = 0.42, so users of the result must accept values
// outside 0 to 1.
double inBack(double p) { return p * p * ((kBack + 1) * p - kBack); }
double outBack(double p) { return mirrored<inBack>(p); }
double inOutBack(double p) { return inOut<inBack>(p); }
double inElastic(double p) {
    // The formula gives about -0.0005 at p = 0, hence the fixed ends.
    if (p <= 0 || p >= 1) return p <= 0 ? 0 : 1;
    return -std::pow(2, 10 * (p - 1)) * std::sin((p - 1.075) * 2 * kPi / 0.3);
}
double outElastic(double p) { return mirrored<inElastic>(p); }
double inOutElastic(double p) { return inOut<inElastic>(p); }
// Four parabolas of equal steepness, each shifted to its own low point. For p = 0.5 the second
// applies: p becomes about -0.045 and the result is 0.765625.
double outBounce(double p) {
    if (p < 1 / 2.75) return 7.5625 * p * p;
    if (p < 2 / 2.75) return p -= 1.5 / 2.75, 7.5625 * p * p + 0.75;
    if (p < 2.5 / 2.75) return p -= 2.25 / 2.75, 7.5625 * p * p + 0.9375;
    return p -= 2.625 / 2.75, 7.5625 * p * p + 0.984375;
}
// Here the out curve is the written one, and mirroring yields the in curve.
double inBounce(double p) { return mirrored<outBounce>(p); }
double inOutBounce(double p) { return inOut<inBounce>(p); }
// Rises to 1 at the middle and returns to 0, so the value ends where it began.
double continuousLoop(double p) { return p < 0.5 ? 2 * p : 2 - 2 * p; }

// Accepts "inQuad" and "easing.inQuad" alike, matching case exactly. An unknown name gives null,
// which the caller must check before calling the result.
Curve byName(std::string_view name) {
    if (name.substr(0, 7) == "easing.") name.remove_prefix(7);
    static constexpr std::pair<std::string_view, Curve> kCurves[] = {
        {"linear", linear},           {"inQuad", inQuad},           {"outQuad", outQuad},
        {"inOutQuad", inOutQuad},     {"outInQuad", outInQuad},     {"inCubic", inCubic},
        {"outCubic", outCubic},       {"inOutCubic", inOutCubic},   {"inQuart", inQuart},
        {"outQuart", outQuart},       {"inOutQuart", inOutQuart},   {"inQuint", inQuint},
        {"outQuint", outQuint},       {"inOutQuint", inOutQuint},   {"inSine", inSine},
        {"outSine", outSine},         {"inOutSine", inOutSine},     {"inExpo", inExpo},
        {"outExpo", outExpo},         {"inOutExpo", inOutExpo},     {"inCirc", inCirc},
        {"outCirc", outCirc},         {"inOutCirc", inOutCirc},     {"inBack", inBack},
        {"outBack", outBack},         {"inOutBack", inOutBack},     {"inElastic", inElastic},
        {"outElastic", outElastic},   {"inOutElastic", inOutElastic}, {"inBounce", inBounce},
        {"outBounce", outBounce},     {"inOutBounce", inOutBounce}, {"continuousLoop", continuousLoop},
    };
    for (const auto& [curveName, curve] : kCurves) {
        if (curveName == name) return curve;
    }
    return nullptr;
}

}  // namespace platform::easing
