// SoftwareGeometry: textured triangles made safe for SDL's software renderer.
// That renderer (headless frames, and a window's fallback without a GPU
// driver) draws two triangles that make an upright rectangle of one colour,
// with the texture upright too, as a rectangle copy; every other textured
// triangle goes to its triangle blitter, whose 32-bit texel interpolation
// overflows on large triangles (a 640 x 960 image turned a quarter over a
// 960 x 640 frame reads outside the texture). Such triangles are handed on in
// pieces no larger than kSoftwarePieceSize pixels a side, which is safe for
// any texture up to 8192 texels; upright rectangles stay whole.
#pragma once

#include <vector>

#include "platform/display/Renderer.h"

namespace platform {

inline constexpr float kSoftwarePieceSize = 256;

// Whether the two triangles of `sixIndices` are drawn by SDL's software
// renderer as one rectangle copy: they share two corners, make an upright
// rectangle in one colour, and their texture coordinates lie inside the
// texture, upright along the same edges (mirrored or not).
bool isSoftwareRectangle(const Vertex* vertices, const int* sixIndices);

// Appends the textured triangles `indices` of `vertices` to `outVertices`
// and `outIndices` as SDL's software renderer can draw them: rectangles and
// small triangles as they are, larger triangles in pieces, each piece with
// corners of its own so that no two pieces are taken for a rectangle.
void appendForSoftwareRenderer(const Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                               std::vector<Vertex>& outVertices, std::vector<int>& outIndices);

}  // namespace platform
