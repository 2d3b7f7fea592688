// Geometry: the small value types of the display tree: colours (channels
// 0 to 1), points, axis-aligned bounds and 2D affine transforms. Content
// coordinates have y downward and rotations in degrees clockwise.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

struct Point {
    double x = 0, y = 0;
};

// The nine named points of an object's bounds, for code that places objects
// by reference points rather than by anchors.
enum class ReferencePoint {
    Center,
    TopCenter,
    BottomCenter,
    CenterLeft,
    CenterRight,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// The anchor of a reference point: (0, 0) the top-left, (1, 1) the bottom-right.
inline Point anchorOf(ReferencePoint point) {
    switch (point) {
        case ReferencePoint::TopLeft: return {0, 0};
        case ReferencePoint::TopCenter: return {0.5, 0};
        case ReferencePoint::TopRight: return {1, 0};
        case ReferencePoint::CenterLeft: return {0, 0.5};
        case ReferencePoint::CenterRight: return {1, 0.5};
        case ReferencePoint::BottomLeft: return {0, 1};
        case ReferencePoint::BottomCenter: return {0.5, 1};
        case ReferencePoint::BottomRight: return {1, 1};
        case ReferencePoint::Center: break;
    }
    return {0.5, 0.5};
}

// An axis-aligned box; empty() until something is added.
struct Bounds {
    double xMin = std::numeric_limits<double>::infinity();
    double yMin = std::numeric_limits<double>::infinity();
    double xMax = -std::numeric_limits<double>::infinity();
    double yMax = -std::numeric_limits<double>::infinity();

    static Bounds of(double x0, double y0, double x1, double y1) { return Bounds{x0, y0, x1, y1}; }
    bool empty() const { return xMin > xMax || yMin > yMax; }
    double width() const { return empty() ? 0 : xMax - xMin; }
    double height() const { return empty() ? 0 : yMax - yMin; }
    void add(double x, double y) {
        xMin = std::min(xMin, x);
        yMin = std::min(yMin, y);
        xMax = std::max(xMax, x);
        yMax = std::max(yMax, y);
    }
    void add(const Bounds& other) {
        if (other.empty()) return;
        add(other.xMin, other.yMin);
        add(other.xMax, other.yMax);
    }
    bool contains(double x, double y) const { return x >= xMin && x <= xMax && y >= yMin && y <= yMax; }
};

// Maps (x, y) to (a x + c y + tx, b x + d y + ty).
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Matrix translation(double x, double y) { return Matrix{1, 0, 0, 1, x, y}; }
    static Matrix scaling(double sx, double sy) { return Matrix{sx, 0, 0, sy, 0, 0}; }
    // Clockwise on screen, since y points down.
    static Matrix rotation(double degrees) {
        const double radians = degrees * (3.14159265358979323846 / 180.0);
        const double cosine = std::cos(radians), sine = std::sin(radians);
        return Matrix{cosine, sine, -sine, cosine, 0, 0};
    }
    // translate * rotate * scale, the transform of one display object.
    static Matrix compose(double x, double y, double degrees, double sx, double sy) {
        if (degrees == 0) return Matrix{sx, 0, 0, sy, x, y};
        const double radians = degrees * (3.14159265358979323846 / 180.0);
        const double cosine = std::cos(radians), sine = std::sin(radians);
        return Matrix{cosine * sx, sine * sx, -sine * sy, cosine * sy, x, y};
    }

    // (*this) after applying `inner` first.
    Matrix operator*(const Matrix& inner) const {
        return Matrix{a * inner.a + c * inner.b,           b * inner.a + d * inner.b,
                      a * inner.c + c * inner.d,           b * inner.c + d * inner.d,
                      a * inner.tx + c * inner.ty + tx,    b * inner.tx + d * inner.ty + ty};
    }
    Point apply(double x, double y) const { return Point{a * x + c * y + tx, b * x + d * y + ty}; }
    Matrix inverse() const {
        const double det = a * d - b * c;
        if (det == 0) return Matrix{0, 0, 0, 0, 0, 0};
        const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return Matrix{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    Bounds applyToBounds(const Bounds& box) const {
        Bounds out;
        if (box.empty()) return out;
        // The corners' products are shared: a x and b x for both x, c y and d y for both y.
        const double axMin = a * box.xMin, axMax = a * box.xMax, bxMin = b * box.xMin, bxMax = b * box.xMax;
        const double cyMin = c * box.yMin, cyMax = c * box.yMax, dyMin = d * box.yMin, dyMax = d * box.yMax;
        out.add(axMin + cyMin + tx, bxMin + dyMin + ty);
        out.add(axMax + cyMin + tx, bxMax + dyMin + ty);
        out.add(axMin + cyMax + tx, bxMin + dyMax + ty);
        out.add(axMax + cyMax + tx, bxMax + dyMax + ty);
        return out;
    }
};

}  // namespace platform
