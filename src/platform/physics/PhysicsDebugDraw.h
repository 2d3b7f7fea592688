// PhysicsDebugDraw: the bodies' and joints' outlines of the "hybrid" and
// "debug" draw modes, kept as plain data in content units so that any
// renderer can draw them; plus a small SDL drawer of that data.
#pragma once

#include <memory>
#include <vector>

#include "platform/physics/PhysicsTypes.h"

class b2Draw;
struct SDL_Renderer;

namespace platform {

struct DebugColor {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;
};

struct PhysicsDebugDrawing {
    struct Polygon {
        int firstPoint = 0;  // into `points`
        int pointCount = 0;
        DebugColor color;
        bool solid = false;
    };
    struct Circle {
        PhysicsPoint centre;
        double radius = 0;
        DebugColor color;
        bool solid = false;
    };
    struct Segment {
        PhysicsPoint from;
        PhysicsPoint to;
        DebugColor color;
    };

    std::vector<PhysicsPoint> points;
    std::vector<Polygon> polygons;
    std::vector<Circle> circles;
    std::vector<Segment> segments;

    // Keeps the capacity, so redrawing each frame allocates nothing.
    void clear();
    bool empty() const { return polygons.empty() && circles.empty() && segments.empty(); }
};

// A Box2D drawing callback filling `drawing`, converting metres to content units.
std::unique_ptr<b2Draw> makePhysicsDebugCollector(PhysicsDebugDrawing& drawing, double unitsPerMetre);

// Draws the outlines with SDL lines; content point (x, y) lands on pixel
// (offsetX + x * pixelsPerUnit, offsetY + y * pixelsPerUnit).
void drawPhysicsDebug(SDL_Renderer* renderer, const PhysicsDebugDrawing& drawing, double pixelsPerUnit,
                      double offsetX = 0, double offsetY = 0);

}  // namespace platform
