// Geometry the drawable node kinds hand to the renderer: sprite quads under anchor,
// rotation and scale, texture rectangles and flips, batching, nine-slice borders, streaks.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/ReleasePool.h"
#include "engine/scene/Layer.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatch.h"
#include "engine/scene/Streak.h"
#include "engine/testing/RecordingRenderer.h"

using namespace engine;
using enginetest::RecordingRenderer;

namespace {

// Opaque white picture: four bytes a pixel, all 255. The pointer is not retained here, so it is
// good until the pool is drained.
Texture* solid(int w, int h) {
    return Texture::create("solid", w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4, 255));
}

// Nodes here are made outside any frame, so nothing drains the pool for us.
struct DrawGeometry : ::testing::Test {
    // Runs after the test body, so the raw node and texture pointers a test holds stay valid until
    // its last check.
    void TearDown() override { ReleasePool::current().drain(); }
};

// The tolerance absorbs rounding from the rotation's sine and cosine. The checks are non-fatal, so
// one run reports each corner that is off, labelled by `what`.
void expectNear(const Vertex& v, float x, float y, const char* what) {
    EXPECT_NEAR(v.x, x, 1e-3f) << what;
    EXPECT_NEAR(v.y, y, 1e-3f) << what;
}

TEST_F(DrawGeometry, SpriteQuadCornersFollowAnchorScaleAndClockwiseRotation) {
    struct Case {
        const char* name;
        Vec2 anchor;
        Vec2 scale;
        float rotation;
        Vec2 bl, br, tl, tr;
    };
    // The sprite is 100 x 50 at (200, 300). Scaled from its corner it spans 200 by 150 points, so
    // the top right lands on (400, 450). Turned clockwise about its centre, an offset (x, y)
    // becomes (y, -x): the bottom left's (-50, -25) becomes (-25, 50), giving (175, 350).
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {1, 1}, 0, {150, 275}, {250, 275}, {150, 325}, {250, 325}},
        {"corner anchor, scaled",
         {0, 0},
         {2, 3},
         0,
         {200, 300},
         {400, 300},
         {200, 450},
         {400, 450}},
        {"quarter turn clockwise",
         {0.5f, 0.5f},
         {1, 1},
         90,
         {175, 350},
         {175, 250},
         {225, 350},
         {225, 250}},
    };
    for (const auto& c : cases) {
        Sprite* s = Sprite::createWithTexture(solid(100, 50));
        s->setAnchorPoint(c.anchor);
        s->setScale(c.scale.x, c.scale.y);
        s->setRotation(c.rotation);
        s->setPosition(200, 300);
        RecordingRenderer r;
        s->visit(r, Transform2D::identity());
        // Fatal, because the lines below index into the call. The renderer is new for each case,
        // so the one call belongs to this sprite.
        ASSERT_EQ(r.calls.size(), 1u) << c.name;
        const auto& v = r.calls[0].vertices;
        ASSERT_EQ(v.size(), 4u);
        // Vertices come as bottom left, bottom right, top left, top right; the two triangles share
        // the bottom-right to top-left diagonal and wind the same way.
        ASSERT_EQ(r.calls[0].indices, (std::vector<std::uint16_t>{0, 1, 2, 1, 3, 2}));
        expectNear(v[0], c.bl.x, c.bl.y, c.name);
        expectNear(v[1], c.br.x, c.br.y, c.name);
        expectNear(v[2], c.tl.x, c.tl.y, c.name);
        expectNear(v[3], c.tr.x, c.tr.y, c.name);
    }
}

TEST_F(DrawGeometry, SpriteTextureRectangleFlipsAndDisplayedColour) {
    // Rectangle (16, 8, 32, 16) of a 64 x 32 picture: u 0.25..0.75, v 0.25 (top)..0.75.
    struct Case {
        bool flipX, flipY;
        float blU, blV;  // texture coordinate at the bottom-left corner
    };
    // v counts down from the picture's top, so an unflipped bottom-left corner reads the larger v,
    // 0.75. Each flip swaps the ends of its own axis and leaves the other alone.
    const Case cases[] = {
        {false, false, 0.25f, 0.75f}, {true, false, 0.75f, 0.75f}, {false, true, 0.25f, 0.25f}};
    for (const auto& c : cases) {
        Layer* parent = Layer::create();
        // Opacity is set on the parent only, so the sprite's vertices show whether it is passed
        // down.
        parent->setOpacity(128);
        Sprite* s = Sprite::createWithTexture(solid(64, 32), Rect(16, 8, 32, 16));
        s->setColor(Rgb(255, 0, 0));
        s->setFlippedX(c.flipX);
        s->setFlippedY(c.flipY);
        parent->addChild(s);
        EXPECT_EQ(s->getContentSize(), Size(32, 16));
        RecordingRenderer r;
        parent->visit(r, Transform2D::identity());
        ASSERT_EQ(r.calls.size(), 1u);
        const Vertex& bl = r.calls[0].vertices[0];
        EXPECT_FLOAT_EQ(bl.u, c.blU);
        EXPECT_FLOAT_EQ(bl.v, c.blV);
        // The parent's 128 arrives in alpha while red stays 255: the colour is not multiplied by
        // the opacity.
        EXPECT_EQ(bl.color, Rgba(255, 0, 0, 128));
    }
}

TEST_F(DrawGeometry, SpriteBatchDrawsItsSpritesInOneCallAndRejectsOtherTextures) {
    Texture* tiles = solid(32, 32);
    SpriteBatch* batch = SpriteBatch::createWithTexture(tiles, 29);
    for (int i = 0; i < 3; ++i) {
        Sprite* s = Sprite::createWithTexture(tiles);
        // With the anchor in the corner, tile i spans x from 32i to 32i + 32, so the third ends at
        // 96.
        s->setAnchorPoint(Vec2(0, 0));
        s->setPosition(float(i) * 32, 0);
        batch->addChild(s);
    }
    RecordingRenderer r;
    batch->visit(r, Transform2D::identity());
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].texture, tiles);
    EXPECT_EQ(r.calls[0].vertices.size(), 12u);
    ASSERT_EQ(r.calls[0].indices.size(), 18u);
    EXPECT_EQ(r.calls[0].indices[12], 8);  // the third quad indexes its own vertices
    expectNear(r.calls[0].vertices[11], 96, 32, "top-right of the last tile");

    // Clears earlier counts so the check below sees just the rejected sprite; its expected message
    // is kept out of the log.
    resetAssertionCount();
    setLogQuiet(true);
    batch->addChild(Sprite::createWithTexture(solid(8, 8)));
    setLogQuiet(false);
    EXPECT_EQ(assertionCount(), 1);
}

TEST_F(DrawGeometry, NineSliceCornersKeepTheirSizeWhileEdgesAndCentreStretch) {
    Texture* t = solid(30, 30);
    NineSlice* n = NineSlice::createWithTexture(t, CapInsets{10, 10, 10, 10});
    EXPECT_EQ(n->getContentSize(), Size(30, 30));
    n->setAnchorPoint(Vec2(0, 0));
    n->setContentSize(Size(100, 60));
    RecordingRenderer r;
    n->visit(r, Transform2D::identity());
    ASSERT_EQ(r.calls.size(), 1u);
    const auto& v = r.calls[0].vertices;
    // Neighbouring slices share corners: a 4 x 4 grid of vertices, and nine cells of six indices
    // make 54.
    ASSERT_EQ(v.size(), 16u);
    EXPECT_EQ(r.calls[0].indices.size(), 54u);
    const float xs[4] = {0, 10, 90, 100}, ys[4] = {0, 10, 50, 60};
    // Row 0 is the bottom edge, where v is 1, so v falls as y rises. The 10-texel borders of a
    // 30-texel picture put the inner lines at thirds.
    const float us[4] = {0, 1 / 3.f, 2 / 3.f, 1}, vs[4] = {1, 2 / 3.f, 1 / 3.f, 0};
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            const Vertex& p = v[std::size_t(row * 4 + col)];
            EXPECT_FLOAT_EQ(p.x, xs[col]);
            EXPECT_FLOAT_EQ(p.y, ys[row]);
            EXPECT_NEAR(p.u, us[col], 1e-6f);
            EXPECT_NEAR(p.v, vs[row], 1e-6f);
        }
    }

    // Smaller than its borders, the borders shrink together instead of overlapping.
    n->setContentSize(Size(10, 40));
    RecordingRenderer small;
    n->visit(small, Transform2D::identity());
    const auto& s = small.calls.at(0).vertices;
    // The side borders need 20 but the width is 10, so each is halved and both inner columns meet
    // at x = 5. The height of 40 still fits its borders, so those stay 10, with inner rows at 10
    // and 30.
    EXPECT_FLOAT_EQ(s[1].x, 5);
    EXPECT_FLOAT_EQ(s[2].x, 5);
    EXPECT_FLOAT_EQ(s[4].y, 10);
    EXPECT_FLOAT_EQ(s[8].y, 30);
}

TEST_F(DrawGeometry, StreakRecordsMovesPastTheMinimumSegmentAndFadesPointsWithAge) {
    Streak* streak = Streak::createWithTexture(0.5f, 3, 20, Rgb(255, 255, 255), solid(4, 4));
    const float dt = 0.1f;
    streak->setPosition(0, 0);
    streak->update(dt);
    streak->setPosition(2, 0);  // shorter than the minimum segment: not recorded
    streak->update(dt);
    streak->setPosition(10, 0);
    streak->update(dt);
    // The points are (0, 0) and (10, 0). The first was recorded by the first update and aged by
    // the two after it, hence 0.2.
    ASSERT_EQ(streak->getPoints().size(), 2u);
    EXPECT_FLOAT_EQ(streak->getPoints()[0].age, 0.2f);

    // Drawn in the parent's space whatever the node's own transform (its position).
    RecordingRenderer r;
    streak->visit(r, Transform2D::identity());
    ASSERT_EQ(r.calls.size(), 1u);
    const auto& v = r.calls[0].vertices;
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(r.calls[0].indices, (std::vector<std::uint16_t>{0, 1, 2, 1, 3, 2}));
    // The path runs along x, so the 20-wide streak extends 10 to either side in y. Vertices come
    // in pairs, oldest point first.
    expectNear(v[0], 0, 10, "tail, one side");
    expectNear(v[1], 0, -10, "tail, other side");
    expectNear(v[3], 10, -10, "head");
    EXPECT_LT(v[0].color.a, v[2].color.a);
    EXPECT_EQ(v[2].color.a, 255);
    // Alpha falls linearly over the fade time: 255 * (1 - 0.2 / 0.5) = 153 at the tail, while the
    // newest point is still at 255.
    EXPECT_EQ(int(v[0].color.a), int(std::lround(255 * (1 - 0.2f / 0.5f))));

    // Past the fade time the old points are gone; nothing is left to draw.
    for (int i = 0; i < 5; ++i) streak->update(dt);
    // The oldest point would now be 0.7 old, past the 0.5 fade. A single remaining point has no
    // segment to span, so the visit draws nothing.
    EXPECT_EQ(streak->getPoints().size(), 1u);
    RecordingRenderer faded;
    streak->visit(faded, Transform2D::identity());
    EXPECT_TRUE(faded.calls.empty());
}

}  // namespace
