/*
 * Plays the movements of one test armature update by update and checks its events, poses, bounds,
 * drawing and data cache. SetUp registers pictures of known size, loads the armature data and
 * starts a scene; a test then adds an armature, plays a movement and calls step. The callback from
 * addArmature stores each event with the number of the update it came on, so timing is checked in
 * whole updates. The caches, the director and the log sink are shared, so TearDown resets them for
 * the next test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// One update lasts one frame of a 60 fps movement, so a movement of 30 frames takes 30 updates.
constexpr float kStep = 1.0f / 60.0f;

// One callback call. update counts from 1, the first frame run by step.
struct Event {
    int update;
    MovementEventType type;
    std::string movement;
};

class ArmatureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before addFile, which is given a name relative to this directory.
        Files::shared().addSearchPath(DEMONSKY_FIXTURE_DIR);
        // Known picture sizes without a decoder.
        TextureCache::shared().addTextureFromPixels("armature/body.png", 20, 40,
                                                    std::vector<std::uint8_t>(20 * 40 * 4, 255));
        // Four bytes per pixel. The bounding box test works out its numbers from these sizes,
        // 20x40 and 30x10.
        TextureCache::shared().addTextureFromPixels("armature/arm.png", 30, 10,
                                                    std::vector<std::uint8_t>(30 * 10 * 4, 255));
        ArmatureDataCache::shared().clear();
        ASSERT_TRUE(ArmatureDataCache::shared().addFile("armature/tester.ExportJson"));
        scene_ = Scene::create();
        Director::shared().runFirstScene(scene_);
    }
    void TearDown() override {
        // Goes first: a sink may refer to a test's local variables, which are gone by now, so
        // nothing logged by the resets may reach it.
        setLogSink({});
        Director::shared().reset();
        ArmatureDataCache::shared().clear();
        Files::shared().clearSearchPaths();
    }

    // The armature is attached to the scene, so Director's frames update and draw it. A test that
    // sets its own callback replaces this one and has to record events itself.
    Armature* addArmature() {
        Armature* a = Armature::create("tester");
        EXPECT_NE(a, nullptr);
        scene_->addChild(a);
        a->getAnimation()->setMovementEventCallback(
            [this](Armature*, MovementEventType type, const std::string& id) {
                events_.push_back({updates_, type, id});
            });
        return a;
    }
    void step(int n) {
        for (int i = 0; i < n; ++i) {
            // Counted before the frame runs, so events raised in the first frame carry the number
            // 1.
            ++updates_;
            Director::shared().frame(kStep, renderer_);
        }
    }

    Scene* scene_ = nullptr;
    NullRenderer renderer_;
    std::vector<Event> events_;
    int updates_ = 0;
};

TEST_F(ArmatureTest, LoopCompleteFiresOnTheUpdateThatReachesTheDuration) {
    Armature* a = addArmature();
    a->getAnimation()->play("swing");  // 30 frames at 60 fps, looping
    // Three loops of 30 updates: Start on update 1, then LoopComplete on 30, 60 and 90.
    step(90);
    ASSERT_EQ(events_.size(), 4u);
    EXPECT_EQ(events_[0].type, MovementEventType::Start);
    EXPECT_EQ(events_[0].update, 1);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(events_[i].type, MovementEventType::LoopComplete);
        EXPECT_EQ(events_[i].update, 30 * i);
        EXPECT_EQ(events_[i].movement, "swing");
    }
    EXPECT_TRUE(a->getAnimation()->isPlaying());
}

TEST_F(ArmatureTest, NonLoopingMovementCompletesOnceAndHoldsItsLastPose) {
    Armature* a = addArmature();
    a->getAnimation()->play("fade");  // 12 frames
    // One update short of the end, so Complete may not have come yet; the next update is the
    // twelfth.
    step(11);
    EXPECT_EQ(events_.size(), 1u);  // start only
    step(1);
    ASSERT_EQ(events_.size(), 2u);
    EXPECT_EQ(events_[1].type, MovementEventType::Complete);
    EXPECT_EQ(events_[1].update, 12);
    // A finished movement stays current without playing, and further updates do not report it
    // again.
    step(30);
    EXPECT_EQ(events_.size(), 2u);
    EXPECT_FALSE(a->getAnimation()->isPlaying());
    EXPECT_EQ(a->getAnimation()->getCurrentMovementID(), "fade");
    // Both bones faded out with the root: nothing left to draw.
    renderer_.reset();
    step(1);
    EXPECT_EQ(renderer_.triangles, 0u);
}

// A Start handler that switches to another movement, or stops, has the last word on that
// update: the new movement starts from its first frame on the next update, a stopped one
// does not move.
TEST_F(ArmatureTest, AStartHandlerThatPlaysAnotherMovementOrStopsIsNotOverrun) {
    Armature* a = addArmature();
    a->getAnimation()->setMovementEventCallback(
        [this](Armature* arm, MovementEventType type, const std::string& id) {
            events_.push_back({updates_, type, id});
            if (type == MovementEventType::Start && id == "swing")
                arm->getAnimation()->play("fade");
            if (type == MovementEventType::Start && id == "jump") arm->getAnimation()->stop();
        });
    a->getAnimation()->play("swing");
    step(1);
    EXPECT_EQ(a->getAnimation()->getCurrentMovementID(), "fade");
    // The update that switched movements does not also advance the new one.
    EXPECT_EQ(a->getAnimation()->getCurrentFrame(), 0);
    // Updates 2 to 13 are fade's 12 frames. With swing's Start on update 1, that makes three
    // events.
    step(12);
    ASSERT_EQ(events_.size(), 3u);
    EXPECT_EQ(events_[1].type, MovementEventType::Start);
    EXPECT_EQ(events_[1].update, 2);
    EXPECT_EQ(events_[2].type, MovementEventType::Complete);
    EXPECT_EQ(events_[2].update, 13) << "fade's 12 frames, counted from its own start";

    events_.clear();
    a->getAnimation()->play("jump");
    // The handler stops jump at its Start, so ten updates bring no second event and the frame
    // stays at 0.
    step(10);
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_FALSE(a->getAnimation()->isPlaying());
    EXPECT_EQ(a->getAnimation()->getCurrentFrame(), 0);
}

TEST_F(ArmatureTest, PauseStopsTimeAndResumeContinues) {
    Armature* a = addArmature();
    a->getAnimation()->play("swing");
    step(10);
    a->getAnimation()->pause();
    step(100);
    a->getAnimation()->resume();
    // 10 updates before the pause and 19 after it make 29 of swing's 30 frames. The next one
    // completes the loop, on update 10 + 100 + 19 + 1 = 130.
    step(19);
    EXPECT_EQ(events_.size(), 1u);
    step(1);
    ASSERT_EQ(events_.size(), 2u);
    EXPECT_EQ(events_[1].update, 130);
}

TEST_F(ArmatureTest, KeyFramesTweenLinearlyHoldWithoutTweenAndComposeWithParents) {
    Armature* a = addArmature();
    // Poses come from float steps and sines, so they are compared within 0.001.
    auto near = [](float x, float y) { return std::fabs(x - y) < 1e-3f; };

    a->getAnimation()->play("swing");
    step(15);  // halfway: position (25, 0), 45 degrees clockwise
    Transform2D arm = a->getBoneTransform("arm");
    EXPECT_TRUE(near(arm.tx, 25)) << arm.tx;
    EXPECT_TRUE(near(arm.ty, 0)) << arm.ty;
    // A clockwise turn by t gives a = cos t and b = -sin t. At 45 degrees both are about 0.707 in
    // size, and the sign of b tells the direction.
    EXPECT_TRUE(near(arm.a, std::cos(3.14159265f / 4))) << arm.a;
    EXPECT_TRUE(near(arm.b, -std::sin(3.14159265f / 4))) << arm.b;

    a->getAnimation()->play("jump");
    // After 9 updates the arm is still at 0, and by update 15 it is at 50. With a tween it would
    // already have left 0 here.
    step(9);
    EXPECT_TRUE(near(a->getBoneTransform("arm").ty, 0));  // a held key jumps, no tween
    step(6);
    EXPECT_TRUE(near(a->getBoneTransform("arm").ty, 50));

    // The root turns 90 degrees clockwise: the arm's (10, 0) swings to (0, -10).
    a->getAnimation()->play("turn");
    step(1);
    arm = a->getBoneTransform("arm");
    EXPECT_TRUE(near(arm.tx, 0)) << arm.tx;
    EXPECT_TRUE(near(arm.ty, -10)) << arm.ty;
}

TEST_F(ArmatureTest, BoundingBoxSurroundsTheBonePicturesAroundTheOrigin) {
    Armature* a = addArmature();
    a->setPosition(100, 100);
    // Body 20x40 pivoted at its bottom centre; arm 30x10 from (10, 0), pivot left middle.
    const Rect box = a->getBoundingBox();
    // The body covers x 90 to 110 and y 100 to 140. The arm starts at (110, 100) and covers x 110
    // to 140 and y 95 to 105. Together that is 90 to 140 by 95 to 140, or 50 x 45.
    EXPECT_FLOAT_EQ(box.minX(), 90);
    EXPECT_FLOAT_EQ(box.minY(), 95);
    EXPECT_FLOAT_EQ(box.size.width, 50);
    EXPECT_FLOAT_EQ(box.size.height, 45);
    renderer_.reset();
    step(1);
    // Two triangles for each of the two pictures.
    EXPECT_EQ(renderer_.triangles, 4u);
}

TEST_F(ArmatureTest, HandlerMayRemoveTheArmaturesParentOnComplete) {
    // The lightning effect drops its whole layer when the movement completes.
    Node* holder = Node::create();
    scene_->addChild(holder);
    Armature* a = Armature::create("tester");
    holder->addChild(a);
    bool fired = false;
    a->getAnimation()->setMovementEventCallback(
        [&](Armature* arm, MovementEventType type, const std::string&) {
            // Start comes through here as well, and removing the holder then would end the test
            // before the movement had run.
            if (type != MovementEventType::Complete) return;
            fired = true;
            // Runs while the armature is still inside its own update, so that update has to finish
            // even though its branch has left the scene.
            arm->getParent()->removeFromParent(true);
        });
    a->getAnimation()->play("fade");
    // fade completes on update 12; the other eight run with the holder gone.
    step(20);
    EXPECT_TRUE(fired);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

TEST_F(ArmatureTest, DataCacheLoadsOnceListsMovementsAndRejectsBadInput) {
    EXPECT_TRUE(ArmatureDataCache::shared().hasFile("armature/tester.ExportJson"));
    // Adding a file that is already loaded succeeds again.
    EXPECT_TRUE(ArmatureDataCache::shared().addFile("armature/tester.ExportJson"));
    Armature* a = Armature::create("tester");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getAnimation()->getMovementNames(),
              (std::vector<std::string>{"swing", "fade", "jump", "turn"}));

    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    // Quiet does not cut off the sink, which still receives the lines counted below.
    setLogQuiet(true);
    EXPECT_FALSE(ArmatureDataCache::shared().addFile("armature/truncated.ExportJson"));
    // The second try fails as well but adds no line. The four lines are therefore the truncated
    // file, the missing file, the unknown armature and the unknown movement, in that order.
    EXPECT_FALSE(ArmatureDataCache::shared().addFile("armature/truncated.ExportJson"));
    EXPECT_FALSE(ArmatureDataCache::shared().addFile("armature/missing.ExportJson"));
    EXPECT_EQ(Armature::create("broken"), nullptr);
    a->getAnimation()->play("no-such-movement");
    setLogQuiet(false);
    ASSERT_EQ(lines.size(), 4u);  // the second truncated add stays quiet
    EXPECT_NE(lines[0].find("truncated.ExportJson"), std::string::npos);
    EXPECT_NE(lines[1].find("missing.ExportJson"), std::string::npos);
    EXPECT_NE(lines[2].find("broken"), std::string::npos);
    EXPECT_NE(lines[3].find("no-such-movement"), std::string::npos);
    EXPECT_FALSE(a->getAnimation()->isPlaying());
}

}  // namespace
