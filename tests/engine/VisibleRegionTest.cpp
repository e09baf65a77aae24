// Drawing a mostly transparent picture only where it can show, and measuring what a frame
// fills: the pieces must cover every pixel the whole quad would change, tile without
// overlap, and only plain quads may be split.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/ReleasePool.h"
#include "engine/render/FillMeter.h"
#include "engine/render/Texture.h"
#include "engine/render/VisibleRegion.h"

using namespace engine;

namespace {

// A w x h picture, transparent but for the given opaque texels.
std::vector<std::uint8_t> sparse(int w, int h, const std::vector<std::pair<int, int>>& dots) {
    std::vector<std::uint8_t> px(std::size_t(w) * h * 4, 0);
    for (auto [x, y] : dots) {
        std::uint8_t* p = &px[(std::size_t(y) * w + x) * 4];
        p[0] = p[1] = p[2] = p[3] = 255;
    }
    return px;
}

// Alpha as linear filtering with clamped edges reads it at texel coordinate (s, t).
float filteredAlpha(const std::vector<std::uint8_t>& px, int w, int h, float s, float t) {
    const float fx = s - 0.5f, fy = t - 0.5f;
    const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    const float ax = fx - float(x0), ay = fy - float(y0);
    auto at = [&](int x, int y) {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        return float(px[(std::size_t(y) * w + x) * 4 + 3]);
    };
    return (1 - ay) * ((1 - ax) * at(x0, y0) + ax * at(x0 + 1, y0)) +
           ay * ((1 - ax) * at(x0, y0 + 1) + ax * at(x0 + 1, y0 + 1));
}

// A sprite's quad: corners bl, br, tl, tr, the two triangles sharing the br-tl diagonal.
struct Quad {
    Vertex v[4];
    std::uint16_t i[6] = {0, 1, 2, 1, 3, 2};
};
Quad quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
    const Rgba c(255, 255, 255, 200);
    return Quad{
        {{x0, y0, u0, v1, c}, {x1, y0, u1, v1, c}, {x0, y1, u0, v0, c}, {x1, y1, u1, v0, c}}};
}

bool inside(const std::vector<Vertex>& pieces, float x, float y) {
    int hits = 0;
    for (std::size_t k = 0; k + 3 < pieces.size(); k += 4) {
        const float xa = std::min(pieces[k].x, pieces[k + 2].x);
        const float xb = std::max(pieces[k].x, pieces[k + 2].x);
        const float ya = std::min(pieces[k].y, pieces[k + 2].y);
        const float yb = std::max(pieces[k].y, pieces[k + 2].y);
        hits += x > xa && x < xb && y > ya && y < yb;
    }
    EXPECT_LE(hits, 1) << "pieces overlap at " << x << ", " << y;
    return hits == 1;
}

}  // namespace

TEST(VisibleRegion, CoversWhatShowsGrownForFilteringAndMergesRuns) {
    // Nothing, everything, and two dots: one in a corner, one on a cell border.
    EXPECT_TRUE(VisibleRegion::of(sparse(64, 64, {}).data(), 64, 64).rects.empty());
    EXPECT_EQ(VisibleRegion::of(sparse(64, 64, {}).data(), 64, 64).coverage, 0.0f);
    std::vector<std::uint8_t> full(64 * 64 * 4, 255);
    const VisibleRegion all = VisibleRegion::of(full.data(), 64, 64);
    ASSERT_EQ(all.rects.size(), 1u);
    EXPECT_EQ(all.rects[0], (TexelRect{0, 0, 64, 64}));
    EXPECT_EQ(all.coverage, 1.0f);

    const VisibleRegion dots = VisibleRegion::of(sparse(64, 48, {{1, 1}, {47, 20}}).data(), 64, 48);
    // (47, 20) grown by two texels reaches the cell starting at x = 48: two cells side by side.
    std::vector<TexelRect> want = {{0, 0, 16, 16}, {32, 16, 32, 16}};
    EXPECT_EQ(dots.rects, want);
    EXPECT_FLOAT_EQ(dots.coverage, (16.0f * 16 + 32 * 16) / (64 * 48));
    // A picture whose size is not a whole number of cells ends at its edge.
    const VisibleRegion edge = VisibleRegion::of(sparse(20, 20, {{19, 19}}).data(), 20, 20);
    ASSERT_EQ(edge.rects.size(), 1u);
    EXPECT_EQ(edge.rects[0], (TexelRect{16, 16, 4, 4}));
}

TEST(VisibleRegion, PiecesCoverEveryPixelTheQuadWouldChangeAndTileWithoutOverlap) {
    const int w = 80, h = 64;
    const auto px = sparse(w, h, {{3, 3}, {40, 30}, {41, 30}, {79, 63}, {20, 50}});
    const VisibleRegion region = VisibleRegion::of(px.data(), w, h);
    struct Case {
        const char* name;
        Quad q;
        Rect screen;
    };
    const Case cases[] = {
        {"the whole picture, scaled up", quad(0, 0, 320, 256, 0, 0, 1, 1), Rect(0, 0, 640, 960)},
        {"flipped both ways", quad(10, 20, 170, 148, 1, 1, 0, 0), Rect(0, 0, 640, 960)},
        {"part of the picture", quad(0, 0, 100, 100, 0.25f, 0.25f, 0.75f, 0.9f),
         Rect(0, 0, 640, 960)},
        {"half off the screen", quad(-160, -128, 160, 128, 0, 0, 1, 1), Rect(0, 0, 640, 960)},
    };
    for (const Case& c : cases) {
        std::vector<Vertex> pieces;
        std::vector<std::uint16_t> idx;
        ASSERT_TRUE(splitQuadByRegion(c.q.v, c.q.i, region, c.screen, pieces, idx)) << c.name;
        ASSERT_EQ(idx.size(), pieces.size() / 4 * 6) << c.name;
        const Vertex &bl = c.q.v[0], &tr = c.q.v[3];
        double area = 0;
        for (std::size_t k = 0; k + 3 < pieces.size(); k += 4)
            area +=
                std::fabs(double(pieces[k + 2].x - pieces[k].x) * (pieces[k + 2].y - pieces[k].y));
        EXPECT_LT(area, 0.5 * std::fabs(double(tr.x - bl.x) * (tr.y - bl.y))) << c.name;
        // Sample the quad densely: wherever filtering gives any alpha on screen, a piece is
        // there, carrying the same texture coordinate and colour.
        for (float fy = 0.005f; fy < 1; fy += 0.0071f) {
            for (float fx = 0.005f; fx < 1; fx += 0.0063f) {
                const float x = bl.x + fx * (tr.x - bl.x), y = bl.y + fy * (tr.y - bl.y);
                const float u = bl.u + fx * (tr.u - bl.u), v = bl.v + fy * (tr.v - bl.v);
                const bool shows = filteredAlpha(px, w, h, u * w, v * h) > 0;
                if (shows && c.screen.containsPoint(Vec2(x, y))) {
                    EXPECT_TRUE(inside(pieces, x, y)) << c.name << " " << x << "," << y;
                }
            }
        }
        for (std::size_t k = 0; k + 3 < pieces.size(); k += 4) {
            const Vertex& p = pieces[k];
            EXPECT_NEAR(p.u, bl.u + (p.x - bl.x) / (tr.x - bl.x) * (tr.u - bl.u), 1e-5f) << c.name;
            EXPECT_NEAR(p.v, bl.v + (p.y - bl.y) / (tr.y - bl.y) * (tr.v - bl.v), 1e-5f) << c.name;
            EXPECT_EQ(p.color.a, 200) << c.name;
            // Pieces wholly off the screen are left out (the GPU clips the rest).
            const Vertex& q = pieces[k + 2];
            EXPECT_TRUE(std::max(p.x, q.x) > c.screen.minX() &&
                        std::max(p.y, q.y) > c.screen.minY())
                << c.name;
        }
    }
}

TEST(VisibleRegion, OnlyPlainQuadsAreSplit) {
    const auto px = sparse(32, 32, {{5, 5}});
    const VisibleRegion region = VisibleRegion::of(px.data(), 32, 32);
    const Rect screen(0, 0, 640, 960);
    Quad rotated = quad(0, 0, 100, 100, 0, 0, 1, 1);
    rotated.v[3].x = 120;
    Quad tinted = quad(0, 0, 100, 100, 0, 0, 1, 1);
    tinted.v[2].color.r = 10;
    Quad alongAnEdge = quad(0, 0, 100, 100, 0, 0, 1, 1);
    const std::uint16_t halves[6] = {0, 1, 2, 0, 1, 3};  // overlapping, sharing an edge
    std::copy(halves, halves + 6, alongAnEdge.i);
    Quad repeating = quad(0, 0, 100, 100, 0, 0, 2, 1);
    Quad swapped = quad(0, 0, 100, 100, 0, 0, 1, 1);  // u along y: a quarter turn
    std::swap(swapped.v[1].u, swapped.v[2].u);
    std::swap(swapped.v[1].v, swapped.v[2].v);
    Quad empty = quad(5, 5, 5, 100, 0, 0, 1, 1);
    for (const Quad* q : {&rotated, &tinted, &alongAnEdge, &repeating, &swapped, &empty}) {
        std::vector<Vertex> pieces;
        std::vector<std::uint16_t> idx;
        EXPECT_FALSE(splitQuadByRegion(q->v, q->i, region, screen, pieces, idx));
        EXPECT_TRUE(pieces.empty() && idx.empty());
    }
}

TEST(FillMeter, CountsOpaqueAndBlendedPixelsOnScreenAndInsideClips) {
    Texture* opaque = Texture::create("opaque", 4, 4, std::vector<std::uint8_t>(64, 255));
    Texture* glass = Texture::create("glass", 4, 4, sparse(4, 4, {{1, 1}}));
    // A 100 x 200 design canvas on a 200 x 400 pixel buffer: four pixels a design point.
    FillMeter meter(Size(100, 200), 200, 400);
    Quad whole = quad(0, 0, 100, 200, 0, 0, 1, 1);
    for (Vertex& v : whole.v) v.color.a = 255;
    Quad halfOff = quad(50, 0, 150, 200, 0, 0, 1, 1);
    for (Vertex& v : halfOff.v) v.color.a = 255;
    meter.drawTriangles(opaque, whole.v, 4, whole.i, 6, BlendMode::Normal);
    meter.drawTriangles(opaque, halfOff.v, 4, halfOff.i, 6, BlendMode::Additive);
    meter.drawTriangles(glass, whole.v, 4, whole.i, 6, BlendMode::Normal);
    Quad faded = whole;
    faded.v[0].color.a = 254;
    meter.pushClip(Rect(0, 0, 50, 100));
    meter.pushClip(Rect(25, 0, 100, 100));  // nested: 25 x 100 left
    meter.drawTriangles(opaque, faded.v, 4, faded.i, 6, BlendMode::Normal);
    meter.popClip();
    meter.popClip();
    meter.drawTriangles(nullptr, whole.v, 4, whole.i, 6, BlendMode::Normal);
    const double screen = 200.0 * 400;
    EXPECT_DOUBLE_EQ(meter.screenPixels(), screen);
    EXPECT_DOUBLE_EQ(meter.opaquePixels(), 2 * screen);  // opaque, colour
    EXPECT_DOUBLE_EQ(meter.blendedPixels(), screen * (0.5 + 1 + 25.0 * 100 / (100 * 200)));
    ASSERT_EQ(meter.layers().size(), 4u);  // opaque, opaque additive, glass, colour
    EXPECT_EQ(meter.layers()[0].calls, 2u);
    EXPECT_EQ(meter.layers()[1].name, "opaque (additive)");
    EXPECT_EQ(meter.layers()[3].name, "(colour)");
    ReleasePool::current().drain();
}

TEST(FillMeter, ClippedTriangleAreaHandlesEveryOverlap) {
    const Rect box(0, 0, 10, 10);
    EXPECT_DOUBLE_EQ(clippedTriangleArea({0, 0}, {10, 0}, {0, 10}, box), 50);
    EXPECT_DOUBLE_EQ(clippedTriangleArea({-10, 0}, {10, 0}, {-10, 20}, box), 50);  // cut twice
    EXPECT_DOUBLE_EQ(clippedTriangleArea({20, 0}, {30, 0}, {20, 10}, box), 0);     // outside
    EXPECT_DOUBLE_EQ(clippedTriangleArea({-100, -100}, {100, -100}, {0, 300}, box), 100);
    EXPECT_DOUBLE_EQ(clippedTriangleArea({0, 0}, {5, 5}, {10, 10}, box), 0);  // degenerate
    EXPECT_DOUBLE_EQ(clippedTriangleArea({0, 0}, {10, 0}, {0, 10}, Rect(0, 0, 0, 10)), 0);
}
