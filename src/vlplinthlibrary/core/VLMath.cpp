// VLMath: geometry, random draws, vectors and bit fields (see the header).
#include "vlplinthlibrary/core/VLMath.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/Random.h"
#include "platform/display/DisplayObject.h"
#include "vlplinthlibrary/core/VLError.h"

namespace vl {

namespace {

// Implements the plane geometry, random draws, bit-field updates and seeding as free functions.
// The distance functions build on one another: boxes and rectangles take the least of four segment
// distances, and each segment distance clamps a projection onto its line. The draw functions hold
// no state and advance the random source passed to them, so the number and order of draws matter
// when a seeded run is repeated. The bit operations check the index first and then share one
// template that rewrites a single bit.
Point minus(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
double dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }

// Keeps the shift count index - 1 within 0 to 63, since shifting a 64-bit value by more is
// undefined. modifyBit makes no such check, so its callers here must.
bool validBitIndex(int index) { return index >= 1 && index <= 64; }

}  // namespace

// Centre (10, 20) with size 4 by 6 gives left 8, right 12, top 17 and bottom 23, so v1 is (8, 17)
// and v3 is (12, 23). A negative size would swap opposite edges.
RectRecord getObjectRect(double centerX, double centerY, double width, double height) {
    RectRecord rect;
    rect.left = centerX - width / 2;
    rect.right = centerX + width / 2;
    rect.top = centerY - height / 2;
    rect.bottom = centerY + height / 2;
    rect.v1 = {rect.left, rect.top};
    rect.v2 = {rect.right, rect.top};
    rect.v3 = {rect.right, rect.bottom};
    rect.v4 = {rect.left, rect.bottom};
    return rect;
}

RectRecord getObjectRect(const platform::DisplayObject& object) {
    platform::Point origin = object.localToContent(0, 0);
    return getObjectRect(origin.x, origin.y, object.contentWidth(), object.contentHeight());
}

bool rectIntersectsRect(const RectRecord& first, const RectRecord& second) {
    // Negates the four ways of lying apart. The comparisons are strict, so a shared edge does not
    // count as apart.
    return !(second.left > first.right || second.right < first.left || second.top > first.bottom ||
             second.bottom < first.top);
}

double distanceBetweenTwoPoints(Point p1, Point p2) { return std::hypot(p2.x - p1.x, p2.y - p1.y); }

// Solves p = a + u(c - a) + w(b - a) and tests the two coefficients. With a (0,0), b (4,0), c
// (0,4) and p (1,1), the determinant is 256 and u and w are both 0.25, so p is inside.
bool pPointInTriangle(Point p, Point a, Point b, Point c) {
    Point e = minus(c, a);
    Point f = minus(b, a);
    Point g = minus(p, a);
    double ee = dot(e, e), ef = dot(e, f), eg = dot(e, g), ff = dot(f, f), fg = dot(f, g);
    double determinant = ee * ff - ef * ef;
    // Corners on one line make the determinant 0, and the division below would have no meaning.
    if (determinant == 0) return false;
    double k = 1 / determinant;
    double u = (ff * eg - ef * fg) * k;
    double w = (ee * fg - ef * eg) * k;
    return u >= 0 && w >= 0 && u + w <= 1;
}

bool pPointInRect(Point p, Point r1, Point r2, Point r3, Point r4) {
    return pPointInTriangle(p, r1, r2, r3) || pPointInTriangle(p, r1, r3, r4) || pPointInTriangle(p, r2, r3, r4);
}

bool pPointInCircle(Point p, Point centre, double radius) {
    Point offset = minus(p, centre);
    // Compares squared lengths, which avoids a square root.
    return dot(offset, offset) < radius * radius;
}

double closestPointOnLineU(Point p, Point p1, Point p2) {
    Point line = minus(p2, p1);
    return dot(minus(p, p1), line) / dot(line, line);
}

Point closestPointOnLineSegment(Point p, Point p1, Point p2) {
    // closestPointOnLineU divides by the squared length of the line, which is 0 when both ends
    // coincide.
    if (p1 == p2) return p1;
    // Clamping keeps the result between the ends: for p (6,3) and the segment (0,0)-(4,0), u is
    // 24/16 = 1.5, becomes 1 and yields (4,0).
    double u = std::clamp(closestPointOnLineU(p, p1, p2), 0.0, 1.0);
    return {p1.x + u * (p2.x - p1.x), p1.y + u * (p2.y - p1.y)};
}

double distanceToLineSegment(Point p, Point p1, Point p2) {
    return distanceBetweenTwoPoints(p, closestPointOnLineSegment(p, p1, p2));
}

double distanceToBox(Point p, Point a, Point b, Point c, Point d) {
    // The corners are expected row by row, not around the outline: AD and BC are the diagonals and
    // are left out.
    return std::min({distanceToLineSegment(p, a, b), distanceToLineSegment(p, c, d), distanceToLineSegment(p, a, c),
                     distanceToLineSegment(p, b, d)});
}

double distanceToRect(Point p, const RectRecord& rect) {
    return std::min({distanceToLineSegment(p, rect.v1, rect.v2), distanceToLineSegment(p, rect.v2, rect.v3),
                     distanceToLineSegment(p, rect.v3, rect.v4), distanceToLineSegment(p, rect.v4, rect.v1)});
}

double vectorNorm(Point v) { return std::hypot(v.x, v.y); }

void normalizeVector(Point& v) {
    double length = vectorNorm(v);
    if (length == 0) return;
    v.x /= length;
    v.y /= length;
}

Point& rotateVector(Point& v, double angle) {
    double c = std::cos(angle), s = std::sin(angle);
    // Both coordinates are computed before v is overwritten, because each needs the old x and y.
    // With y growing downwards a positive angle turns clockwise on screen: (1,0) turned by pi/2
    // becomes (0,1).
    double x = c * v.x - s * v.y;
    double y = s * v.x + c * v.y;
    v = {x, y};
    return v;
}

Point drawPointOnElipsis(double a, double b, double angleStart, double angleVar, double fi, platform::Random& random) {
    // The draw is uniform in the parameter t, not in arc length, so points are not spread evenly
    // along a flat ellipse.
    double t = angleStart + angleVar * random.next();
    return {a * std::cos(t) * std::cos(fi) - b * std::sin(t) * std::sin(fi),
            a * std::cos(t) * std::sin(fi) + b * std::sin(t) * std::cos(fi)};
}

double uniformDraw(platform::Random& random) { return random.next(); }

std::optional<std::size_t> drawIndexFromWeights(const std::vector<double>& weights, platform::Random& random) {
    // Takes one draw even when the list is empty. With weights 1, 0, 3 a draw of 0.5 gives 2;
    // subtracting the first weight leaves 1, the zero weight is skipped, and index 2 is returned.
    return drawIndexFromWeights(weights, [](double weight) { return weight; }, random.next());
}

std::optional<nlohmann::json> drawNumberFromDistribution(const nlohmann::json& distribution, platform::Random& random) {
    if (!distribution.is_array()) return std::nullopt;
    // A malformed entry weighs 0, so it cannot be chosen but still holds its place in the index
    // count.
    auto weightOf = [](const nlohmann::json& entry) {
        if (!entry.is_object()) return 0.0;
        auto freq = entry.find("freq");
        return freq != entry.end() && freq->is_number() ? freq->get<double>() : 0.0;
    };
    auto index = drawIndexFromWeights(distribution, weightOf, random.next());
    if (!index) return std::nullopt;
    const auto& entry = distribution[*index];
    // The chosen entry has a positive weight, so weightOf has already established that it is an
    // object.
    auto number = entry.find("number");
    if (number == entry.end() || number->is_null()) return std::nullopt;
    return *number;
}

double normalRandom(double initial, double final, platform::Random& random, int count) {
    if (count <= 0) count = 25;
    double sum = random.next();
    for (int i = 0; i < count; ++i) sum += initial + (final - initial) * random.next();
    return sum / count;
}

double factorial(double n) {
    double product = 1;
    // Fractions of n are ignored, so 2.5 gives 2. From 171 on the product exceeds the range of
    // double and becomes infinity.
    for (double i = 2; i <= n; ++i) product *= i;
    return product;
}

double clamp(double input, double min, double max) { return std::max(min, std::min(max, input)); }

namespace {

std::array<int, 113> makeNextPrimes() {
    auto isPrime = [](int n) {
        if (n < 2) return false;
        for (int d = 2; d * d <= n; ++d) {
            if (n % d == 0) return false;
        }
        return true;
    };
    std::array<int, 113> primes{};
    for (int n = 0; n < 113; ++n) {
        // The search starts above n, so a prime n is not its own answer: 7 tries 8, 9 and 10 and
        // settles on 11.
        int candidate = n + 1;
        while (!isPrime(candidate)) ++candidate;
        primes[static_cast<std::size_t>(n)] = candidate;
    }
    return primes;
}

}  // namespace

// Filled during static initialisation, so static initialisers in other source files must not rely
// on it.
const std::array<int, 113> nextPrime = makeNextPrimes();

std::uint64_t seedFromWallClock(double wallSeconds) {
    auto milliseconds = static_cast<long long>(std::floor(wallSeconds * 1000));
    std::string digits = std::to_string(milliseconds < 0 ? -milliseconds : milliseconds);
    // Reversing before cutting keeps the fastest-changing digits, and ten digits always fit 64
    // bits. For example, 1234.5 seconds gives 1234500, reversed 0054321, read back as 54321.
    std::reverse(digits.begin(), digits.end());
    digits.resize(std::min<std::size_t>(digits.size(), 10));
    return std::stoull(digits);
}

void setRandomSeed(platform::Random& random, double wallSeconds, std::optional<std::uint64_t> seed) {
    // Tests whether a seed was given, not its value, so an explicit 0 is used as it stands.
    random.seed(seed ? *seed : seedFromWallClock(wallSeconds));
    for (int i = 0; i < 5; ++i) random.next();
}

bool getBit(BitField bits, int index) { return validBitIndex(index) && ((bits >> (index - 1)) & 1U) == 1U; }

BitField setBit(BitField bits, int index, bool value) {
    if (!validBitIndex(index)) return bits;
    return modifyBit([](int, bool v) { return v ? 1 : 0; }, bits, index, value);
}

BitField andBit(BitField bits, int index, bool value) {
    if (!validBitIndex(index)) return bits;
    return modifyBit([](int old, bool v) { return old == 1 && v ? 1 : 0; }, bits, index, value);
}

BitField orBit(BitField bits, int index, bool value) {
    if (!validBitIndex(index)) return bits;
    return modifyBit([](int old, bool v) { return old == 1 || v ? 1 : 0; }, bits, index, value);
}

BitField xandBit(BitField bits, int index, bool value) {
    if (!validBitIndex(index)) return bits;
    // Sets the bit when old bit and value agree: bit 1 of binary 10 with false becomes 1, giving
    // 11.
    return modifyBit([](int old, bool v) { return (old == 1) == v ? 1 : 0; }, bits, index, value);
}

BitField xorBit(BitField bits, int index, bool value) {
    if (!validBitIndex(index)) return bits;
    // True flips the bit and false leaves it: binary 101 with index 3 and true gives 001.
    return modifyBit([](int old, bool v) { return (old == 1) != v ? 1 : 0; }, bits, index, value);
}

std::vector<std::pair<int, bool>> bitRange(BitField bits, int first, int last) {
    if (first > last) {
        throw Error::exact(fmt::format("VLMath : bitRange : ERROR : index interval [{},{}] is empty.", first, last));
    }
    std::vector<std::pair<int, bool>> range;
    // Indices outside 1 to 64 are listed too, as false. Bits 5 from 1 to 3 give true, false, true.
    for (int index = first; index <= last; ++index) range.emplace_back(index, getBit(bits, index));
    return range;
}

std::vector<std::pair<int, bool>> bitRange(BitField bits, int last) { return bitRange(bits, 1, last); }

}  // namespace vl
