// Shapes: tessellation of rectangles, rounded rectangles, circles, polygons
// and lines into triangles, with colour, gradient and image fills.
#include "platform/display/Shapes.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Turns shapes into triangles in local units, transforms them by the world matrix and submits them
// through the draw context. Each draw() multiplies the parent's alpha by its own, takes its box
// from localBounds() and paints the fill before the stroke, so the stroke lies on top. Corner
// colours run top-left, top-right, bottom-right, bottom-left throughout, with y growing downwards.
// The outlines and the context's vertex and index lists are scratch storage, refilled at each use
// to avoid new allocations.
constexpr double kPi = 3.14159265358979323846;

// Segments for a quarter circle, one for every 2 pixels of radius, held between 4 and 48. A radius
// of 30 units at 2 pixels a unit is 60 pixels and gives 30 segments; a radius of 5 pixels would
// give 2 and gets 4.
int arcSegments(double radius, double pixelsPerUnit) {
    const double pixels = radius * pixelsPerUnit;
    return std::clamp(static_cast<int>(pixels / 2), 4, 48);
}

// Adds a quarter turn including both ends, so segments + 1 points. With y downwards, 0 degrees
// points right and 90 points down, and the points run clockwise on screen.
void addArc(std::vector<Point>& points, double cx, double cy, double radius, double fromDegrees, int segments) {
    for (int i = 0; i <= segments; ++i) {
        const double angle = (fromDegrees + 90.0 * i / segments) * kPi / 180.0;
        points.push_back(Point{cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
    }
}
}  // namespace

// Colour, gradient and image exclude each other: each of the three setters switches the other
// kinds off, so the last call decides the fill.
void Shape::setFillColor(Color color) {
    fillColor_ = color;
    hasGradient_ = false;
    imageFill_ = {};
}

void Shape::setFillGradient(const Gradient& gradient) {
    gradient_ = gradient;
    hasGradient_ = true;
    imageFill_ = {};
}

void Shape::setFillImage(ImageFill fill) {
    imageFill_ = std::move(fill);
    hasGradient_ = false;
    // White leaves the picture's own colours unchanged, since the fill colour becomes the vertex
    // colour of the image.
    fillColor_ = Color{1, 1, 1, 1};
}

// Spreads the fill over the four box corners; the triangles blend between them. `from` is where
// the gradient starts and `to` where its direction points, so "left" puts `to` on the two left
// corners, 0 and 3. An unknown direction is drawn as "down".
void Shape::cornerColors(float alpha, draw::Rgba8 (&corners)[4]) const {
    if (!hasGradient_) {
        const draw::Rgba8 color = draw::toRgba8(fillColor_, alpha);
        for (auto& corner : corners) corner = color;
        return;
    }
    const draw::Rgba8 from = draw::toRgba8(gradient_.from, alpha);
    const draw::Rgba8 to = draw::toRgba8(gradient_.to, alpha);
    const std::string& direction = gradient_.direction;
    if (direction == "up") {
        corners[0] = corners[1] = to, corners[2] = corners[3] = from;
    } else if (direction == "left") {
        corners[0] = corners[3] = to, corners[1] = corners[2] = from;
    } else if (direction == "right") {
        corners[0] = corners[3] = from, corners[1] = corners[2] = to;
    } else {  // "down"
        corners[0] = corners[1] = from, corners[2] = corners[3] = to;
    }
}

void Shape::fillBox(DrawContext& context, const Matrix& world, const Bounds& box, float alpha) const {
    draw::Rgba8 corners[4];
    cornerColors(alpha, corners);
    // Two opposite corners are enough to test: in each direction one of them holds `from` and the
    // other `to`.
    if (corners[0].a == 0 && corners[2].a == 0) return;
    const Bitmap* bitmap = imageFill_.bitmap.get();
    if (bitmap != nullptr && imageFill_.rotation != 0) {
        fillBoxTurned(context, world, box, corners);
        return;
    }
    if (bitmap == nullptr || !imageFill_.repeat) {
        draw::quad(context, world, box, bitmap, blendMode(), 0, 0, 1, 1, corners);
        return;
    }
    // Repeated image: one quad per tile, the last ones cut to the box.
    const double tileW = std::max(1.0, bitmap->width * imageFill_.scaleX);
    const double tileH = std::max(1.0, bitmap->height * imageFill_.scaleY);
    for (double top = box.yMin; top < box.yMax; top += tileH) {
        for (double left = box.xMin; left < box.xMax; left += tileW) {
            // With a box 250 wide and tiles of 100, the tiles start at 0, 100 and 200. The last is
            // 50 wide and shows the picture up to u = 0.5, so it is cut, not squeezed.
            const double right = std::min(left + tileW, box.xMax), bottom = std::min(top + tileH, box.yMax);
            draw::quad(context, world, Bounds::of(left, top, right, bottom), bitmap, blendMode(), 0, 0,
                       static_cast<float>((right - left) / tileW), static_cast<float>((bottom - top) / tileH),
                       corners);
        }
    }
}

namespace {

// A convex polygon of at most 8 points (a quad cut by four sides).
struct SmallPolygon {
    Point points[8];
    int count = 0;
};

// Keeps the part of `in` on the side of an axis line where keep(p) holds.
template <class Keep, class Cross>
SmallPolygon clipSide(const SmallPolygon& in, Keep keep, Cross cross) {
    // Walks the sides in order, keeping the corners that pass and adding a crossing point where a
    // side changes from kept to cut. cross() is called just for such sides, whose ends differ
    // along the tested axis, so its division is not by zero. An empty polygon stays empty.
    SmallPolygon out;
    for (int i = 0; i < in.count; ++i) {
        const Point& a = in.points[i];
        const Point& b = in.points[(i + 1) % in.count];
        if (keep(a)) out.points[out.count++] = a;
        if (keep(a) != keep(b)) out.points[out.count++] = cross(a, b);
    }
    return out;
}

// Cuts by left, right, top and bottom in turn. The crossing functions return the side's own
// coordinate instead of computing it, so cut corners lie exactly on the box and no gap opens
// there.
SmallPolygon clipToBox(SmallPolygon polygon, const Bounds& box) {
    auto atX = [](double x) {
        return [x](const Point& a, const Point& b) { return Point{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
    };
    auto atY = [](double y) {
        return [y](const Point& a, const Point& b) { return Point{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
    };
    polygon = clipSide(polygon, [&](const Point& p) { return p.x >= box.xMin; }, atX(box.xMin));
    polygon = clipSide(polygon, [&](const Point& p) { return p.x <= box.xMax; }, atX(box.xMax));
    polygon = clipSide(polygon, [&](const Point& p) { return p.y >= box.yMin; }, atY(box.yMin));
    return clipSide(polygon, [&](const Point& p) { return p.y <= box.yMax; }, atY(box.yMax));
}

// Blends along the top and bottom sides by fx, then between them by fy. Corners 0, 100, 200, 100
// at fx = fy = 0.5 give 50 above, 150 below and 100 as the result. Both fractions have to stay
// within 0 to 1 for the result to fit a byte.
std::uint8_t mixChannel(std::uint8_t tl, std::uint8_t tr, std::uint8_t br, std::uint8_t bl, double fx, double fy) {
    const double top = tl + (tr - tl) * fx, bottom = bl + (br - bl) * fx;
    return static_cast<std::uint8_t>(std::lround(top + (bottom - top) * fy));
}

}  // namespace

// The texture's own frame is turned about the box centre; its tiles (or the
// one stretched picture) are laid in that frame from the box's unturned
// top-left corner, and each is cut to the box.
void Shape::fillBoxTurned(DrawContext& context, const Matrix& world, const Bounds& box,
                          const draw::Rgba8 (&corners)[4]) const {
    // fillBox() comes here only with a bitmap, so it is not tested again. An empty box returns
    // before its width and height are used as divisors.
    const Bitmap* bitmap = imageFill_.bitmap.get();
    const double w = box.width(), h = box.height();
    if (w <= 0 || h <= 0) return;
    const double tileW = imageFill_.repeat ? std::max(1.0, bitmap->width * imageFill_.scaleX) : w;
    const double tileH = imageFill_.repeat ? std::max(1.0, bitmap->height * imageFill_.scaleY) : h;
    const double cx = (box.xMin + box.xMax) / 2, cy = (box.yMin + box.yMax) / 2;
    const double angle = imageFill_.rotation * kPi / 180, cosA = std::cos(angle), sinA = std::sin(angle);
    // toLocal() turns a point of the texture's frame into box coordinates and toFill() is its
    // inverse. At 90 degrees, a point 10 to the right of the centre is (0,-10) in the texture's
    // frame, and toLocal() takes that back to 10 on the right.
    auto toLocal = [&](double tx, double ty) { return Point{cx + cosA * tx - sinA * ty, cy + sinA * tx + cosA * ty}; };
    auto toFill = [&](const Point& p) {
        const double dx = p.x - cx, dy = p.y - cy;
        return Point{cosA * dx + sinA * dy, -sinA * dx + cosA * dy};
    };
    // The box corners seen in the texture's frame give the range the tile grid has to cover.
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (const Point& corner : {Point{box.xMin, box.yMin}, Point{box.xMax, box.yMin}, Point{box.xMax, box.yMax},
                                Point{box.xMin, box.yMax}}) {
        const Point t = toFill(corner);
        minX = std::min(minX, t.x), maxX = std::max(maxX, t.x), minY = std::min(minY, t.y), maxY = std::max(maxY, t.y);
    }
    const double originX = -w / 2, originY = -h / 2;
    context.vertices.clear();
    context.indices.clear();
    // For a 100 x 40 box turned by 90 degrees with 50 x 50 tiles, the range is x -20 to 20 and y
    // -50 to 50, with the grid origin at (-50,-20). Columns 0 and 1 and rows -1 to 1 are visited.
    // floor() matters for the first row: -30 / 50 is -0.6, which truncation would turn into 0,
    // leaving the start of the range bare.
    for (double row = std::floor((minY - originY) / tileH); originY + row * tileH < maxY; ++row) {
        for (double column = std::floor((minX - originX) / tileW); originX + column * tileW < maxX; ++column) {
            const double left = originX + column * tileW, top = originY + row * tileH;
            SmallPolygon tile;
            tile.count = 4;
            tile.points[0] = toLocal(left, top), tile.points[1] = toLocal(left + tileW, top);
            tile.points[2] = toLocal(left + tileW, top + tileH), tile.points[3] = toLocal(left, top + tileH);
            const SmallPolygon piece = clipToBox(tile, box);
            // Grid tiles near the corners of the range can miss the box; what is left of them has
            // no area to draw.
            if (piece.count < 3) continue;
            const int first = static_cast<int>(context.vertices.size());
            for (int i = 0; i < piece.count; ++i) {
                const Point& p = piece.points[i];
                // Texture coordinates are measured within the tile and stay between 0 and 1, so
                // the texture need not wrap. The colour comes from the position in the box, so it
                // runs on across tiles.
                const Point t = toFill(p);
                const double fx = (p.x - box.xMin) / w, fy = (p.y - box.yMin) / h;
                const Point at = world.apply(p.x, p.y);
                context.vertices.push_back(Vertex{
                    static_cast<float>(at.x), static_cast<float>(at.y),
                    mixChannel(corners[0].r, corners[1].r, corners[2].r, corners[3].r, fx, fy),
                    mixChannel(corners[0].g, corners[1].g, corners[2].g, corners[3].g, fx, fy),
                    mixChannel(corners[0].b, corners[1].b, corners[2].b, corners[3].b, fx, fy),
                    mixChannel(corners[0].a, corners[1].a, corners[2].a, corners[3].a, fx, fy),
                    static_cast<float>((t.x - left) / tileW), static_cast<float>((t.y - top) / tileH)});
            }
            // The piece is convex, so a fan from its first point covers it: 5 points make 3
            // triangles. Indices start at `first` because the tiles share one vertex list and go
            // out in a single draw.
            for (int i = 1; i + 1 < piece.count; ++i) context.indices.insert(context.indices.end(), {first, first + i, first + i + 1});
        }
    }
    if (context.indices.empty()) return;
    context.renderer.drawTriangles(bitmap, blendMode(), context.vertices.data(), static_cast<int>(context.vertices.size()),
                                   context.indices.data(), static_cast<int>(context.indices.size()));
}

void Rect::draw(DrawContext& context, const Matrix& world, float parentAlpha) const {
    const float alpha = parentAlpha * static_cast<float>(this->alpha());
    const Bounds box = localBounds();
    fillBox(context, world, box, alpha);
    if (strokeWidth_ > 0 && strokeColor_.a > 0) {
        // The outline is listed without repeating its first point; the `true` passed to stroke()
        // closes it.
        outline_.assign({{box.xMin, box.yMin}, {box.xMax, box.yMin}, {box.xMax, box.yMax}, {box.xMin, box.yMax}});
        draw::stroke(context, world, outline_, true, strokeWidth_, blendMode(), draw::toRgba8(strokeColor_, alpha));
    }
}

void RoundedRect::draw(DrawContext& context, const Matrix& world, float parentAlpha) const {
    const float alpha = parentAlpha * static_cast<float>(this->alpha());
    const Bounds box = localBounds();
    // A radius over half the shorter side would make the corner arcs overlap: a 100 x 20 box with
    // radius 30 is drawn with 10.
    const double radius = std::clamp(radius_, 0.0, std::min(width_, height_) / 2);
    const int segments = arcSegments(radius, context.pixelsPerUnit);
    outline_.clear();
    // The arcs go bottom-right, bottom-left, top-left, top-right, each beginning where the
    // straight side from the previous one ends. The outline is therefore convex and in order, as
    // the fan and the stroke below need it. With radius 0 the points of an arc coincide at the
    // corner.
    addArc(outline_, box.xMax - radius, box.yMax - radius, radius, 0, segments);
    addArc(outline_, box.xMin + radius, box.yMax - radius, radius, 90, segments);
    addArc(outline_, box.xMin + radius, box.yMin + radius, radius, 180, segments);
    addArc(outline_, box.xMax - radius, box.yMin + radius, radius, 270, segments);
    // The gradient is tested as well because it leaves fillColor_ as it was, which may be
    // transparent.
    if (fillColor_.a > 0 || hasGradient_) {
        draw::Rgba8 corners[4];
        cornerColors(alpha, corners);
        if (hasGradient_) {
            // Per-vertex blend of the gradient across the box.
            context.vertices.clear();
            context.indices.clear();
            for (const Point& p : outline_) {
                // A box without width or height would divide by zero; its points take the left or
                // top colour instead.
                const double fx = box.width() > 0 ? (p.x - box.xMin) / box.width() : 0;
                const double fy = box.height() > 0 ? (p.y - box.yMin) / box.height() : 0;
                auto mix = [&](std::uint8_t tl, std::uint8_t tr, std::uint8_t br, std::uint8_t bl) {
                    const double top = tl + (tr - tl) * fx, bottom = bl + (br - bl) * fx;
                    return static_cast<std::uint8_t>(std::lround(top + (bottom - top) * fy));
                };
                const Point w = world.apply(p.x, p.y);
                context.vertices.push_back(Vertex{
                    static_cast<float>(w.x), static_cast<float>(w.y),
                    mix(corners[0].r, corners[1].r, corners[2].r, corners[3].r),
                    mix(corners[0].g, corners[1].g, corners[2].g, corners[3].g),
                    mix(corners[0].b, corners[1].b, corners[2].b, corners[3].b),
                    mix(corners[0].a, corners[1].a, corners[2].a, corners[3].a), 0, 0});
            }
            // With 4 segments an arc, the outline has 20 points and the fan 18 triangles, all
            // sharing point 0.
            for (int i = 1; i + 1 < static_cast<int>(outline_.size()); ++i) {
                context.indices.insert(context.indices.end(), {0, i, i + 1});
            }
            context.renderer.drawTriangles(nullptr, blendMode(), context.vertices.data(),
                                           static_cast<int>(context.vertices.size()), context.indices.data(),
                                           static_cast<int>(context.indices.size()));
        } else {
            draw::fan(context, world, outline_, blendMode(), corners[0]);
        }
    }
    if (strokeWidth_ > 0 && strokeColor_.a > 0) {
        draw::stroke(context, world, outline_, true, strokeWidth_, blendMode(), draw::toRgba8(strokeColor_, alpha));
    }
}

// Measures from the centre of the placed box. A point exactly on the rim is inside, and the
// stroke's width does not enlarge the area.
bool Circle::containsLocalPoint(double localX, double localY) const {
    const Bounds box = localBounds();
    const double cx = (box.xMin + box.xMax) / 2, cy = (box.yMin + box.yMax) / 2;
    return std::hypot(localX - cx, localY - cy) <= radius_;
}

std::optional<double> Circle::readProperty(Property property) const {
    if (property == Property::Radius) return radius_;
    return Shape::readProperty(property);
}

bool Circle::writeProperty(Property property, double value) {
    if (property == Property::Radius) {
        // Goes through setRadius() instead of assigning the field, so a property write does the
        // same as a direct call. Other properties are passed on to Shape.
        setRadius(value);
        return true;
    }
    return Shape::writeProperty(property, value);
}

void Circle::draw(DrawContext& context, const Matrix& world, float parentAlpha) const {
    const float alpha = parentAlpha * static_cast<float>(this->alpha());
    const Bounds box = localBounds();
    const double cx = (box.xMin + box.xMax) / 2, cy = (box.yMin + box.yMax) / 2;
    const int segments = arcSegments(radius_, context.pixelsPerUnit) * 4;
    outline_.clear();
    // Stops before i reaches `segments`, as the full turn would repeat the first point; the closed
    // stroke joins the ends. The count is a multiple of 4, so points fall on the rightmost,
    // lowest, leftmost and topmost places and the outline fills its box.
    for (int i = 0; i < segments; ++i) {
        const double angle = 2 * kPi * i / segments;
        outline_.push_back(Point{cx + radius_ * std::cos(angle), cy + radius_ * std::sin(angle)});
    }
    if (fillColor_.a > 0) draw::fan(context, world, outline_, blendMode(), draw::toRgba8(fillColor_, alpha));
    if (strokeWidth_ > 0 && strokeColor_.a > 0) {
        draw::stroke(context, world, outline_, true, strokeWidth_, blendMode(), draw::toRgba8(strokeColor_, alpha));
    }
}

namespace {

// Twice the signed area of triangle o, a, b: positive when the path turns from +x towards +y, zero
// when the points are in line. For (0,0), (1,0), (0,1) it is 1.
double cross(const Point& o, const Point& a, const Point& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Triangles of a simple polygon by ear clipping (any winding).
std::vector<int> earClip(const std::vector<Point>& points) {
    std::vector<int> result;
    const int count = static_cast<int>(points.size());
    if (count < 3) return result;
    double area = 0;
    for (int i = 0; i < count; ++i) area += cross(Point{}, points[i], points[(i + 1) % count]);
    // The sign of the summed area tells the winding. Multiplying later cross products by it makes
    // a convex corner positive for either direction.
    const double orientation = area >= 0 ? 1 : -1;
    std::vector<int> remaining(count);
    for (int i = 0; i < count; ++i) remaining[i] = i;
    int guard = 0;
    // Each pass cuts off one corner or leaves the loop. A polygon of n points ends as n - 2
    // triangles, counting the fan after the loop. For a square, corner 0 goes first as {3,0,1},
    // and the remaining 1, 2, 3 form the second triangle.
    while (remaining.size() > 3 && guard++ < count * count) {
        const int n = static_cast<int>(remaining.size());
        bool clipped = false;
        for (int i = 0; i < n; ++i) {
            const int prev = remaining[(i + n - 1) % n], here = remaining[i], next = remaining[(i + 1) % n];
            // Corners in line with their neighbours are passed over too, as cutting them would
            // give a triangle without area.
            if (cross(points[prev], points[here], points[next]) * orientation <= 0) continue;  // reflex corner
            bool empty = true;
            // A corner may be cut off only when no other remaining point lies in its triangle.
            // Points on the triangle's border count as inside because of >=.
            for (int other : remaining) {
                if (other == prev || other == here || other == next) continue;
                const Point& p = points[other];
                if (cross(points[prev], points[here], p) * orientation >= 0 &&
                    cross(points[here], points[next], p) * orientation >= 0 &&
                    cross(points[next], points[prev], p) * orientation >= 0) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            result.insert(result.end(), {prev, here, next});
            // The erase shifts the positions that i refers to, so the search leaves the loop and
            // starts again from the first corner.
            remaining.erase(remaining.begin() + i);
            clipped = true;
            break;
        }
        if (!clipped) break;  // not a simple polygon: fan the rest
    }
    for (size_t i = 1; i + 1 < remaining.size(); ++i) result.insert(result.end(), {remaining[0], remaining[i], remaining[i + 1]});
    return result;
}

}  // namespace

// Stores the points relative to the middle of their box, so moving the shape needs no new
// triangulation. The triangle indices refer to positions in centred_, whose order must not change
// afterwards.
Polygon::Polygon(std::vector<Point> vertices) {
    for (const Point& p : vertices) box_.add(p.x, p.y);
    const double cx = (box_.xMin + box_.xMax) / 2, cy = (box_.yMin + box_.yMax) / 2;
    for (const Point& p : vertices) centred_.push_back(Point{p.x - cx, p.y - cy});
    triangles_ = earClip(centred_);
}

bool Polygon::containsLocalPoint(double localX, double localY) const {
    // Even-odd rule on the placed outline.
    const Bounds box = localBounds();
    const double dx = (box.xMin + box.xMax) / 2, dy = (box.yMin + box.yMax) / 2;
    bool inside = false;
    // Counts the outline sides crossed by a ray going right from the point; an odd number means
    // inside. j trails i by one and starts at the last point, which closes the outline. Without
    // points the loop does not run and the answer is false.
    for (size_t i = 0, j = centred_.size() - 1; i < centred_.size(); j = i++) {
        const double xi = centred_[i].x + dx, yi = centred_[i].y + dy;
        const double xj = centred_[j].x + dx, yj = centred_[j].y + dy;
        // Comparing with > at both ends counts a corner shared by two sides once, and excludes
        // level sides, so yj - yi is not zero in the division.
        if ((yi > localY) != (yj > localY) && localX < (xj - xi) * (localY - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

void Polygon::draw(DrawContext& context, const Matrix& world, float parentAlpha) const {
    const float alpha = parentAlpha * static_cast<float>(this->alpha());
    const Bounds box = localBounds();
    const double dx = (box.xMin + box.xMax) / 2, dy = (box.yMin + box.yMax) / 2;
    // Moves the points to the current box centre. placed_ keeps the order of centred_, so
    // triangles_ serves as the index list unchanged.
    placed_.clear();
    for (const Point& p : centred_) placed_.push_back(Point{p.x + dx, p.y + dy});
    if (fillColor_.a > 0 && !triangles_.empty()) {
        const draw::Rgba8 color = draw::toRgba8(fillColor_, alpha);
        context.vertices.clear();
        for (const Point& p : placed_) {
            const Point w = world.apply(p.x, p.y);
            context.vertices.push_back(
                Vertex{static_cast<float>(w.x), static_cast<float>(w.y), color.r, color.g, color.b, color.a, 0, 0});
        }
        context.renderer.drawTriangles(nullptr, blendMode(), context.vertices.data(),
                                       static_cast<int>(context.vertices.size()), triangles_.data(),
                                       static_cast<int>(triangles_.size()));
    }
    if (strokeWidth_ > 0 && strokeColor_.a > 0) {
        draw::stroke(context, world, placed_, true, strokeWidth_, blendMode(), draw::toRgba8(strokeColor_, alpha));
    }
}

// A line is visible from the start, with a white stroke one unit wide. Its points are used as
// given, not centred as in Polygon.
Line::Line(std::vector<Point> points) : points_(std::move(points)) {
    strokeWidth_ = 1;
    strokeColor_ = Color{1, 1, 1, 1};
}

void Line::append(Point point) { points_.push_back(point); }

// Recomputed from the points at each call, so append() needs no update of a stored box. The
// stroke's width is not included.
Bounds Line::localBounds() const {
    Bounds box;
    for (const Point& p : points_) box.add(p.x, p.y);
    return box;
}

void Line::draw(DrawContext& context, const Matrix& world, float parentAlpha) const {
    const float alpha = parentAlpha * static_cast<float>(this->alpha());
    // The `false` leaves the path open: the last point is not joined to the first.
    draw::stroke(context, world, points_, false, strokeWidth_, blendMode(), draw::toRgba8(strokeColor_, alpha));
}

}  // namespace platform
