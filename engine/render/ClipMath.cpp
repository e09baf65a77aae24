#include "engine/render/ClipMath.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// NaN is reported through `ok`; everything else is clamped before it is rounded, so the
// conversion to int is always defined.
int toPixel(double v, bool& ok) {
    if (std::isnan(v)) {
        ok = false;
        return 0;
    }
    v = std::clamp(v, -double(kClipLimit), double(kClipLimit));
    return static_cast<int>(std::lround(v));
}
}  // namespace

PixelRect clipToPixels(const Rect& design, float designHeight, float sx, float sy) {
    // Edges from the origin and size in double: a float sum of a huge origin and size would
    // already be infinite.
    const double minX = double(design.origin.x);
    const double minY = double(design.origin.y);
    const double maxX = minX + double(design.size.width);
    const double maxY = minY + double(design.size.height);
    bool ok = true;
    const int x0 = toPixel(minX * sx, ok);
    const int y0 = toPixel((double(designHeight) - maxY) * sy, ok);
    const int x1 = toPixel(maxX * sx, ok);
    const int y1 = toPixel((double(designHeight) - minY) * sy, ok);
    if (!ok) return PixelRect{};
    return PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

PixelRect intersectPixels(const PixelRect& a, const PixelRect& b) {
    if (a.w <= 0 || a.h <= 0 || b.w <= 0 || b.h <= 0) return PixelRect{};
    // Edges stay within +/- 2 * kClipLimit, well inside int.
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return PixelRect{};
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
