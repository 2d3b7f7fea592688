// PhysicsDebugDraw: collects Box2D's debug drawing as content-unit data and
// draws that data with SDL lines.
#include "platform/physics/PhysicsDebugDraw.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <SDL.h>
#include <box2d/box2d.h>

namespace platform {

// Gathers the shapes Box2D hands to a debug drawing callback into flat lists in content units, and
// later draws those lists as SDL lines. DebugCollector does the first half, scaling and appending;
// drawPhysicsDebug() does the second and needs no Box2D world. The collector only appends, so
// clear() has to run before a new frame is collected. It empties all four lists together because
// polygons refer to points by index.
void PhysicsDebugDrawing::clear() {
    points.clear();
    polygons.clear();
    circles.clear();
    segments.clear();
}

namespace {

DebugColor toColor(const b2Color& color) { return DebugColor{color.r, color.g, color.b, color.a}; }

// Keeps a reference to the drawing it fills, so the drawing must outlive the collector.
class DebugCollector final : public b2Draw {
public:
    DebugCollector(PhysicsDebugDrawing& drawing, double unitsPerMetre)
        : drawing_(drawing), scale_(unitsPerMetre) {
        SetFlags(e_shapeBit);  // joints are drawn by the world, plainer than Box2D's own
    }

    void DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& color) override {
        addPolygon(vertices, count, color, false);
    }
    void DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& color) override {
        addPolygon(vertices, count, color, true);
    }
    void DrawCircle(const b2Vec2& centre, float radius, const b2Color& color) override {
        drawing_.circles.push_back({toPoint(centre), radius * scale_, toColor(color), false});
    }
    void DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2& axis, const b2Color& color) override {
        drawing_.circles.push_back({toPoint(centre), radius * scale_, toColor(color), true});
        // The axis is a unit vector, so this point lies on the circle and the line to it shows how
        // far the body has turned. It is worked out in metres and scaled by toPoint() afterwards.
        const b2Vec2 rim = centre + radius * axis;
        drawing_.segments.push_back({toPoint(centre), toPoint(rim), toColor(color)});
    }
    void DrawSegment(const b2Vec2& from, const b2Vec2& to, const b2Color& color) override {
        drawing_.segments.push_back({toPoint(from), toPoint(to), toColor(color)});
    }
    // Empty because b2Draw declares it pure virtual and the class could not be created without it.
    void DrawTransform(const b2Transform&) override {}
    void DrawPoint(const b2Vec2& point, float size, const b2Color& color) override {
        // The size is halved to a radius but not multiplied by scale_ as lengths in metres are: a
        // size of 4 gives a radius of 2 content units.
        drawing_.circles.push_back({toPoint(point), size * 0.5, toColor(color), true});
    }

private:
    // Both axes get the same factor without a change of sign, so y keeps the direction it has in
    // the world.
    PhysicsPoint toPoint(const b2Vec2& v) const { return {v.x * scale_, v.y * scale_}; }

    void addPolygon(const b2Vec2* vertices, int32 count, const b2Color& color, bool solid) {
        PhysicsDebugDrawing::Polygon polygon;
        // Taken before the points are added: after a triangle, the next polygon starts at 3. An
        // index stays right when the vector grows and moves its storage, where a pointer would
        // not.
        polygon.firstPoint = static_cast<int>(drawing_.points.size());
        polygon.pointCount = count;
        polygon.color = toColor(color);
        polygon.solid = solid;
        for (int32 i = 0; i < count; ++i) {
            drawing_.points.push_back(toPoint(vertices[i]));
        }
        drawing_.polygons.push_back(polygon);
    }

    PhysicsDebugDrawing& drawing_;
    double scale_;
};

// Clamped first, since a value outside 0 to 1 would wrap round in a Uint8. 0.5 gives 127.5, which
// rounds to 128.
Uint8 channel(float value) { return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

std::unique_ptr<b2Draw> makePhysicsDebugCollector(PhysicsDebugDrawing& drawing, double unitsPerMetre) {
    return std::make_unique<DebugCollector>(drawing, unitsPerMetre);
}

void drawPhysicsDebug(SDL_Renderer* renderer, const PhysicsDebugDrawing& drawing, double pixelsPerUnit,
                      double offsetX, double offsetY) {
    if (renderer == nullptr) {
        return;
    }
    // Sets the colour for each line, as SDL keeps one draw colour per renderer. Shapes marked
    // solid are drawn as outlines too; the flag is not read here.
    auto line = [&](const PhysicsPoint& a, const PhysicsPoint& b, const DebugColor& color) {
        SDL_SetRenderDrawColor(renderer, channel(color.r), channel(color.g), channel(color.b), channel(color.a));
        SDL_RenderDrawLineF(renderer, static_cast<float>(offsetX + a.x * pixelsPerUnit),
                            static_cast<float>(offsetY + a.y * pixelsPerUnit),
                            static_cast<float>(offsetX + b.x * pixelsPerUnit),
                            static_cast<float>(offsetY + b.y * pixelsPerUnit));
    };
    for (const auto& polygon : drawing.polygons) {
        for (int i = 0; i < polygon.pointCount; ++i) {
            const auto& a = drawing.points[static_cast<size_t>(polygon.firstPoint + i)];
            // The remainder closes the outline: with 4 points, the last pass joins point 3 to
            // point 0. A polygon without points never gets here, so there is no division by zero.
            const auto& b = drawing.points[static_cast<size_t>(polygon.firstPoint + (i + 1) % polygon.pointCount)];
            line(a, b, polygon.color);
        }
    }
    constexpr int kCircleSegments = 20;
    for (const auto& circle : drawing.circles) {
        // Starts at angle 0 and goes round in 20 chords of 18 degrees; the last one ends on a full
        // turn, back at this point.
        PhysicsPoint previous{circle.centre.x + circle.radius, circle.centre.y};
        for (int i = 1; i <= kCircleSegments; ++i) {
            const double angle = 2.0 * std::numbers::pi * i / kCircleSegments;
            PhysicsPoint next{circle.centre.x + circle.radius * std::cos(angle),
                              circle.centre.y + circle.radius * std::sin(angle)};
            line(previous, next, circle.color);
            previous = next;
        }
    }
    // Drawn last, so that the radius line of a solid circle lies over the outlines.
    for (const auto& segment : drawing.segments) {
        line(segment.from, segment.to, segment.color);
    }
}

}  // namespace platform
