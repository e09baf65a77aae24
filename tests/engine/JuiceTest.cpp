// Impact feedback drawn, never played: the camera shake, node flash and ghost, the
// armature's pose hold and the seeded bursts leave every node and the shared generator
// as they would be without them.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/armature/Armature.h"
#include "engine/core/Random.h"
#include "engine/platform/Files.h"
#include "engine/scene/Burst.h"
#include "engine/scene/Director.h"
#include "engine/scene/Juice.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"
#include "engine/testing/RecordingRenderer.h"

using namespace engine;

namespace {

class JuiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Files::shared().addSearchPath(DEMONSKY_FIXTURE_DIR);
        scene_ = Scene::create();
        Director::shared().runFirstScene(scene_);
        sprite_ = Sprite::create("armature/body.png");
        sprite_->setPosition(100, 200);
        scene_->addChild(sprite_);
    }
    void TearDown() override {
        ArmatureDataCache::shared().clear();
        Files::shared().clearSearchPaths();
    }
    // One frame; the calls it drew.
    std::vector<enginetest::RecordingRenderer::Call> frame() {
        enginetest::RecordingRenderer r;
        Director::shared().frame(1.0f / 60.0f, r);
        return r.calls;
    }
    static Vec2 firstCorner(const std::vector<enginetest::RecordingRenderer::Call>& calls) {
        return calls.empty() ? Vec2(NAN, NAN)
                             : Vec2(calls[0].vertices[0].x, calls[0].vertices[0].y);
    }

    Harness harness_;
    Scene* scene_ = nullptr;
    Sprite* sprite_ = nullptr;
};

TEST_F(JuiceTest, ShakeMovesOnlyWhatIsDrawnAndDiesAwayOnTime) {
    const Vec2 still = firstCorner(frame());
    const Vec2 world = sprite_->convertToWorldSpace(Vec2());
    Juice::shared().shake(8, 0.25f);
    float biggest = 0;
    int shaken = 0;
    for (int i = 0; i < 20; ++i) {
        const Transform2D camera = Juice::shared().cameraTransform(Size(640, 960));
        const float offset =
            std::hypot(Juice::shared().shakeOffset().x, Juice::shared().shakeOffset().y);
        const Vec2 drawn = firstCorner(frame());
        EXPECT_NEAR(drawn.x, camera.apply(still).x, 1e-3);
        EXPECT_NEAR(drawn.y, camera.apply(still).y, 1e-3);
        biggest = std::max(biggest, offset);
        if (offset > 0.01f) ++shaken;
        // The rules' view: the node, its world point and the touch mapping stay put.
        EXPECT_EQ(sprite_->getPosition(), Vec2(100, 200));
        EXPECT_EQ(sprite_->convertToWorldSpace(Vec2()), world);
    }
    EXPECT_EQ(shaken, 15) << "0.25 s is 15 frames";
    EXPECT_FLOAT_EQ(biggest, 8);
    EXPECT_EQ(firstCorner(frame()), still);

    // The camera covers the whole canvas at the strongest moment.
    Juice::shared().shake(8, 0.25f);
    const Transform2D cam = Juice::shared().cameraTransform(Size(640, 960));
    const Rect covered = cam.applyToRect(Rect(0, 0, 640, 960));
    EXPECT_LE(covered.minX(), 0);
    EXPECT_LE(covered.minY(), 0);
    EXPECT_GE(covered.maxX(), 640);
    EXPECT_GE(covered.maxY(), 960);
    // A weaker shake does not cut a strong one short.
    Juice::shared().shake(2, 1.0f);
    EXPECT_FLOAT_EQ(Juice::shared().currentAmplitude(), 8);
}

TEST_F(JuiceTest, ReducedMotionShakesAThirdAndTurnsFlashesIntoFades) {
    Juice::shared().setReducedMotion(true);
    Juice::shared().shake(9, 0.2f);
    EXPECT_FLOAT_EQ(Juice::shared().currentAmplitude(), 3);

    Juice::shared().flash(sprite_);
    std::vector<int> alpha;
    for (int i = 0; i < 8; ++i) {
        const auto calls = frame();
        int a = 0;
        for (const auto& c : calls)
            if (c.blend == BlendMode::Additive) a = c.vertices[0].color.a;
        alpha.push_back(a);
    }
    EXPECT_EQ(alpha[0], 128) << "half strength at first";
    for (int i = 1; i < Juice::kReducedFlashFrames; ++i) EXPECT_LT(alpha[i], alpha[i - 1]);
    EXPECT_EQ(alpha[6], 0);
}

TEST_F(JuiceTest, FlashIsOneFrameAndGhostShowsAHiddenNodeFaintly) {
    EXPECT_EQ(frame().size(), 1u);
    Juice::shared().flash(sprite_);
    const auto flashed = frame();
    ASSERT_EQ(flashed.size(), 3u) << "the sprite, then twice over in additive white";
    EXPECT_EQ(flashed[1].blend, BlendMode::Additive);
    EXPECT_EQ(flashed[1].vertices[0].x, flashed[0].vertices[0].x);
    EXPECT_EQ(frame().size(), 1u) << "one frame only";

    sprite_->setVisible(false);
    EXPECT_TRUE(frame().empty());
    sprite_->setGhostOpacity(64);
    const auto ghost = frame();
    ASSERT_EQ(ghost.size(), 1u);
    EXPECT_EQ(ghost[0].vertices[0].color.a, 64);
    EXPECT_FALSE(sprite_->isVisible()) << "the ghost is drawn, the node stays hidden";
}

TEST_F(JuiceTest, HeldPoseStandsStillWhileTheAnimationAndItsBoxRunOn) {
    ASSERT_TRUE(ArmatureDataCache::shared().addFile("armature/tester.ExportJson"));
    // Two armatures on the same movement, one held: their animations must not drift apart.
    Armature* held = Armature::create("tester");
    Armature* free = Armature::create("tester");
    int heldLoops = 0, freeLoops = 0;
    held->getAnimation()->setMovementEventCallback(
        [&](Armature*, MovementEventType t, const std::string&) {
            heldLoops += t == MovementEventType::LoopComplete;
        });
    free->getAnimation()->setMovementEventCallback(
        [&](Armature*, MovementEventType t, const std::string&) {
            freeLoops += t == MovementEventType::LoopComplete;
        });
    for (Armature* a : {held, free}) {
        a->getAnimation()->play("swing");
        scene_->addChild(a);
    }
    sprite_->setVisible(false);
    frame();
    frame();
    held->holdPose(3);
    // Calls: the held armature's body and arm, then the free one's.
    auto arm = [](const std::vector<enginetest::RecordingRenderer::Call>& calls, std::size_t i) {
        return Vec2(calls[i].vertices[0].x, calls[i].vertices[0].y);
    };
    auto calls = frame();
    ASSERT_EQ(calls.size(), 4u);
    const Vec2 pose = arm(calls, 1);
    const Vec2 freeStart = arm(calls, 3);
    for (int i = 0; i < 2; ++i) {
        calls = frame();
        EXPECT_EQ(arm(calls, 1), pose) << "held on frame " << i;
    }
    EXPECT_NE(arm(calls, 3), freeStart) << "the free arm swings on";
    EXPECT_FALSE(held->isPoseHeld()) << "three drawn frames held";
    EXPECT_EQ(held->getAnimation()->getCurrentFrame(), free->getAnimation()->getCurrentFrame());
    EXPECT_EQ(held->getBonesBox(), free->getBonesBox()) << "what the rules may read runs on";
    calls = frame();
    EXPECT_FALSE(held->isPoseHeld());
    EXPECT_EQ(arm(calls, 1), arm(calls, 3)) << "the picture catches up at once";
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_EQ(heldLoops, freeLoops);
    EXPECT_EQ(heldLoops, 2);
}

TEST_F(JuiceTest, BurstDrawsNothingFromTheSharedGeneratorAndRemovesItself) {
    Random::shared().seed(99);
    const std::uint32_t expected = [] {
        Random::shared().seed(99);
        return Random::shared().nextRaw();
    }();
    Random::shared().seed(99);
    BurstConfig config;
    config.count = 12;
    config.life = 0.2f;
    config.lifeVariance = 0;
    Burst* burst = Burst::create("armature/body.png", config);
    scene_->addChild(burst);
    EXPECT_EQ(burst->getLiveCount(), 12u);
    Retained<Burst> keep(burst);
    const auto calls = frame();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().indices.size(), 12u * 6u);
    for (int i = 0; i < 13 && burst->getParent(); ++i) frame();
    EXPECT_EQ(burst->getParent(), nullptr);
    EXPECT_EQ(Random::shared().nextRaw(), expected);
}

}  // namespace

TEST_F(JuiceTest, AnUndrawnFrameWalksAsTheDrawnOneAndCountsTheFeedbackDown) {
    // A frame nobody sees numbers the same nodes in the same order (a flash's three passes, a
    // ghost's sub-tree, nothing of a plain hidden one) and counts flashes and held poses down,
    // so the next frame drawn is the one every frame drawn would have given.
    ASSERT_TRUE(ArmatureDataCache::shared().addFile("armature/tester.ExportJson"));
    Node* flashed = Node::create();
    Sprite* inFlash = Sprite::create("armature/body.png");
    flashed->addChild(inFlash);
    Node* ghost = Node::create();
    Sprite* inGhost = Sprite::create("armature/body.png");
    ghost->addChild(inGhost);
    ghost->setVisible(false);
    ghost->setGhostOpacity(90);
    Node* hidden = Node::create();
    Sprite* inHidden = Sprite::create("armature/body.png");
    hidden->addChild(inHidden, -1);
    hidden->setVisible(false);
    Armature* held = Armature::create("tester");
    Armature* free = Armature::create("tester");
    for (Armature* a : {held, free}) a->getAnimation()->play("swing");
    scene_->addChild(hidden);
    scene_->addChild(flashed, 2);
    scene_->addChild(ghost, -3);
    scene_->addChild(held);
    scene_->addChild(free);
    const std::vector<Node*> nodes = {scene_,  sprite_, flashed,  inFlash, ghost,
                                      inGhost, hidden,  inHidden, held,    free};
    frame();
    auto orders = [&] {
        std::vector<std::uint64_t> o;
        for (Node* n : nodes) o.push_back(n->getVisitOrder());
        return o;
    };
    // The same frame twice, drawn then not: every node numbered moves on by the same count.
    std::vector<std::vector<std::uint64_t>> seen;
    for (bool drawn : {true, false}) {
        flashed->setFlash(1);
        held->holdPose(2);
        const auto before = orders();
        if (drawn) {
            frame();
        } else {
            Director::shared().frameUndrawn(1.0f / 60.0f);
        }
        EXPECT_EQ(flashed->getFlashFrames(), 0) << drawn;
        EXPECT_TRUE(held->isPoseHeld()) << drawn;
        const auto after = orders();
        std::vector<std::uint64_t> moved;
        for (std::size_t i = 0; i < nodes.size(); ++i) moved.push_back(after[i] - before[i]);
        seen.push_back(moved);
        if (drawn)
            frame();  // the held pose's second frame
        else
            Director::shared().frameUndrawn(1.0f / 60.0f);
        EXPECT_FALSE(held->isPoseHeld()) << drawn;
    }
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[1][6], 0u) << "the hidden node is not numbered";
    EXPECT_EQ(seen[1][7], 0u);
    EXPECT_GT(seen[1][5], 0u) << "the ghost's sub-tree is";
    // After undrawn frames the picture is the one of a run drawn throughout: the held armature
    // shows the pose of the free one.
    // Calls: the ghost's sprite, the fixture's sprite, the held armature's body and arm, the
    // free one's, then the flashed sprite.
    const auto calls = frame();
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls[3].vertices[0].x, calls[5].vertices[0].x);
    EXPECT_EQ(calls[3].vertices[0].y, calls[5].vertices[0].y);
}
