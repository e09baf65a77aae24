/*
 * Measures how many output pixels a stream of draws would fill, without drawing anything. Each
 * draw call has its triangles cut to the design area and the innermost clip, and their summed area
 * is scaled to output pixels. The sum goes to a layer found by the picture's path, as opaque or
 * blended for the whole call. Layers add up over calls until reset(), so a figure for one frame
 * needs a reset between frames. The clip stack is shared by the draws that follow a push.
 */
#include "engine/render/FillMeter.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"

namespace engine {

namespace {

// One side of a box: keeps the part of a convex polygon on the inner side.
template <typename Inside, typename Cross>
std::size_t clipEdge(const Vec2* in, std::size_t n, Vec2* out, Inside inside, Cross cross) {
    // Walks the edges p to q in order: a corner on the inner side is kept, and an edge that
    // changes side adds its crossing point. Since cross runs only for such edges, its two ends
    // differ on the clipped axis and the division has a nonzero divisor.
    std::size_t m = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2& p = in[i];
        const Vec2& q = in[(i + 1) % n];
        const bool pIn = inside(p), qIn = inside(q);
        if (pIn) out[m++] = p;
        if (pIn != qIn) out[m++] = cross(p, q);
    }
    return m;
}

}  // namespace

double clippedTriangleArea(const Vec2& a, const Vec2& b, const Vec2& c, const Rect& box) {
    if (box.size.width <= 0 || box.size.height <= 0) return 0;
    // A triangle clipped by four sides has at most seven corners.
    Vec2 p[8] = {a, b, c}, q[8];
    // For the triangle (0,0), (4,0), (0,4) and a box from 0 to 2 both ways, the cut at x1 leaves
    // (0,0), (2,0), (2,2), (0,4) and the cut at y1 leaves the 2 x 2 square, area 4.
    std::size_t n = 3;
    const float x0 = box.minX(), x1 = box.maxX(), y0 = box.minY(), y1 = box.maxY();
    auto atX = [](float x) {
        return [x](const Vec2& from, const Vec2& to) {
            const float t = (x - from.x) / (to.x - from.x);
            return Vec2(x, from.y + t * (to.y - from.y));
        };
    };
    auto atY = [](float y) {
        return [y](const Vec2& from, const Vec2& to) {
            const float t = (y - from.y) / (to.y - from.y);
            return Vec2(from.x + t * (to.x - from.x), y);
        };
    };
    // The passes swap p and q as input and output; with four of them the result ends up in p,
    // which the sum below reads.
    n = clipEdge(
        p, n, q, [x0](const Vec2& v) { return v.x >= x0; }, atX(x0));
    n = clipEdge(
        q, n, p, [x1](const Vec2& v) { return v.x <= x1; }, atX(x1));
    n = clipEdge(
        p, n, q, [y0](const Vec2& v) { return v.y >= y0; }, atY(y0));
    n = clipEdge(
        q, n, p, [y1](const Vec2& v) { return v.y <= y1; }, atY(y1));
    // Shoelace sum, twice the signed area. The sign depends on the winding, so it is dropped at
    // the end, and repeated corners add nothing.
    double twice = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2& u = p[i];
        const Vec2& v = p[(i + 1) % n];
        twice += double(u.x) * v.y - double(v.x) * u.y;
    }
    return std::fabs(twice) / 2;
}

FillMeter::FillMeter(Size design, int width, int height)
    : design_(design), width_(width), height_(height) {}

bool FillMeter::isOpaquePicture(const Texture& texture) {
    const auto& px = texture.getPixels();
    // Without this check a texture that holds no pixels would pass the loop and count as opaque.
    if (px.empty()) return false;
    for (std::size_t i = 3; i < px.size(); i += 4)
        if (px[i] != 255) return false;
    return true;
}

// Scans a picture once for each texture id and keeps the answer, as drawTriangles asks on every
// normal-blend call. Untextured triangles count as opaque here, leaving the vertex alpha to
// decide.
bool FillMeter::opaque(const Texture* texture) {
    if (!texture) return true;
    auto it = opaque_.find(texture->getId());
    if (it == opaque_.end())
        it = opaque_.emplace(texture->getId(), isOpaquePicture(*texture)).first;
    return it->second;
}

void FillMeter::drawTriangles(const Texture* texture, const Vertex* v, std::size_t vertexCount,
                              const std::uint16_t* indices, std::size_t indexCount,
                              BlendMode blend) {
    Rect box(0, 0, design_.width, design_.height);
    if (!clips_.empty()) {
        // Only the top clip is needed, because pushClip stores each one already cut by those below
        // it.
        const Rect& c = clips_.back();
        const float x0 = std::max(box.minX(), c.minX()), y0 = std::max(box.minY(), c.minY());
        const float x1 = std::min(box.maxX(), c.maxX()), y1 = std::min(box.maxY(), c.maxY());
        box = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    bool solid = blend == BlendMode::Normal && opaque(texture);
    // A single vertex below alpha 255 makes the whole call blended, even if no index uses it.
    for (std::size_t i = 0; i < vertexCount && solid; ++i) solid = v[i].color.a == 255;
    double area = 0;
    std::size_t triangles = 0;
    for (std::size_t i = 0; i + 2 < indexCount; i += 3) {
        // A triangle with an index past the vertices is left out of both the area and the count.
        if (indices[i] >= vertexCount || indices[i + 1] >= vertexCount ||
            indices[i + 2] >= vertexCount)
            continue;
        const Vertex& a = v[indices[i]];
        const Vertex& b = v[indices[i + 1]];
        const Vertex& c = v[indices[i + 2]];
        area += clippedTriangleArea(Vec2(a.x, a.y), Vec2(b.x, b.y), Vec2(c.x, c.y), box);
        ++triangles;
    }
    std::string name = texture ? texture->getPath() : std::string("(colour)");
    // The suffix gives additive draws of a picture their own layer, so a layer holds one blend
    // mode.
    if (blend == BlendMode::Additive) name += " (additive)";
    auto it = byName_.find(name);
    if (it == byName_.end()) {
        // The size before push_back is the index the new layer gets. Indices stay valid when the
        // vector grows, which pointers would not.
        it = byName_.emplace(name, layers_.size()).first;
        layers_.push_back(Layer{name, blend, 0, 0, 0, 0});
    }
    Layer& layer = layers_[it->second];
    // With a 100 x 50 design on a 200 x 100 output, an area of 10 becomes 10 * 2 * 2 = 40 pixels.
    // An empty design gives 0 instead of a division by zero.
    const double pixels =
        design_.width > 0 && design_.height > 0
            ? area * (double(width_) / design_.width) * (double(height_) / design_.height)
            : 0;
    (solid ? layer.opaquePixels : layer.blendedPixels) += pixels;
    ++layer.calls;
    layer.triangles += triangles;
}

void FillMeter::pushClip(const Rect& r) {
    Rect c = r;
    if (!clips_.empty()) {
        const Rect& o = clips_.back();
        const float x0 = std::max(r.minX(), o.minX()), y0 = std::max(r.minY(), o.minY());
        const float x1 = std::min(r.maxX(), o.maxX()), y1 = std::min(r.maxY(), o.maxY());
        // Clips that do not meet become a rectangle of zero size, and whatever is pushed on top of
        // it stays empty too.
        c = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    clips_.push_back(c);
}

void FillMeter::popClip() {
    if (!clips_.empty()) clips_.pop_back();
}

double FillMeter::opaquePixels() const {
    double s = 0;
    for (const Layer& l : layers_) s += l.opaquePixels;
    return s;
}

double FillMeter::blendedPixels() const {
    double s = 0;
    for (const Layer& l : layers_) s += l.blendedPixels;
    return s;
}

// Drops open clips as well as the counts, so it belongs between frames, not between a push and its
// pop.
void FillMeter::reset() {
    layers_.clear();
    byName_.clear();
    clips_.clear();
}

}  // namespace engine
