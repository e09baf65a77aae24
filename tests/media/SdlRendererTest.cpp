// Raw triangles through the SDL renderer into an off-screen target: the mapping, blending,
// clipping and batching that every node kind relies on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ReleasePool.h"
#include "engine/platform/sdl/SdlImage.h"
#include "engine/platform/sdl/SdlOffscreen.h"
#include "engine/render/Texture.h"

using engine::BlendMode;
using engine::Rect;
using engine::Retained;
using engine::Rgba;
using engine::Size;
using engine::Texture;
using engine::Vec2;
using engine::Vertex;
using engine::sdl::SdlOffscreen;

namespace {

const std::string kFixtures = std::string(DEMONSKY_FIXTURE_DIR) + "/media/";

// A quad in design space, (x, y) its bottom-left corner.
void quad(engine::Renderer& r, const Texture* t, float x, float y, float w, float h, Rgba c,
          BlendMode blend = BlendMode::Normal) {
    // Corners run top-left, top-right, bottom-left, bottom-right. Design y grows upward while the
    // texture's v grows downward, so the edge at y + h carries v = 0; swapping the two v values
    // would draw pictures upside down.
    const Vertex v[4] = {
        {x, y + h, 0, 0, c}, {x + w, y + h, 1, 0, c}, {x, y, 0, 1, c}, {x + w, y, 1, 1, c}};
    // Both triangles share the diagonal from corner 1 (top-right) to corner 2 (bottom-left), so
    // together they cover the rectangle once.
    const std::uint16_t idx[6] = {0, 1, 2, 1, 3, 2};
    r.drawTriangles(t, v, 4, idx, 6, blend);
}

// Null when the file cannot be decoded, so a caller has to check before it dereferences the
// result. The pixels are moved into the texture call and px must not be read afterwards.
Texture* loadFixture(const std::string& name) {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    if (!engine::sdl::decodeImage(kFixtures + name, w, h, px)) return nullptr;
    return Texture::create(name, w, h, std::move(px));
}

// Compares red, green and blue and leaves alpha out. The tolerance is inclusive and per channel:
// with the default of 3, 127 matches 130 but not 131.
bool near(const Rgba& a, const Rgba& b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

::testing::AssertionResult colourIs(const std::vector<std::uint8_t>& px, int width, int x, int y,
                                    Rgba want, int tolerance = 3) {
    // The buffer is flat, so the width passed here must be the target's own; y counts from the top
    // output row, opposite to design space.
    Rgba got = SdlOffscreen::pixelAt(px, width, x, y);
    if (near(got, want, tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << x << "," << y << ") is " << int(got.r) << "," << int(got.g) << ","
           << int(got.b) << " want " << int(want.r) << "," << int(want.g) << "," << int(want.b);
}

class SdlRendererTest : public ::testing::TestWithParam<SdlOffscreen::Kind> {
protected:
    // The last argument 0 keeps a driver already chosen in the environment; otherwise the tests
    // need no display. It has to be set before target() creates anything.
    void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 0); }
    std::unique_ptr<SdlOffscreen> target(int w, int h) {
        // The design size stays 640 x 960 whatever the output size. A 64 x 96 target therefore
        // shrinks by ten: design x 320 becomes column 32, and design y 0 becomes the bottom row.
        // The result may be null, which each test asserts on.
        auto o = SdlOffscreen::create(w, h, Size(640, 960), GetParam());
        return o;
    }
};

const Rgba kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255),
    kYellow(255, 255, 0, 255), kWhite(255, 255, 255, 255), kBlack(0, 0, 0, 255);

}  // namespace

TEST_P(SdlRendererTest, TextureKeepsItsTopRowAtTheTopAndSitsAtItsDesignPosition) {
    auto o = target(640, 960);
    ASSERT_TRUE(o);
    Retained<Texture> tex(loadFixture("quadrants.png"));
    ASSERT_TRUE(tex);
    o->beginFrame();
    quad(o->renderer(), tex.get(), 100, 100, 64, 64, kWhite);
    auto px = o->readPixels();
    // Design y 100..164 is output rows 796..860; the picture's top-left quadrant is red.
    struct {
        // Each quadrant is 32 pixels wide, so 16 pixels in from the quad's corner (100 + 16, 796 +
        // 16) is the middle of the red one. The black points lie 6 to 10 pixels outside the four
        // edges and catch a quad that is shifted or too large.
        int x, y;
        Rgba want;
    } cases[] = {{116, 812, kRed},  {148, 812, kGreen}, {116, 844, kBlue},  {148, 844, kYellow},
                 {90, 830, kBlack}, {174, 830, kBlack}, {130, 790, kBlack}, {130, 866, kBlack}};
    for (auto& c : cases) EXPECT_TRUE(colourIs(px, 640, c.x, c.y, c.want));
}

TEST_P(SdlRendererTest, ExactFitStretchesTheCanvasInBothDirections) {
    // 320 x 240 is far from the design's 2:3, so any kept aspect ratio would show.
    auto o = target(320, 240);
    ASSERT_TRUE(o);
    o->beginFrame();
    quad(o->renderer(), nullptr, 0, 0, 320, 480, kRed);       // bottom-left quarter
    quad(o->renderer(), nullptr, 320, 480, 320, 480, kBlue);  // top-right quarter
    auto px = o->readPixels();
    // The coloured quarters meet at column 160, row 120. Samples at 157,122 and 162,117 sit just
    // either side of that point, and the others sit near the canvas corners, where a letterboxed
    // picture would leave black.
    EXPECT_TRUE(colourIs(px, 320, 2, 237, kRed));
    EXPECT_TRUE(colourIs(px, 320, 157, 122, kRed));
    EXPECT_TRUE(colourIs(px, 320, 162, 117, kBlue));
    EXPECT_TRUE(colourIs(px, 320, 317, 2, kBlue));
    EXPECT_TRUE(colourIs(px, 320, 2, 2, kBlack));
    EXPECT_TRUE(colourIs(px, 320, 317, 237, kBlack));

    const auto& r = o->renderer();
    struct {
        Vec2 design, output;
    } points[] = {{{0, 0}, {0, 240}},
                  {{640, 960}, {320, 0}},
                  {{320, 480}, {160, 120}},
                  {{64, 96}, {32, 216}}};
    for (auto& p : points) {
        // The scale is 320/640 = 0.5 across and 240/960 = 0.25 down, with y flipped: design (64,
        // 96) gives x = 32 and y = 240 - 24 = 216. The way back must undo exactly this.
        Vec2 out = r.designToOutput(p.design);
        EXPECT_NEAR(out.x, p.output.x, 1e-3);
        EXPECT_NEAR(out.y, p.output.y, 1e-3);
        Vec2 back = r.outputToDesign(p.output);
        EXPECT_NEAR(back.x, p.design.x, 1e-3);
        EXPECT_NEAR(back.y, p.design.y, 1e-3);
    }
}

TEST_P(SdlRendererTest, NormalBlendingMixesByAlphaAndAdditiveAdds) {
    auto o = target(64, 96);
    ASSERT_TRUE(o);
    o->beginFrame(Rgba(0, 0, 0, 255));
    quad(o->renderer(), nullptr, 0, 0, 320, 960, kWhite);
    // Alpha 128 over white leaves 255 * (1 - 128/255) = 127 of the green and blue, while red stays
    // at 255.
    quad(o->renderer(), nullptr, 0, 0, 320, 960, Rgba(255, 0, 0, 128));
    // The white quad covers the left half alone, so the additive quads here start from the black
    // clear colour. Red plus green gives yellow; with normal blending the second quad would hide
    // the first.
    quad(o->renderer(), nullptr, 320, 0, 320, 960, Rgba(255, 0, 0, 255), BlendMode::Additive);
    quad(o->renderer(), nullptr, 320, 0, 320, 960, Rgba(0, 255, 0, 255), BlendMode::Additive);
    auto px = o->readPixels();
    EXPECT_TRUE(colourIs(px, 64, 16, 48, Rgba(255, 127, 127, 255), 4));
    EXPECT_TRUE(colourIs(px, 64, 48, 48, kYellow));
}

TEST_P(SdlRendererTest, NestedClipsIntersectAndAnEmptyClipDrawsNothing) {
    auto o = target(64, 96);
    ASSERT_TRUE(o);
    auto& r = o->renderer();
    o->beginFrame();
    r.pushClip(Rect(0, 0, 320, 960));    // left half
    r.pushClip(Rect(0, 480, 640, 480));  // top half: leaves the top-left quarter
    quad(r, nullptr, 0, 0, 640, 960, kRed);
    // This clip spans x 600..640 and y 0..40, while the quarter spans x 0..320 and y 480..960. The
    // empty intersection must not be taken for "no clip", or the blue quad would paint over the
    // red one.
    r.pushClip(Rect(600, 0, 40, 40));  // outside the quarter: nothing at all
    quad(r, nullptr, 0, 0, 640, 960, kBlue);
    r.popClip();
    r.popClip();
    r.popClip();
    // Three pops have matched the three pushes. The green quad fills the spot of the last clip,
    // columns 60..63 and rows 92..95, which the two outer clips had shut out.
    quad(r, nullptr, 600, 0, 40, 40, kGreen);  // unclipped again
    auto px = o->readPixels();
    EXPECT_TRUE(colourIs(px, 64, 10, 10, kRed));
    EXPECT_TRUE(colourIs(px, 64, 50, 10, kBlack));
    EXPECT_TRUE(colourIs(px, 64, 10, 80, kBlack));
    EXPECT_TRUE(colourIs(px, 64, 62, 94, kGreen));
}

TEST_P(SdlRendererTest, BatchesByTextureAndBlendAndFreesUploadsWithTheirTexture) {
    auto o = target(64, 96);
    ASSERT_TRUE(o);
    auto& r = o->renderer();
    Retained<Texture> a(loadFixture("white.png"));
    Retained<Texture> b(loadFixture("quadrants.png"));
    // Drops the references that the pool still holds, so that a and b are the sole owners. Without
    // this, a.reset() further down would not destroy the texture and its upload would stay.
    engine::ReleasePool::current().drain();

    o->beginFrame();
    for (int i = 0; i < 100; ++i) quad(r, a.get(), float(i), 0, 10, 10, kWhite);
    o->endFrame();
    // A hundred quads with one texture and one blend mode merge into a single call. The count is
    // read after endFrame, when nothing is left waiting.
    EXPECT_EQ(r.geometryCalls(), 1u);

    o->beginFrame();
    // The textures alternate b, a, b, a, so no two neighbours can merge: ten calls. The additive
    // quad makes the eleventh. The total is 11 and not 12 because the count starts afresh with
    // each frame.
    for (int i = 0; i < 10; ++i) quad(r, i % 2 ? a.get() : b.get(), float(i), 0, 10, 10, kWhite);
    quad(r, b.get(), 0, 0, 10, 10, kWhite, BlendMode::Additive);
    o->endFrame();
    EXPECT_EQ(r.geometryCalls(), 11u);
    EXPECT_EQ(r.uploadedTextures(), 2u);

    // A texture that dies takes its upload with it, even with a draw still pending.
    o->beginFrame();
    quad(r, a.get(), 0, 0, 640, 960, kWhite);
    // The quad above is queued but not yet drawn. Its pixels must still come out white, so the
    // queue has to be drawn before the upload goes.
    a.reset();
    EXPECT_EQ(r.uploadedTextures(), 1u);
    auto px = o->readPixels();
    EXPECT_TRUE(colourIs(px, 64, 32, 48, kWhite));
    // Here b is still alive, so the purge drops uploads without waiting for their textures to die.
    r.purgeTextures();
    EXPECT_EQ(r.uploadedTextures(), 0u);
}

TEST_P(SdlRendererTest, BadIndicesDropOnlyTheirOwnCall) {
    auto o = target(64, 96);
    ASSERT_TRUE(o);
    auto& r = o->renderer();
    engine::setLogQuiet(true);
    o->beginFrame();
    quad(r, nullptr, 0, 0, 320, 960, kRed);
    const Vertex v[3] = {{0, 0, 0, 0, kBlue}, {640, 0, 0, 0, kBlue}, {640, 960, 0, 0, kBlue}};
    // Index 7 points past the three vertices. The quads before and after use the same texture and
    // blend mode as this call, so anything it left behind in a shared batch would show up in their
    // pixels.
    const std::uint16_t bad[3] = {0, 1, 7};
    r.drawTriangles(nullptr, v, 3, bad, 3, BlendMode::Normal);
    quad(r, nullptr, 320, 0, 320, 960, kGreen);
    auto px = o->readPixels();
    // The quiet flag is global and would otherwise silence the tests that run later.
    engine::setLogQuiet(false);
    EXPECT_TRUE(colourIs(px, 64, 10, 48, kRed));
    EXPECT_TRUE(colourIs(px, 64, 54, 48, kGreen));
}

// The GL driver behind the accelerated target leaks at exit and is unloaded before the leak
// report, so sanitizer builds check the software target only.
#if defined(__SANITIZE_ADDRESS__)
#define MEDIA_TARGETS ::testing::Values(SdlOffscreen::Kind::Software)
#else
#define MEDIA_TARGETS \
    ::testing::Values(SdlOffscreen::Kind::Accelerated, SdlOffscreen::Kind::Software)
#endif

// The returned word becomes the suffix of each test's name, so it must differ per target and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Targets, SdlRendererTest, MEDIA_TARGETS, [](const auto& target) {
    return target.param == SdlOffscreen::Kind::Accelerated ? "Accelerated" : "Software";
});

// Only the accelerated target filters linearly (sanitizer builds have no accelerated target).
TEST(SdlRendererFiltering, ScaledSpriteEdgesFadeInTheirOwnColourNotToBlack) {
    // This is a plain TEST without the fixture, so SetUp does not run and the driver has to be
    // chosen here.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // No kind is requested, so the check below asks the target which one it got and skips when it
    // is not the filtering one.
    auto o = SdlOffscreen::create(64, 96);
    ASSERT_TRUE(o);
    if (o->kind() != SdlOffscreen::Kind::Accelerated) GTEST_SKIP() << "no filtering target here";
    // One red pixel and one transparent black one, stretched over the whole width.
    Retained<Texture> edge(Texture::create("edge", 2, 1, {255, 0, 0, 255, 0, 0, 0, 0}));
    o->beginFrame();
    quad(o->renderer(), nullptr, 0, 0, 640, 960, kWhite);
    // Colour weighted by its alpha gives 255 red at half cover, and white adds 127 to each
    // channel: (255, 127, 127). Filtering colour and alpha apart would halve the red first and
    // give about 191. Column 32 lies slightly past the middle, hence the wide tolerance.
    quad(o->renderer(), edge.get(), 0, 0, 640, 960, kWhite);
    auto px = o->readPixels();
    // Half way across, the sample is half covered: pink over white, not a dark red.
    EXPECT_TRUE(colourIs(px, 64, 32, 48, Rgba(255, 127, 127, 255), 12));
}
