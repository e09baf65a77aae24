#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

// A rectangle of a picture's texels (x right, y down from the top row).
struct TexelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const TexelRect& o) const {
        return x == o.x && y == o.y && w == o.w && h == o.h;
    }
};

// The parts of a picture that can show: rectangles of `cell` x `cell` texels, merged along
// rows and then down columns, covering every texel whose alpha is not 0 grown by two texels
// (linear filtering reads the texels next to a sample; the second is for rounding at the
// edges). Outside them the picture is transparent however it is filtered, so drawing it
// there changes no pixel in either blend mode: a mostly transparent full-screen layer (snow,
// embers, a vignette) need only be filled where it shows.
struct VisibleRegion {
    std::vector<TexelRect> rects;
    int width = 0, height = 0;
    // The share of the picture's texels the rectangles hold (0 to 1).
    float coverage = 1;

    static VisibleRegion of(const std::uint8_t* rgba, int width, int height, int cell = 16);
};

// Replaces a quad drawing (part of) the picture by the pieces of it over the region's
// rectangles that fall on the screen (`screen`, design units): the same pixels as the whole
// quad, fewer of them filled. Only a plain quad qualifies: four corners forming a rectangle
// with axis-parallel sides, texture coordinates within [0, 1] varying along its sides (flips
// allowed), one colour, two triangles covering it. Shared edges are computed from the same
// texel coordinates, so the pieces tile without gaps or overlaps. Appends the pieces to
// `outVertices` and `outIndices` (indices into `outVertices`, which must stay under 65,536
// vertices) and returns true when it split the quad (none may be left: the quad shows
// nothing on screen); returns false, appending nothing, for anything else.
bool splitQuadByRegion(const Vertex* quad, const std::uint16_t* indices,
                       const VisibleRegion& region, const Rect& screen,
                       std::vector<Vertex>& outVertices, std::vector<std::uint16_t>& outIndices);

}  // namespace engine
