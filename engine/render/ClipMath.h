#pragma once

#include "engine/math/Geometry.h"

namespace engine {

// A clip rectangle in whole output pixels, y down.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PixelRect& o) const {
        return x == o.x && y == o.y && w == o.w && h == o.h;
    }
};

// The whole output pixels a design rectangle (y up, origin bottom-left, `designHeight` tall)
// covers at output scale `sx` x `sy`. Computed in double and clamped to +/- kClipLimit
// pixels, so a rectangle of any size, even an infinite one, gives a sound rectangle without
// integer overflow; a NaN edge gives an empty rectangle (nothing is drawn).
PixelRect clipToPixels(const Rect& design, float designHeight, float sx, float sy);

// Far outside any screen, and small enough that the difference of two edges fits an int.
constexpr int kClipLimit = 1 << 24;

// The overlap of two pixel rectangles; empty (w = h = 0) when they do not meet.
PixelRect intersectPixels(const PixelRect& a, const PixelRect& b);

}  // namespace engine
