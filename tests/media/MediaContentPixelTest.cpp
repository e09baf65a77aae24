// Armatures, widgets and particles drawn into an off-screen target, checked pixel by pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/armature/Armature.h"
#include "engine/platform/Files.h"
#include "engine/platform/sdl/SdlImage.h"
#include "engine/platform/sdl/SdlOffscreen.h"
#include "engine/scene/Director.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/ScrollView.h"

using namespace engine;
using engine::sdl::SdlOffscreen;

namespace {

// The first four match the quadrants of the test picture, black is the background each frame
// starts from, and magenta is what red added to blue gives.
const Rgba kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255),
    kYellow(255, 255, 0, 255), kBlack(0, 0, 0, 255), kMagenta(255, 0, 255, 255);

// Draws one frame of the scene into memory and compares colours at design points. harness_ is
// declared first and so is destroyed last, after the off-screen target.
class MediaContentPixelTest : public ::testing::Test {
protected:
    // The decoder and search path have to be in place before a test creates its first sprite or
    // armature from a file.
    void SetUp() override {
        sdl::installImageDecoder();
        Files::shared().addSearchPath(DEMONSKY_FIXTURE_DIR);
        scene_ = Scene::create();
        Director::shared().runFirstScene(scene_);
    }
    // Armature data and textures sit in shared caches, so they are dropped here to make the next
    // test load its own.
    void TearDown() override {
        ArmatureDataCache::shared().clear();
        TextureCache::shared().purge();
        Files::shared().clearSearchPaths();
    }
    // Call it after the whole scene is built, since the checks read the pixels copied here. The
    // frame advances time by 0, so nothing moves or is emitted between setup and drawing.
    void render() {
        target_ = SdlOffscreen::create(640, 960, Size(640, 960), SdlOffscreen::Kind::Software);
        ASSERT_TRUE(target_);
        target_->beginFrame(kBlack);
        Director::shared().frame(0, target_->renderer());
        pixels_ = target_->readPixels();
    }
    ::testing::AssertionResult colourAt(float x, float y, Rgba want) const {
        // Checks are written in design points, so the point is converted to an output pixel first.
        // Each of red, green and blue may differ by up to 4; alpha is not compared.
        const Vec2 out = target_->renderer().designToOutput(Vec2(x, y));
        const Rgba got = SdlOffscreen::pixelAt(pixels_, target_->width(), int(out.x), int(out.y));
        if (std::abs(got.r - want.r) <= 4 && std::abs(got.g - want.g) <= 4 &&
            std::abs(got.b - want.b) <= 4)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "design (" << x << "," << y << ") is " << int(got.r)
                                             << "," << int(got.g) << "," << int(got.b);
    }
    struct Case {
        float x, y;
        Rgba want;
    };
    // Uses EXPECT, so one wrong point does not hide the results of the others.
    void expectColours(std::initializer_list<Case> cases) const {
        for (const Case& c : cases) EXPECT_TRUE(colourAt(c.x, c.y, c.want));
    }

    Harness harness_;
    Scene* scene_ = nullptr;
    std::unique_ptr<SdlOffscreen> target_;
    std::vector<std::uint8_t> pixels_;
};

TEST_F(MediaContentPixelTest, BonePicturesStandUprightAtTheirPivotsAndTurnWithTheirBones) {
    // The data has to be in the cache before create() can find the armature by name.
    ASSERT_TRUE(ArmatureDataCache::shared().addFile("armature/pixels.ExportJson"));
    Armature* a = Armature::create("pixels");
    a->setPosition(200, 300);
    scene_->addChild(a);
    render();
    // The body (64 x 64 from its bottom-left pivot): red top-left, yellow bottom-right.
    // The hand, 32 x 32 scaled 2 by its parent, centred at body (100, 16) = (400, 332) and a
    // quarter turn clockwise: red goes top-right.
    expectColours({{216, 348, kRed},
                   {248, 348, kGreen},
                   {216, 316, kBlue},
                   {248, 316, kYellow},
                   {196, 330, kBlack},
                   {416, 348, kRed},
                   {384, 348, kBlue},
                   {384, 316, kYellow},
                   {416, 316, kGreen}});
}

TEST_F(MediaContentPixelTest, ArmatureDrawsInSceneOrderUnderLaterNodes) {
    ASSERT_TRUE(ArmatureDataCache::shared().addFile("armature/pixels.ExportJson"));
    Node* world = Node::create();
    scene_->addChild(world);
    Armature* a = Armature::create("pixels");
    a->setPosition(200, 300);
    // The huge z order counts only among the children of world. The cover is a later child of the
    // scene itself and must still draw on top.
    world->addChild(a, 10000000);
    auto* cover = Sprite::create("media/white.png");
    // White is 8 x 8, so it grows to 800 x 800 and hides the whole armature; any red or yellow
    // would mean a wrong order.
    cover->setScale(100);
    cover->setPosition(320, 480);
    cover->setColor(Rgb(0, 0, 255));
    scene_->addChild(cover);
    render();
    expectColours({{216, 348, kBlue}, {248, 316, kBlue}});
}

// At 50 percent the left bar spans x 96..224 but shows only 96..160, and the right bar spans
// 416..544 but shows only 480..544. The right one must show green and yellow, which proves the
// picture is cut and not shifted or squeezed.
TEST_F(MediaContentPixelTest, ProgressBarShowsOnlyItsShareOfThePicture) {
    auto* left = ui::ProgressBar::create("media/quadrants.png", 50);
    left->setScale(4);  // 128 x 128 centred at (160, 480)
    left->setPosition(160, 480);
    scene_->addChild(left);
    auto* right = ui::ProgressBar::create("media/quadrants.png", 50);
    right->setDirection(ui::ProgressDirection::RightToLeft);
    right->setScale(4);
    right->setPosition(480, 480);
    scene_->addChild(right);
    render();
    expectColours({{120, 520, kRed},
                   {120, 440, kBlue},
                   {200, 520, kBlack},
                   {200, 440, kBlack},
                   {440, 520, kBlack},
                   {520, 520, kGreen},
                   {520, 440, kYellow}});
}

TEST_F(MediaContentPixelTest, ScrollViewShowsItsContentOnlyInsideItsWindow) {
    auto* list = ui::ScrollView::create();
    list->setContentSize(Size(200, 100));
    // The container is 300 higher than the window and starts at its top, so its bottom lies at y
    // 400 - 300 = 100.
    list->setInnerContainerSize(Size(200, 400));
    list->setPosition(100, 400);  // window x 100..300, y 400..500
    scene_->addChild(list);
    auto* row = Sprite::create("media/quadrants.png");
    row->setScale(4);                      // 128 x 128
    // The row's centre is at 326 in the container, which is 100 + 326 = 426 on screen. It reaches
    // down to 362, so black at y 390 can only come from clipping.
    row->setPosition(100, 400 - 10 - 64);  // top of the row 10 points below the top
    list->addChild(row);
    render();
    // Inner top at window top (y 500): the row spans y 362..490 there, cut at y 400.
    expectColours({{170, 470, kRed}, {230, 470, kGreen}, {170, 410, kBlue}, {170, 390, kBlack}});
}

TEST_F(MediaContentPixelTest, AdditiveParticlesAddTheirColourToWhatIsBelow) {
    auto* under = Sprite::create("media/white.png");
    under->setColor(Rgb(0, 0, 255));
    under->setScale(20);
    under->setPosition(320, 480);
    scene_->addChild(under);
    EmitterConfig c;
    // One particle at most, emitted at 60 a second with a life of 10 seconds: a single step of
    // 1/60 gives exactly one, and it is still alive when drawn.
    c.maxParticles = 1;
    c.emissionRate = 60;
    c.life = 10;
    c.speed = 0;
    c.startSize = c.endSize = 40;
    c.startColor = c.endColor = RgbaF{1, 0, 0, 1};
    c.blend = BlendMode::Additive;
    c.texturePath = "media/white.png";
    ParticleSystem* p = ParticleSystem::createWithConfig(c);
    p->setPosition(320, 480);
    scene_->addChild(p);
    // Stepped by hand because render() advances time by 0 and would emit nothing.
    p->update(1.0f / 60);
    ASSERT_EQ(p->getParticleCount(), 1u);

    // A spun particle turns its picture clockwise, like a sprite.
    c.blend = BlendMode::Normal;
    c.texturePath = "media/quadrants.png";
    c.startSize = c.endSize = 64;
    c.startColor = c.endColor = RgbaF{1, 1, 1, 1};
    // A quarter turn clockwise moves red from top-left to top-right, so it is expected at (176,
    // 216), up and right of the centre (160, 200).
    c.startSpin = c.endSpin = 90;
    ParticleSystem* spun = ParticleSystem::createWithConfig(c);
    spun->setPosition(160, 200);
    scene_->addChild(spun);
    spun->update(1.0f / 60);
    render();
    // The particle covers x 300..340 of the blue square, so its centre reads red plus blue, while
    // x 350 lies outside it and stays plain blue.
    expectColours({{320, 480, kMagenta},
                   {350, 480, kBlue},
                   {176, 216, kRed},
                   {144, 216, kBlue},
                   {144, 184, kYellow},
                   {176, 184, kGreen}});
}

}  // namespace
