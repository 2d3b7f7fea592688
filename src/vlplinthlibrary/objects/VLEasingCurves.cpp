/*
 * Holds easing formulas and a table that gives the curves names and numbers. In the formulas t is
 * the time, b the start value, c the change and d the duration; d must not be 0, and t is expected
 * in 0..d. Lookups by name go through find(), which yields a table row, and the row's position is
 * the curve's number. Where a curve or number must be returned, an unknown name or a number past
 * the table falls back to linear, while isKnown() and findNumber() report the miss.
 */
#include "vlplinthlibrary/objects/VLEasingCurves.h"

#include <array>
#include <cmath>
#include <numbers>

namespace vl::easing {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kBackOvershoot = 1.70158;
// A half of inOutBack covers just c / 2, so it needs the larger value: its dip is about 0.2 of
// that half, or 10 % of the whole change, as in inBack.
constexpr double kBackInOutOvershoot = kBackOvershoot * 1.525;

// The power never reaches 0, so without the test the curve would start at b + c / 1024.
double inExpo(double t, double b, double c, double d) {
    return t == 0 ? b : b + c * std::pow(2, 10 * (t / d - 1));
}
double outExpo(double t, double b, double c, double d) {
    return t == d ? b + c : b + c * (1 - std::pow(2, -10 * t / d));
}
double inOutExpo(double t, double b, double c, double d) {
    if (t == 0) return b;
    if (t == d) return b + c;
    // Each half runs at double speed over half the change; the second starts at b + c / 2, where
    // the first ends.
    if (t < d / 2) return inExpo(2 * t, b, c / 2, d);
    return outExpo(2 * t - d, b + c / 2, c / 2, d);
}

double inSine(double t, double b, double c, double d) { return b + c - c * std::cos(t / d * kPi / 2); }
double outSine(double t, double b, double c, double d) { return b + c * std::sin(t / d * kPi / 2); }
double inOutSine(double t, double b, double c, double d) { return b - c / 2 * (std::cos(kPi * t / d) - 1); }

double inCirc(double t, double b, double c, double d) {
    double u = t / d;
    // A t past d makes 1 - u * u negative; the clamp keeps the root from giving NaN.
    return b - c * (std::sqrt(std::max(0.0, 1 - u * u)) - 1);
}
double outCirc(double t, double b, double c, double d) {
    double w = t / d - 1;
    return b + c * std::sqrt(std::max(0.0, 1 - w * w));
}
double inOutCirc(double t, double b, double c, double d) {
    if (t < d / 2) return inCirc(2 * t, b, c / 2, d);
    return outCirc(2 * t - d, b + c / 2, c / 2, d);
}

// Elastic: period p, amplitude |c|, phase s signed like the change.
double elasticPhase(double c, double p) { return c >= 0 ? p / 4 : -p / 4; }

// A swing that grows as 2^(10w). The phase makes the sine -1 at w = 0 for a rising change and 1
// for a falling one, so the formula meets b + c at the end by itself. At t = 0 a small remainder
// would stay, hence the early return.
double inElastic(double t, double b, double c, double d) {
    if (t == 0 || c == 0) return b;
    if (t == d) return b + c;
    const double p = 0.3 * d, a = std::fabs(c), s = elasticPhase(c, p);
    const double w = t / d - 1;
    return b - a * std::pow(2, 10 * w) * std::sin((w * d - s) * 2 * kPi / p);
}
double outElastic(double t, double b, double c, double d) {
    if (t == 0 || c == 0) return b;
    if (t == d) return b + c;
    const double p = 0.3 * d, a = std::fabs(c), s = elasticPhase(c, p);
    const double u = t / d;
    return b + c + a * std::pow(2, -10 * u) * std::sin((u * d - s) * 2 * kPi / p);
}
double inOutElastic(double t, double b, double c, double d) {
    if (t == 0 || c == 0) return b;
    if (t == d) return b + c;
    const double p = 0.45 * d, a = std::fabs(c), s = elasticPhase(c, p);
    const double v = 2 * t / d, w = v - 1;
    if (v < 1) return b - a / 2 * std::pow(2, 10 * w) * std::sin((w * d - s) * 2 * kPi / p);
    return b + c + a / 2 * std::pow(2, -10 * w) * std::sin((w * d - s) * 2 * kPi / p);
}

// Pulls back first: near u = 0.42 the value lies about 10 % of c on the far side of b, so results
// leave the range between the end values.
double inBack(double t, double b, double c, double d) {
    const double u = t / d, s = kBackOvershoot;
    return b + c * u * u * ((s + 1) * u - s);
}
double outBack(double t, double b, double c, double d) {
    const double w = t / d - 1, s = kBackOvershoot;
    return b + c * (w * w * ((s + 1) * w + s) + 1);
}
double inOutBack(double t, double b, double c, double d) {
    const double s = kBackInOutOvershoot;
    double v = 2 * t / d;
    if (v < 1) return b + c / 2 * (v * v * ((s + 1) * v - s));
    v -= 2;
    return b + c / 2 * (v * v * ((s + 1) * v + s) + 2);
}

// Four parabolas, with k equal to 2.75 squared so that they meet at b + c. At u = 1 / 2.75 the
// first gives 1, and the second, with v = -0.5 / 2.75, gives 0.25 + 0.75 = 1. The later dips go
// down to 0.75, 0.9375 and 0.984375 of the change.
double outBounce(double t, double b, double c, double d) {
    const double u = t / d, k = 7.5625;
    if (u < 1 / 2.75) return b + c * (k * u * u);
    if (u < 2 / 2.75) {
        const double v = u - 1.5 / 2.75;
        return b + c * (k * v * v + 0.75);
    }
    if (u < 2.5 / 2.75) {
        const double v = u - 2.25 / 2.75;
        return b + c * (k * v * v + 0.9375);
    }
    const double v = u - 2.625 / 2.75;
    return b + c * (k * v * v + 0.984375);
}
double inBounce(double t, double b, double c, double d) { return b + c - outBounce(d - t, 0, c, d); }
// The halves are called with start 0, so that their results are plain offsets that can be halved
// before b is added.
double inOutBounce(double t, double b, double c, double d) {
    if (t < d / 2) return b + inBounce(2 * t, 0, c, d) / 2;
    return b + c / 2 + outBounce(2 * t - d, 0, c, d) / 2;
}

// counterpart names the row with the same shape played from the other end; linear and the inOut
// curves name themselves.
struct Named {
    std::string_view name;
    EasingCurve curve;
    std::string_view counterpart;
};

// A row's position is its number, counted from 0, so inserting or reordering rows renumbers the
// curves behind them.
constexpr std::array<Named, 31> kCurves = {{
    {"linear", linear, "linear"},
    {"inQuad", inPow<2>, "outQuad"},       {"outQuad", outPow<2>, "inQuad"},       {"inOutQuad", inOutPow<2>, "inOutQuad"},
    {"inCubic", inPow<3>, "outCubic"},     {"outCubic", outPow<3>, "inCubic"},     {"inOutCubic", inOutPow<3>, "inOutCubic"},
    {"inQuart", inPow<4>, "outQuart"},     {"outQuart", outPow<4>, "inQuart"},     {"inOutQuart", inOutPow<4>, "inOutQuart"},
    {"inQuint", inPow<5>, "outQuint"},     {"outQuint", outPow<5>, "inQuint"},     {"inOutQuint", inOutPow<5>, "inOutQuint"},
    {"inExpo", inExpo, "outExpo"},         {"outExpo", outExpo, "inExpo"},         {"inOutExpo", inOutExpo, "inOutExpo"},
    {"inSine", inSine, "outSine"},         {"outSine", outSine, "inSine"},         {"inOutSine", inOutSine, "inOutSine"},
    {"inCirc", inCirc, "outCirc"},         {"outCirc", outCirc, "inCirc"},         {"inOutCirc", inOutCirc, "inOutCirc"},
    {"inElastic", inElastic, "outElastic"}, {"outElastic", outElastic, "inElastic"}, {"inOutElastic", inOutElastic, "inOutElastic"},
    {"inBack", inBack, "outBack"},         {"outBack", outBack, "inBack"},         {"inOutBack", inOutBack, "inOutBack"},
    {"outBounce", outBounce, "inBounce"},  {"inBounce", inBounce, "outBounce"},    {"inOutBounce", inOutBounce, "inOutBounce"},
}};

// ease() runs these by number.
static_assert(kCurves[kLinear].name == "linear" && kCurves[kInOutQuad].name == "inOutQuad" &&
              kCurves[kInOutCubic].name == "inOutCubic" && kCurves[kInOutQuint].name == "inOutQuint");

// Tweens are made by the hundred a frame: a name's length and last letter
// pass over most others before their letters are compared.
const Named* find(std::string_view name) {
    if (name.empty()) return nullptr;
    for (const Named& named : kCurves) {
        if (named.name.size() == name.size() && named.name.back() == name.back() && named.name == name) return &named;
    }
    return nullptr;
}

}  // namespace

double linear(double t, double b, double c, double d) { return b + c * t / d; }

EasingCurve byName(std::string_view name) {
    const Named* named = find(name);
    return named != nullptr ? named->curve : linear;
}

std::uint8_t numberOf(std::string_view name) {
    const Named* named = find(name);
    // find() points into kCurves, so the difference is the row index; the 31 rows fit a byte.
    return named != nullptr ? static_cast<std::uint8_t>(named - kCurves.data()) : std::uint8_t{kLinear};
}

EasingCurve curveAt(std::uint8_t number) { return number < kCurves.size() ? kCurves[number].curve : linear; }

bool isKnown(std::string_view name) { return find(name) != nullptr; }

// Leaves number unchanged on a miss, and tells an unknown name from linear, which numberOf()
// cannot.
bool findNumber(std::string_view name, std::uint8_t& number) {
    const Named* named = find(name);
    if (named == nullptr) return false;
    number = static_cast<std::uint8_t>(named - kCurves.data());
    return true;
}

std::string_view nameAt(std::uint8_t number) { return number < kCurves.size() ? kCurves[number].name : "linear"; }

std::uint8_t counterpartAt(std::uint8_t number) {
    // Filled during compilation, so the pairwise name comparison costs nothing at run time.
    // inQuad, number 1, maps to outQuad, number 2.
    static constexpr std::array<std::uint8_t, kCurves.size()> kCounterparts = [] {
        std::array<std::uint8_t, kCurves.size()> numbers{};
        for (size_t i = 0; i < kCurves.size(); ++i) {
            for (size_t j = 0; j < kCurves.size(); ++j) {
                if (kCurves[j].name == kCurves[i].counterpart) numbers[i] = static_cast<std::uint8_t>(j);
            }
        }
        return numbers;
    }();
    return number < kCurves.size() ? kCounterparts[number] : std::uint8_t{kLinear};
}

// An unknown name comes back as given; the view then refers to the caller's text and is valid no
// longer than that text.
std::string_view bounceCounterpart(std::string_view name) {
    const Named* named = find(name);
    return named != nullptr ? named->counterpart : name;
}

}  // namespace vl::easing
