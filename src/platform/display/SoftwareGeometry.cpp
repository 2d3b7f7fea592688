// SoftwareGeometry: which textured triangles SDL's software renderer copies
// as rectangles, and the pieces the others are handed on in.
#include "platform/display/SoftwareGeometry.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

bool sameColour(const Vertex& a, const Vertex& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

bool insideTexture(const Vertex& v) { return v.u >= 0 && v.u <= 1 && v.v >= 0 && v.v <= 1; }

bool distinctCorners(const int* triangle) {
    return triangle[0] != triangle[1] && triangle[1] != triangle[2] && triangle[0] != triangle[2];
}

bool holds(const int* triangle, int index) {
    return triangle[0] == index || triangle[1] == index || triangle[2] == index;
}

// Two triangles sharing exactly two corners: the shared `a` and `b`, the
// first's own corner `c2` and the second's own `c`.
struct PairCorners {
    int a = -1, b = -1, c = -1, c2 = -1;
};

bool shareTwoCorners(const int* first, const int* second, PairCorners& corners) {
    if (!distinctCorners(first) || !distinctCorners(second)) return false;
    int shared = 0;
    for (int i = 0; i < 3; ++i) {
        if (!holds(second, first[i])) {
            corners.c2 = first[i];
        } else if (shared++ == 0) {
            corners.a = first[i];
        } else {
            corners.b = first[i];
        }
    }
    if (shared != 2) return false;
    for (int i = 0; i < 3; ++i) {
        if (!holds(first, second[i])) corners.c = second[i];
    }
    return true;
}

// Corner `c` closes the right angle of an upright rectangle over the diagonal a-b.
bool closesUprightRectangle(const Vertex& a, const Vertex& b, const Vertex& c) {
    return (a.x == c.x && b.y == c.y) || (a.y == c.y && b.x == c.x);
}

// Corners on one vertical edge share their u, on one horizontal edge their v.
bool textureUprightAlongEdges(const Vertex* const (&corners)[4]) {
    for (int i = 0; i < 4; ++i) {
        for (int j = i + 1; j < 4; ++j) {
            const Vertex& p = *corners[i];
            const Vertex& q = *corners[j];
            if (p.x == q.x && p.u != q.u) return false;
            if (p.y == q.y && p.v != q.v) return false;
        }
    }
    return true;
}

float sideOfBox(const Vertex& a, const Vertex& b, const Vertex& c) {
    const float width = std::max({a.x, b.x, c.x}) - std::min({a.x, b.x, c.x});
    const float height = std::max({a.y, b.y, c.y}) - std::min({a.y, b.y, c.y});
    return std::max(width, height);
}

std::uint8_t blendChannel(std::uint8_t a, std::uint8_t b, std::uint8_t c, float s, float t) {
    const float value = a + (static_cast<float>(b) - a) * s + (static_cast<float>(c) - a) * t;
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// The point a + s (b - a) + t (c - a), with its colour and texture coordinate.
// A point shared by two pieces comes from the same s and t, so it is the same.
Vertex pointOf(const Vertex& a, const Vertex& b, const Vertex& c, float s, float t) {
    auto along = [&](float Vertex::*field) { return a.*field + (b.*field - a.*field) * s + (c.*field - a.*field) * t; };
    return Vertex{along(&Vertex::x),
                  along(&Vertex::y),
                  blendChannel(a.r, b.r, c.r, s, t),
                  blendChannel(a.g, b.g, c.g, s, t),
                  blendChannel(a.b, b.b, c.b, s, t),
                  blendChannel(a.a, b.a, c.a, s, t),
                  along(&Vertex::u),
                  along(&Vertex::v)};
}

void appendPiece(const Vertex (&corners)[3], std::vector<Vertex>& outVertices, std::vector<int>& outIndices) {
    const int first = static_cast<int>(outVertices.size());
    outVertices.insert(outVertices.end(), corners, corners + 3);
    outIndices.insert(outIndices.end(), {first, first + 1, first + 2});
}

// Cuts triangle abc along lines parallel to its sides into n x n pieces, each
// a similar triangle 1/n of its size (rows of upright and inverted ones).
void appendInPieces(const Vertex& a, const Vertex& b, const Vertex& c, int n, std::vector<Vertex>& outVertices,
                    std::vector<int>& outIndices) {
    const float step = 1.0f / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; i + j < n; ++j) {
            const float s0 = static_cast<float>(i) * step, s1 = static_cast<float>(i + 1) * step;
            const float t0 = static_cast<float>(j) * step, t1 = static_cast<float>(j + 1) * step;
            appendPiece({pointOf(a, b, c, s0, t0), pointOf(a, b, c, s1, t0), pointOf(a, b, c, s0, t1)}, outVertices,
                        outIndices);
            if (i + j + 1 < n) {
                appendPiece({pointOf(a, b, c, s1, t0), pointOf(a, b, c, s1, t1), pointOf(a, b, c, s0, t1)},
                            outVertices, outIndices);
            }
        }
    }
}

void appendTriangle(const Vertex* vertices, const int* triangle, int base, std::vector<Vertex>& outVertices,
                    std::vector<int>& outIndices) {
    const Vertex& a = vertices[triangle[0]];
    const Vertex& b = vertices[triangle[1]];
    const Vertex& c = vertices[triangle[2]];
    const float side = sideOfBox(a, b, c);
    if (!(side > kSoftwarePieceSize)) {  // also a triangle with a NaN corner, which draws nothing
        outIndices.insert(outIndices.end(), {base + triangle[0], base + triangle[1], base + triangle[2]});
        return;
    }
    // A triangle many frames wide (an image zoomed far past the view) is cut
    // no finer than this, so its pieces stay few.
    constexpr float kMostPiecesASide = 64;
    const int pieces = static_cast<int>(std::min(std::ceil(side / kSoftwarePieceSize), kMostPiecesASide));
    appendInPieces(a, b, c, pieces, outVertices, outIndices);
}

}  // namespace

bool isSoftwareRectangle(const Vertex* vertices, const int* sixIndices) {
    PairCorners corners;
    if (!shareTwoCorners(sixIndices, sixIndices + 3, corners)) return false;
    const Vertex* const quad[4] = {&vertices[corners.a], &vertices[corners.b], &vertices[corners.c],
                                   &vertices[corners.c2]};
    const Vertex& a = *quad[0];
    const Vertex& b = *quad[1];
    if (!closesUprightRectangle(a, b, *quad[2]) || !closesUprightRectangle(a, b, *quad[3])) return false;
    for (const Vertex* corner : quad) {
        if (!sameColour(a, *corner) || !insideTexture(*corner)) return false;
    }
    return textureUprightAlongEdges(quad);
}

void appendForSoftwareRenderer(const Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                               std::vector<Vertex>& outVertices, std::vector<int>& outIndices) {
    const int base = static_cast<int>(outVertices.size());
    outVertices.insert(outVertices.end(), vertices, vertices + vertexCount);
    // Pairs are found as SDL's renderer walks them: a triangle that makes no
    // rectangle with the next is drawn alone, and the next pairs on.
    int at = 0;
    while (at + 2 < indexCount) {
        if (at + 5 < indexCount && isSoftwareRectangle(vertices, indices + at)) {
            for (int i = 0; i < 6; ++i) outIndices.push_back(base + indices[at + i]);
            at += 6;
            continue;
        }
        appendTriangle(vertices, indices + at, base, outVertices, outIndices);
        at += 3;
    }
}

}  // namespace platform
