/*
 * Works out which parts of a picture can show, and cuts a quad down to them. One step marks the
 * grid cells near texels with some alpha and joins the marked cells into rectangles. The other
 * checks that a quad is a plain upright rectangle, clips those rectangles to the part of the
 * picture it draws, and appends one piece for each that reaches the screen. The region passes
 * between them as plain data, so one computed for a picture can serve many quads.
 */
#include "engine/render/VisibleRegion.h"

#include <algorithm>
#include <map>
#include <utility>

namespace engine {

namespace {

// Texels around a visible one that still count as visible: linear filtering reads one texel
// beyond the sample, and one more absorbs rounding in the interpolated coordinates.
constexpr int kGrow = 2;

}  // namespace

VisibleRegion VisibleRegion::of(const std::uint8_t* rgba, int width, int height, int cell) {
    VisibleRegion region;
    region.width = width;
    region.height = height;
    // Bad input gives no rectangles and coverage 0, not the default of 1.
    if (!rgba || width <= 0 || height <= 0 || cell <= 0) {
        region.coverage = 0;
        return region;
    }
    // Rounded up so that a part cell at the right or bottom counts: 100 texels in cells of 16 give
    // 115 / 16 = 7 columns, the last 4 texels wide.
    const int cols = (width + cell - 1) / cell, rows = (height + cell - 1) / cell;
    std::vector<std::uint8_t> used(std::size_t(cols) * rows, 0);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = rgba + std::size_t(y) * width * 4;
        // Clamped before dividing, so no cell index leaves the grid. With cells of 16, row 15
        // reaches rows 13 to 17 and so marks cell rows 0 and 1.
        const int cy0 = std::max(0, y - kGrow) / cell;
        const int cy1 = std::min(height - 1, y + kGrow) / cell;
        for (int x = 0; x < width; ++x) {
            if (row[x * 4 + 3] == 0) continue;
            const int cx0 = std::max(0, x - kGrow) / cell;
            const int cx1 = std::min(width - 1, x + kGrow) / cell;
            for (int cy = cy0; cy <= cy1; ++cy)
                for (int cx = cx0; cx <= cx1; ++cx) used[std::size_t(cy) * cols + cx] = 1;
        }
    }
    // Runs of used cells along each row; a run exactly below an open one of the same columns
    // extends it downwards.
    std::map<std::pair<int, int>, std::size_t> open, next;  // (x, w) -> index in rects
    double area = 0;
    for (int cy = 0; cy < rows; ++cy) {
        const int y = cy * cell, h = std::min(height, y + cell) - y;
        next.clear();
        for (int cx = 0; cx < cols;) {
            if (!used[std::size_t(cy) * cols + cx]) {
                ++cx;
                continue;
            }
            int end = cx;
            while (end < cols && used[std::size_t(cy) * cols + end]) ++end;
            const int x = cx * cell, w = std::min(width, end * cell) - x;
            const auto key = std::make_pair(x, w);
            auto above = open.find(key);
            if (above != open.end()) {
                // The rectangle is reached by index because `push_back` can move the vector's
                // storage.
                region.rects[above->second].h += h;
                next.emplace(key, above->second);
            } else {
                next.emplace(key, region.rects.size());
                region.rects.push_back(TexelRect{x, y, w, h});
            }
            area += double(w) * h;
            cx = end;
        }
        // Only this row's runs stay open, so a rectangle with a gap below it is not extended by a
        // later row.
        std::swap(open, next);
    }
    region.coverage = float(area / (double(width) * height));
    return region;
}

bool splitQuadByRegion(const Vertex* q, const std::uint16_t* indices, const VisibleRegion& region,
                       const Rect& screen, std::vector<Vertex>& outVertices,
                       std::vector<std::uint16_t>& outIndices) {
    if (region.width <= 0 || region.height <= 0) return false;
    // Two triangles of three distinct corners each, sharing a diagonal.
    int shared = 0, seen = 0;
    // Corner numbers above 3 are refused first, which also keeps the shifts below within four
    // bits.
    for (int t = 0; t < 2; ++t) {
        const std::uint16_t* tri = indices + 3 * t;
        for (int k = 0; k < 3; ++k) {
            if (tri[k] > 3) return false;
            for (int j = 0; j < k; ++j)
                if (tri[j] == tri[k]) return false;
        }
    }
    // One bit per corner: for 0 1 2 0 2 3, `shared` ends as binary 0101 and `seen` as 1111. Two
    // triples of distinct corners that together cover four have exactly two in common.
    for (int k = 0; k < 3; ++k) {
        seen |= 1 << indices[k];
        for (int j = 3; j < 6; ++j)
            if (indices[j] == indices[k]) shared |= 1 << indices[k];
    }
    for (int j = 3; j < 6; ++j) seen |= 1 << indices[j];
    if (seen != 0xF) return false;
    // The rectangle's sides, and which texture coordinate belongs to each.
    const float xa = std::min({q[0].x, q[1].x, q[2].x, q[3].x});
    const float xb = std::max({q[0].x, q[1].x, q[2].x, q[3].x});
    const float ya = std::min({q[0].y, q[1].y, q[2].y, q[3].y});
    const float yb = std::max({q[0].y, q[1].y, q[2].y, q[3].y});
    if (!(xa < xb) || !(ya < yb)) return false;  // NaN too
    int corners = 0;
    float ua = -1, ub = -1, va = -1, vb = -1;
    for (int i = 0; i < 4; ++i) {
        const Vertex& v = q[i];
        // Exact comparison works because the sides were copied from these same corners; a rotated
        // quad fails here.
        const bool left = v.x == xa, right = v.x == xb, low = v.y == ya, high = v.y == yb;
        if ((!left && !right) || (!low && !high)) return false;
        // Written so that NaN fails. It also keeps -1 free to mean a side with no coordinate yet.
        if (!(v.u >= 0 && v.u <= 1 && v.v >= 0 && v.v <= 1)) return false;
        float& u = left ? ua : ub;
        float& w = low ? va : vb;
        if ((u >= 0 && u != v.u) || (w >= 0 && w != v.v)) return false;
        u = v.u;
        w = v.v;
        // Left low sets 1, right low 2, left high 4 and right high 8, so two vertices on one
        // corner leave a bit unset.
        corners |= 1 << ((left ? 0 : 1) | (low ? 0 : 2));
        const Rgba& c = v.color;
        const Rgba& c0 = q[0].color;
        if (c.r != c0.r || c.g != c0.g || c.b != c0.b || c.a != c0.a) return false;
    }
    // Equal coordinates on opposite sides would make the functions below divide by zero.
    if (corners != 0xF || ua == ub || va == vb) return false;
    // The shared pair is a diagonal: opposite corners differ in both x and y.
    int a = -1, b = -1;
    for (int i = 0; i < 4; ++i) {
        if (!(shared & (1 << i))) continue;
        (a < 0 ? a : b) = i;
    }
    if (a < 0 || b < 0 || q[a].x == q[b].x || q[a].y == q[b].y) return false;

    // Texel coordinate -> design coordinate along each side; the quad's own edges are kept
    // as they were given.
    const float tw = float(region.width), th = float(region.height);
    const float tuMin = std::min(ua, ub) * tw, tuMax = std::max(ua, ub) * tw;
    const float tvMin = std::min(va, vb) * th, tvMax = std::max(va, vb) * th;
    // Linear between the sides: with ua 0, ub 0.5, xa 100, xb 132 and 64 texels across, texel 16
    // gives 100 + 0.25 / 0.5 * 32 = 116. The equality tests do hit at the quad's edges, because
    // `tuMin` and `tuMax` are the same products.
    auto xAt = [&](float t) {
        if (t == ua * tw) return xa;
        if (t == ub * tw) return xb;
        return xa + (t / tw - ua) / (ub - ua) * (xb - xa);
    };
    auto yAt = [&](float t) {
        if (t == va * th) return ya;
        if (t == vb * th) return yb;
        return ya + (t / th - va) / (vb - va) * (yb - ya);
    };
    auto uAt = [&](float t) { return t == ua * tw ? ua : t == ub * tw ? ub : t / tw; };
    auto vAt = [&](float t) { return t == va * th ? va : t == vb * th ? vb : t / th; };
    const Rgba colour = q[0].color;
    for (const TexelRect& r : region.rects) {
        // A rectangle from 16 to 48 on a quad showing texels 32 to 64 becomes 32 to 48.
        const float t0 = std::max(float(r.x), tuMin), t1 = std::min(float(r.x + r.w), tuMax);
        const float s0 = std::max(float(r.y), tvMin), s1 = std::min(float(r.y + r.h), tvMax);
        if (!(t0 < t1) || !(s0 < s1)) continue;
        const float x0 = xAt(t0), x1 = xAt(t1), y0 = yAt(s0), y1 = yAt(s1);
        // A flipped quad can have x0 above x1 or y0 above y1, hence the min and max.
        if (std::max(x0, x1) <= screen.minX() || std::min(x0, x1) >= screen.maxX() ||
            std::max(y0, y1) <= screen.minY() || std::min(y0, y1) >= screen.maxY())
            continue;
        // Taken before the pushes, so it is the index of the piece's first corner: base 8 gives 8
        // 9 10 8 10 11.
        const auto base = static_cast<std::uint16_t>(outVertices.size());
        const float u0 = uAt(t0), u1 = uAt(t1), v0 = vAt(s0), v1 = vAt(s1);
        outVertices.push_back(Vertex{x0, y0, u0, v0, colour});
        outVertices.push_back(Vertex{x1, y0, u1, v0, colour});
        outVertices.push_back(Vertex{x1, y1, u1, v1, colour});
        outVertices.push_back(Vertex{x0, y1, u0, v1, colour});
        for (int k : {0, 1, 2, 0, 2, 3}) outIndices.push_back(static_cast<std::uint16_t>(base + k));
    }
    return true;
}

}  // namespace engine
