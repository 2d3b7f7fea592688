// VLMath: plane geometry, weighted random choice, approximate normal draws,
// vectors, factorial, clamping and bit fields, plus seeding of the random
// source. Coordinates are content units with y growing downwards; angles of
// vectors are radians.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace platform {
class Random;
class DisplayObject;
}  // namespace platform

namespace vl {

inline constexpr double kRadiansToDegrees = 180.0 / std::numbers::pi;
inline constexpr double kDegreesToRadians = std::numbers::pi / 180.0;

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

// Corners clockwise from the top left, and the four edges (top < bottom).
struct RectRecord {
    Point v1, v2, v3, v4;
    double left = 0, right = 0, top = 0, bottom = 0;
};

// A rectangle record centred on (centerX, centerY), `width` by `height`; for
// a display object pass the content position of its origin and its content size.
RectRecord getObjectRect(double centerX, double centerY, double width, double height);
// The rectangle record of a display object: centred on the content position
// of its own origin, as wide and high as its content size.
RectRecord getObjectRect(const platform::DisplayObject& object);
// Only left, right, top and bottom count; rectangles that touch intersect.
bool rectIntersectsRect(const RectRecord& first, const RectRecord& second);

double distanceBetweenTwoPoints(Point p1, Point p2);
// Inside or on the edges; a triangle of zero area holds no point.
bool pPointInTriangle(Point p, Point a, Point b, Point c);
bool pPointInRect(Point p, Point r1, Point r2, Point r3, Point r4);
// Strictly inside: the circle line itself is outside.
bool pPointInCircle(Point p, Point centre, double radius);
// Parameter of the projection of p on the line p1-p2 (0 at p1, 1 at p2).
double closestPointOnLineU(Point p, Point p1, Point p2);
Point closestPointOnLineSegment(Point p, Point p1, Point p2);
double distanceToLineSegment(Point p, Point p1, Point p2);
// Least distance to the segments AB, CD, AC and BD.
double distanceToBox(Point p, Point a, Point b, Point c, Point d);
double distanceToRect(Point p, const RectRecord& rect);

double vectorNorm(Point v);
// Divides v by its length in place; a zero vector stays zero.
void normalizeVector(Point& v);
// Turns v in place by `angle` radians and returns it.
Point& rotateVector(Point& v, double angle);
// A point of the ellipse with semi-axes a and b turned by fi, relative to
// its centre, at the angle angleStart + angleVar x (a uniform draw).
Point drawPointOnElipsis(double a, double b, double angleStart, double angleVar, double fi, platform::Random& random);

// One entry of a distribution: the value a draw returns and its weight.
template <class T>
struct WeightedEntry {
    T number;
    double freq = 0;
};

// Index (0-based) of the entry chosen with probability weight / total
// weight, walking the entries in order: a draw on the upper end of an
// entry's share goes to that entry. Nothing when no entry can be chosen (no
// entries, all weights 0); negative weights count as 0. Allocates nothing.
template <class Weights, class WeightOf>
std::optional<std::size_t> drawIndexFromWeights(const Weights& entries, WeightOf&& weightOf, double uniformDraw) {
    double total = 0;
    for (const auto& entry : entries) total += std::max(static_cast<double>(weightOf(entry)), 0.0);
    double draw = total * uniformDraw;
    std::size_t index = 0;
    for (const auto& entry : entries) {
        double weight = std::max(static_cast<double>(weightOf(entry)), 0.0);
        if (weight > 0 && draw <= weight) return index;
        draw -= weight;
        ++index;
    }
    return std::nullopt;
}
std::optional<std::size_t> drawIndexFromWeights(const std::vector<double>& weights, platform::Random& random);
double uniformDraw(platform::Random& random);

template <class T>
std::optional<T> drawNumberFromDistribution(const std::vector<WeightedEntry<T>>& distribution,
                                            platform::Random& random) {
    auto index = drawIndexFromWeights(
        distribution, [](const WeightedEntry<T>& entry) { return entry.freq; }, uniformDraw(random));
    if (!index) return std::nullopt;
    return distribution[*index].number;
}
// The same over a json array of {"number": ..., "freq": ...} records.
std::optional<nlohmann::json> drawNumberFromDistribution(const nlohmann::json& distribution,
                                                         platform::Random& random);

// An approximately normal draw around the middle of [initial, final).
double normalRandom(double initial, double final, platform::Random& random, int count = 25);

// 1 x 2 x ... x n for n of 2 or more, 1 otherwise.
double factorial(double n);

// The greater of min and (the smaller of max and input): min when min > max.
double clamp(double input, double min, double max);

// nextPrime[n] is the smallest prime greater than n, for n from 0 to 112.
extern const std::array<int, 113> nextPrime;

// Seeds the random source and discards the next five draws. Without a seed
// the seed is the wall-clock time in whole milliseconds, its decimal digits
// reversed, the first ten of them read back as a number.
void setRandomSeed(platform::Random& random, double wallSeconds, std::optional<std::uint64_t> seed = std::nullopt);
std::uint64_t seedFromWallClock(double wallSeconds);

// The seed of the context's random source. A host that fixes it (the game's
// --seed) installs this with `fixed` before the library starts, and loading
// the helpers then seeds with it instead of the clock; either way `used` is
// what they seeded with, so a run can be repeated.
struct VLRandomSeed {
    std::optional<std::uint64_t> fixed;
    std::optional<std::uint64_t> used;
};

// --- bit fields: bit 1 is the lowest ---
using BitField = std::uint64_t;

// Bit i is set when the i-th argument is the boolean true; any other value
// (even 1) leaves it clear.
template <class... Args>
BitField bitMask(Args... args) {
    BitField bits = 0;
    BitField bit = 1;
    [[maybe_unused]] auto add = [&](auto value) {
        if constexpr (std::is_same_v<decltype(value), bool>) {
            if (value) bits |= bit;
        }
        bit <<= 1;
    };
    (add(args), ...);
    return bits;
}

bool getBit(BitField bits, int index);
// Bit `index` replaced by combine(old bit as 0 or 1, value), which answers 0 or 1.
template <class Combine>
BitField modifyBit(Combine&& combine, BitField bits, int index, bool value) {
    BitField mask = BitField{1} << (index - 1);
    int old = getBit(bits, index) ? 1 : 0;
    return combine(old, value) != 0 ? (bits | mask) : (bits & ~mask);
}
BitField setBit(BitField bits, int index, bool value);
BitField andBit(BitField bits, int index, bool value);
BitField orBit(BitField bits, int index, bool value);
BitField xandBit(BitField bits, int index, bool value);
BitField xorBit(BitField bits, int index, bool value);
// (index, getBit(bits, index)) for every index from first to last; throws
// vl::Error when first > last.
std::vector<std::pair<int, bool>> bitRange(BitField bits, int first, int last);
std::vector<std::pair<int, bool>> bitRange(BitField bits, int last);

}  // namespace vl
