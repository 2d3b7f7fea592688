// SoftwareGeometry: which pairs of triangles SDL's software renderer copies
// as rectangles, and the pieces every other large textured triangle becomes.
#include "platform/display/SoftwareGeometry.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace platform {
namespace {

// Two triangles that share the diagonal from corner 0 to corner 2.
constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

Vertex corner(float x, float y, float u, float v, std::uint8_t alpha = 255) {
    return Vertex{x, y, 255, 255, 255, alpha, u, v};
}

// An image's quad as the display tree submits it: corners clockwise from its top left.
struct QuadCase {
    const char* name;
    Vertex corners[4];
    bool rectangle;
};

// Mirroring just swaps u, and the half transparent quad has the same alpha at its four corners, so
// both still count as rectangles. The repeating one fails because its u runs to 2, past the
// texture's edge. The piece test below takes "turned a quarter" by its index, 3, so keep that
// entry in place.
const QuadCase kQuads[] = {
    {"upright", {corner(0, 0, 0, 0), corner(960, 0, 1, 0), corner(960, 640, 1, 1), corner(0, 640, 0, 1)}, true},
    {"mirrored", {corner(0, 0, 1, 0), corner(960, 0, 0, 0), corner(960, 640, 0, 1), corner(0, 640, 1, 1)}, true},
    {"half transparent", {corner(0, 0, 0, 0, 128), corner(9, 0, 1, 0, 128), corner(9, 6, 1, 1, 128), corner(0, 6, 0, 1, 128)},
     true},
    {"turned a quarter", {corner(0, 640, 0, 0), corner(0, 0, 1, 0), corner(960, 0, 1, 1), corner(960, 640, 0, 1)}, false},
    {"turned a little", {corner(0, 0, 0, 0), corner(960, 1, 1, 0), corner(959, 641, 1, 1), corner(-1, 640, 0, 1)}, false},
    {"fading corner", {corner(0, 0, 0, 0), corner(960, 0, 1, 0), corner(960, 640, 1, 1, 10), corner(0, 640, 0, 1)}, false},
    {"repeating texture", {corner(0, 0, 0, 0), corner(960, 0, 2, 0), corner(960, 640, 2, 1), corner(0, 640, 0, 1)}, false},
};

TEST(SoftwareGeometry, OnlyUprightRectanglesOfOneColourInsideTheTextureGoWhole) {
    for (const QuadCase& quad : kQuads) {
        EXPECT_EQ(isSoftwareRectangle(quad.corners, kQuadIndices), quad.rectangle) << quad.name;
        std::vector<Vertex> vertices;
        std::vector<int> indices;
        appendForSoftwareRenderer(quad.corners, 4, kQuadIndices, 6, vertices, indices);
        // The output vectors start empty, so a rectangle's indices must come back exactly as
        // given, with no offset and no extra pieces.
        if (quad.rectangle) {
            EXPECT_EQ(indices, std::vector<int>(std::begin(kQuadIndices), std::end(kQuadIndices))) << quad.name;
        }
    }
}

// Half the cross product of two sides; the absolute value makes the winding order irrelevant.
double area(const Vertex& a, const Vertex& b, const Vertex& c) {
    return std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
}

TEST(SoftwareGeometry, LargeTrianglesGoInSmallPiecesWithTheirOwnCornersAndTheirTextureInPlace) {
    const QuadCase& turned = kQuads[3];
    // Starting with one vertex and one index checks that appended indices are shifted past what
    // the batch already holds. The checks below therefore skip index 0.
    std::vector<Vertex> vertices{corner(1, 1, 0, 0)};  // a batch's earlier vertex
    std::vector<int> indices{0};
    appendForSoftwareRenderer(turned.corners, 4, kQuadIndices, 6, vertices, indices);
    ASSERT_EQ((indices.size() - 1) % 3, 0u);
    double covered = 0;
    for (std::size_t i = 1; i < indices.size(); i += 3) {
        const Vertex& a = vertices[indices[i]];
        const Vertex& b = vertices[indices[i + 1]];
        const Vertex& c = vertices[indices[i + 2]];
        EXPECT_LE(std::max({a.x, b.x, c.x}) - std::min({a.x, b.x, c.x}), kSoftwarePieceSize);
        EXPECT_LE(std::max({a.y, b.y, c.y}) - std::min({a.y, b.y, c.y}), kSoftwarePieceSize);
        // Turned a quarter: u follows the frame's y upwards, v its x.
        for (const Vertex* p : {&a, &b, &c}) {
            // The corner at y 640 has u 0 and the one at y 0 has u 1, so a piece's corner at y 160
            // must have u 0.75. Likewise x 480 must give v 0.5. Wrong interpolation at a cut would
            // shift the picture there.
            EXPECT_NEAR(p->u, 1 - p->y / 640, 1e-5);
            EXPECT_NEAR(p->v, p->x / 960, 1e-5);
        }
        covered += area(a, b, c);
    }
    // The pieces' areas must add up to the whole quad, 614400, so a lone gap or overlap shows as a
    // difference.
    EXPECT_NEAR(covered, 960.0 * 640.0, 1);
    // Sorting brings equal indices together, so a single pass over neighbours finds a vertex used
    // twice.
    std::vector<int> sorted(indices.begin() + 1, indices.end());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end())
        << "no two pieces share a corner, so none are taken for a rectangle";

    // This triangle spans 190 units across and 240 down. The vectors are cleared first, so its
    // expected indices start at 0.
    const Vertex small[3] = {corner(10, 10, 0, 0), corner(200, 40, 1, 0), corner(60, 250, 1, 1)};
    const int triangle[3] = {0, 1, 2};
    vertices.clear();
    indices.clear();
    appendForSoftwareRenderer(small, 3, triangle, 3, vertices, indices);
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 2})) << "a small triangle goes as it is";
}

}  // namespace
}  // namespace platform
