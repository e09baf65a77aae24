// Node kinds drawn through the director into an off-screen target, checked pixel by pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/input/Input.h"
#include "engine/platform/Files.h"
#include "engine/platform/sdl/SdlImage.h"
#include "engine/platform/sdl/SdlInput.h"
#include "engine/platform/sdl/SdlMedia.h"
#include "engine/platform/sdl/SdlOffscreen.h"
#include "engine/platform/sdl/SdlText.h"
#include "engine/scene/BitmapTextLabel.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/testing/Harness.h"
#include "tests/ScopedAssetRoot.h"

using namespace engine;
using engine::sdl::SdlOffscreen;

namespace {

// Ends in a slash so that a test can append a bare file name.
const std::string kFixtures = std::string(DEMONSKY_FIXTURE_DIR) + "/media/";
const Rgba kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255),
    kYellow(255, 255, 0, 255), kWhite(255, 255, 255, 255), kBlack(0, 0, 0, 255),
    kGrey(128, 128, 128, 255);

// One scene, one frame, read back. The software target keeps the pixels exact and the test
// free of GPU drivers.
class MediaPixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        sdl::installImageDecoder();
        scene_ = Scene::create();
        Director::shared().runFirstScene(scene_);
    }
    // A test may render at another window size, so the frame size goes back to the default here
    // along with the textures.
    void TearDown() override {
        Director::shared().setFrameSize(Size(640, 960));
        TextureCache::shared().purge();
    }
    // Declared ahead of the other members, so it is set up before the harness and undone after it.
    ScopedAssetRoot fixtures_{kFixtures};

    // Width and height are those of the window and target only; the design space stays 640 x 960.
    // Any other shape is therefore stretched, which the exact-fit test uses.
    void render(int width = 640, int height = 960) {
        Director::shared().setFrameSize(Size(float(width), float(height)));
        target_ = SdlOffscreen::create(width, height, Size(640, 960), SdlOffscreen::Kind::Software);
        ASSERT_TRUE(target_);
        target_->beginFrame(kBlack);
        Director::shared().frame(0, target_->renderer());
        pixels_ = target_->readPixels();
    }

    // The colour drawn at a design point.
    Rgba at(float x, float y) const {
        // The conversion takes the target's real size into account, so the same design point works
        // at any window size. The fraction is cut off to get the pixel that holds the point.
        const Vec2 out = target_->renderer().designToOutput(Vec2(x, y));
        return SdlOffscreen::pixelAt(pixels_, target_->width(), int(out.x), int(out.y));
    }

    ::testing::AssertionResult colourAt(float x, float y, Rgba want, int tolerance = 4) const {
        // The tolerance is per channel and leaves alpha out. Blending tests pass a slightly larger
        // one to allow for rounding.
        const Rgba got = at(x, y);
        if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
            std::abs(got.b - want.b) <= tolerance)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "design (" << x << "," << y << ") is " << int(got.r) << "," << int(got.g) << ","
               << int(got.b) << ", want " << int(want.r) << "," << int(want.g) << ","
               << int(want.b);
    }

    Harness harness_;  // a fresh director before and after
    Scene* scene_ = nullptr;
    std::unique_ptr<SdlOffscreen> target_;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace

// Two sprites hang from opposite corners, so a mix-up of anchor and position would move them in
// different directions.
TEST_F(MediaPixelTest, SpriteSitsWhereItsAnchorAndPositionPutIt) {
    auto* bottomLeft = Sprite::create(kFixtures + "quadrants.png");
    bottomLeft->setAnchorPoint(Vec2(0, 0));
    bottomLeft->setPosition(200, 300);
    bottomLeft->setScale(2);  // covers x 200..264, y 300..364
    scene_->addChild(bottomLeft);
    auto* topRight = Sprite::create(kFixtures + "quadrants.png");
    topRight->setAnchorPoint(Vec2(1, 1));
    topRight->setPosition(500, 700);  // covers x 468..500, y 668..700
    scene_->addChild(topRight);
    render();

    // Besides one point per quadrant, points 4 outside the edges must be black, which pins the
    // place and size: 196 and 268 lie either side of 200..264.
    struct {
        float x, y;
        Rgba want;
    } cases[] = {// picture's top-left quadrant is red, top-right green, bottom-left blue,
                 // bottom-right yellow
                 {216, 348, kRed},   {248, 348, kGreen},  {216, 316, kBlue},  {248, 316, kYellow},
                 {196, 330, kBlack}, {268, 330, kBlack},  {230, 296, kBlack}, {230, 368, kBlack},
                 {476, 692, kRed},   {492, 676, kYellow}, {504, 690, kBlack}, {476, 704, kBlack}};
    for (auto& c : cases) EXPECT_TRUE(colourAt(c.x, c.y, c.want));
}

// Turns one sprite about its centre and one about its corner, since a turn about the centre alone
// would not show a wrong pivot.
TEST_F(MediaPixelTest, RotationIsClockwiseAboutTheAnchor) {
    auto* s = Sprite::create(kFixtures + "quadrants.png");
    s->setAnchorPoint(Vec2(0.5f, 0.5f));
    s->setPosition(320, 480);
    s->setScale(4);      // 128 x 128 about the centre
    s->setRotation(90);  // a quarter turn clockwise: the top-left quadrant goes top-right
    scene_->addChild(s);
    auto* offCentre = Sprite::create(kFixtures + "white.png");
    offCentre->setAnchorPoint(Vec2(0, 0));
    offCentre->setPosition(100, 100);
    // Turned clockwise, its length points down and its height points right, so it covers x
    // 100..108 and y 68..100. The points above it and to its right must stay black.
    offCentre->setScale(4, 1);  // 32 x 8, turned to stand downwards from its anchor
    offCentre->setRotation(90);
    scene_->addChild(offCentre);
    render();

    // The sample points lie 32 from the centre both ways, the middle of each 64-point quadrant,
    // well away from blended edges.
    EXPECT_TRUE(colourAt(352, 512, kRed));
    EXPECT_TRUE(colourAt(352, 448, kGreen));
    EXPECT_TRUE(colourAt(288, 512, kBlue));
    EXPECT_TRUE(colourAt(288, 448, kYellow));
    EXPECT_TRUE(colourAt(104, 84, kWhite));
    EXPECT_TRUE(colourAt(104, 116, kBlack));
    EXPECT_TRUE(colourAt(120, 96, kBlack));
}

TEST_F(MediaPixelTest, OpacityBlendsOverWhatIsBelowAndCascadesFromTheLayer) {
    // A white background makes blending visible: the channels a sprite lacks show how much white
    // comes through.
    scene_->addChild(ColorLayer::create(kWhite));
    auto* own = Sprite::create(kFixtures + "white.png");
    own->setAnchorPoint(Vec2(0, 0));
    own->setScale(20);
    own->setPosition(40, 40);
    own->setColor(Rgb(255, 0, 0));
    own->setOpacity(128);
    scene_->addChild(own);
    auto* faded = Layer::create();
    // Only the layer is faded; the child keeps its own full opacity, so any fading seen on it has
    // come down from its parent.
    faded->setOpacity(128);
    auto* child = Sprite::create(kFixtures + "white.png");
    child->setAnchorPoint(Vec2(0, 0));
    child->setScale(20);
    child->setPosition(400, 40);
    child->setColor(Rgb(0, 0, 255));
    faded->addChild(child);
    scene_->addChild(faded);
    render();

    // Opacity 128 is about half: red stays 255 because both colours have it, while green and blue
    // keep 255 * 127 / 255 = 127 of the white.
    EXPECT_TRUE(colourAt(100, 100, Rgba(255, 127, 127, 255), 5));
    EXPECT_TRUE(colourAt(460, 100, Rgba(127, 127, 255, 255), 5));
    EXPECT_TRUE(colourAt(320, 600, kWhite));
}

// Follows one design point to the window and back, then sends a click there, so drawing and input
// have to agree on the same mapping.
TEST_F(MediaPixelTest, WindowPointsAndDesignPointsMapBothWaysUnderExactFit) {
    // 480 x 600 is wider than the design's shape: exact fit stretches x and y differently.
    auto* marker = Sprite::create(kFixtures + "white.png");
    marker->setColor(Rgb(0, 255, 0));
    marker->setPosition(100, 700);  // centred there, 8 x 8
    scene_->addChild(marker);

    Vec2 touched;
    int began = 0;
    auto* listener = TouchListener::create();
    listener->onBegan = [&](const Touch& t) {
        touched = t.location;
        ++began;
        return true;
    };
    InputDispatcher::shared().addTouchListener(listener, scene_);
    // Sets the frame size that the conversions below depend on, so it has to come before them. It
    // also draws the scene once before the click.
    render(480, 600);

    const Vec2 window = Director::shared().designToFrame(Vec2(100, 700));
    EXPECT_NEAR(window.x, 75, 1e-3);     // 100 * 480 / 640
    EXPECT_NEAR(window.y, 162.5, 1e-3);  // 600 - 700 * 600 / 960
    // The marker shrinks to 6 x 5 pixels, x 72..78 and y 160..165, so pixel (75, 162) lies inside
    // it and must be pure green.
    const Rgba seen = SdlOffscreen::pixelAt(pixels_, 480, int(window.x), int(window.y));
    EXPECT_EQ(seen, kGreen);
    const Vec2 design = Director::shared().frameToDesign(window);
    EXPECT_NEAR(design.x, 100, 1e-3);
    EXPECT_NEAR(design.y, 700, 1e-3);

    // A click at that window point reaches the game as a touch at the design point.
    sdl::InputMapper mouse;
    mouse.mouseDown(window);
    // The press is looked for only after a frame has run, and this one goes to the harness
    // renderer so the pixels already read are left alone.
    Director::shared().frame(0, harness_.renderer());
    // Stops the test if no touch came or more than one, since the coordinates below mean something
    // only for a single touch.
    ASSERT_EQ(began, 1);
    EXPECT_NEAR(touched.x, 100, 1e-3);
    EXPECT_NEAR(touched.y, 700, 1e-3);
    // Ends the touch that the press began, so none is still held down when the test finishes.
    mouse.mouseUp(window);
    Director::shared().frame(0, harness_.renderer());
}

// The corners must stay 10 x 10 while the edges and the middle stretch to fill 200 x 120.
TEST_F(MediaPixelTest, NineSliceKeepsItsCornersWhenStretched) {
    CapInsets insets;
    insets.left = insets.top = insets.right = insets.bottom = 10;
    auto* panel = NineSlice::create(kFixtures + "nine_slice.png", insets);
    panel->setAnchorPoint(Vec2(0, 0));
    panel->setPosition(100, 100);
    panel->setContentSize(Size(200, 120));  // x 100..300, y 100..220
    scene_->addChild(panel);
    render();

    // Red at x 104 and grey at x 114 pin the corner's edge near 110. A corner that had grown past
    // 14 points would still show red there. White starts just inside the 10-point border, at (115,
    // 115).
    struct {
        float x, y;
        Rgba want;
    } cases[] = {{104, 216, kRed},  {296, 216, kGreen}, {104, 104, kBlue},  {296, 104, kYellow},
                 {114, 216, kGrey}, {104, 206, kGrey},  {286, 104, kGrey},  {296, 114, kGrey},
                 {200, 216, kGrey}, {200, 160, kWhite}, {115, 115, kWhite}, {285, 205, kWhite},
                 {96, 160, kBlack}, {304, 160, kBlack}, {200, 224, kBlack}};
    for (auto& c : cases) EXPECT_TRUE(colourAt(c.x, c.y, c.want));
}

TEST_F(MediaPixelTest, SystemAndBitmapFontLabelsInkOnlyInsideTheirBoxes) {
    // Copies the search paths before the test adds its own and puts them back in the same order.
    // As a destructor it also runs when an ASSERT leaves the test early.
    struct SearchPaths {
        std::vector<std::string> saved = Files::shared().searchPaths();
        ~SearchPaths() {
            Files::shared().clearSearchPaths();
            for (const auto& p : saved) Files::shared().addSearchPath(p);
        }
    } restore;
    Files::shared().addSearchPath(std::string(DEMONSKY_SOURCE_DIR) + "/res");
    // Has to be installed before the first TextLabel is made, as drawing system text depends on
    // it.
    sdl::installTextRasterizer();
    auto* title = TextLabel::create("确定退出游戏?", "", 40);
    title->setTextColor(Rgba(255, 255, 0, 255));
    title->enableOutline(Rgba(255, 0, 0, 255), 2);
    title->setAnchorPoint(Vec2(0.5f, 0.5f));
    title->setPosition(320, 800);
    scene_->addChild(title);
    auto* score = BitmapTextLabel::create("1234", "data/font/jifentongji.fnt");
    ASSERT_NE(score, nullptr);
    score->setAnchorPoint(Vec2(0.5f, 0.5f));
    score->setPosition(320, 300);
    scene_->addChild(score);

    // Takes the picture through captureFrame() and not render(), so target_ and pixels_ play no
    // part in this test.
    const sdl::Frame frame = sdl::captureFrame();
    ASSERT_FALSE(frame.empty());
    const Rect boxes[] = {title->getBoundingBox(), score->getBoundingBox()};
    // A label without glyphs could have an empty box, and the counts below would then tell little;
    // stop here in that case.
    for (const Rect& box : boxes) ASSERT_GT(box.size.width, 60);
    int yellowInTitle = 0, redInTitle = 0, inkInScore = 0, strayInk = 0;
    // Samples every second point both ways, 320 x 480 in all, which is close enough to catch
    // strokes while keeping the loop short.
    for (float y = 0; y < 960; y += 2) {
        for (float x = 0; x < 640; x += 2) {
            const Rgba c = frame.atDesign(Vec2(x, y));
            // Any channel above 60 counts as ink, so very faint edge pixels on the black
            // background are left out.
            const bool ink = c.r > 60 || c.g > 60 || c.b > 60;
            if (boxes[0].containsPoint(Vec2(x, y))) {
                // Yellow fill needs green above 200 and red outline needs it below 60, so no
                // sample counts as both and blended ones between count as neither.
                yellowInTitle += c.r > 200 && c.g > 200 && c.b < 80;
                redInTitle += c.r > 200 && c.g < 60;
            } else if (boxes[1].containsPoint(Vec2(x, y))) {
                inkInScore += ink;
            } else {
                strayInk += ink;
            }
        }
    }
    // Lower limits only, since exact counts depend on how the glyphs are rasterized. Stray ink has
    // no such slack: one sample outside both boxes fails the test.
    EXPECT_GT(yellowInTitle, 100);
    EXPECT_GT(redInTitle, 50);
    EXPECT_GT(inkInScore, 100);
    EXPECT_EQ(strayInk, 0);
}
