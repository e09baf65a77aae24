#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/ReleasePool.h"
#include "engine/platform/Harness.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

class ActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        node = Node::create();
        scene->addChild(node);
        Director::shared().runFirstScene(scene);
    }
    // Frame number (1-based) on which `done` first becomes true, or -1 within `limit`.
    template <typename Pred>
    int frameWhen(Pred done, int limit = 1000) {
        for (int f = 1; f <= limit; ++f) {
            harness.stepFrame();
            if (done()) return f;
        }
        return -1;
    }
    Harness harness;
    Scene* scene = nullptr;
    Node* node = nullptr;
};

// Records every progress value it is given.
class RecordingAction : public IntervalAction {
public:
    static RecordingAction* create(float d, std::vector<float>* out) {
        return autoreleased(new RecordingAction(d, out));
    }
    void update(float t) override { out_->push_back(t); }
    RecordingAction* clone() const override { return create(getDuration(), out_); }
    RecordingAction* reverse() const override { return clone(); }

private:
    RecordingAction(float d, std::vector<float>* out) : IntervalAction(d), out_(out) {}
    std::vector<float>* out_;
};

}  // namespace

// 0.25 s at 1/60 s is exactly 15 steps; float steps must neither end it on the 14th nor push
// it to a 16th.
TEST_F(ActionTest, IntervalEndsOnTheFrameItsDurationIsReached) {
    struct Case {
        float duration;
        int frame;
    } cases[] = {{0.25f, 15}, {0.5f, 30}, {1.0f, 60}, {0.1f, 6},
                 {0.06f, 4},  {0.8f, 48}, {1.2f, 72}};
    for (const Case& c : cases) {
        node->setPosition(0, 0);
        node->runAction(MoveBy::create(c.duration, Vec2(0, 110)));
        EXPECT_EQ(frameWhen([&] { return node->getPositionY() == 110; }), c.frame)
            << "duration " << c.duration;
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, ProgressRisesToExactlyOneOnTheLastStep) {
    std::vector<float> ts;
    node->runAction(RecordingAction::create(0.1f, &ts));
    harness.stepFrames(10);
    ASSERT_EQ(ts.size(), 6u);
    EXPECT_GT(ts.front(), 0.0f);
    for (std::size_t i = 1; i < ts.size(); ++i) EXPECT_GT(ts[i], ts[i - 1]);
    EXPECT_EQ(ts.back(), 1.0f);
    EXPECT_LT(ts[4], 1.0f);
}

TEST_F(ActionTest, CallAfterADelayRunsOnTheFrameTheDelayEnds) {
    int callFrame = -1;
    int frame = 0;
    node->schedule("frame", [&](float) { ++frame; });
    node->runAction(
        Sequence::create({Delay::create(0.5f), Call::create([&] { callFrame = frame; })}));
    harness.stepFrames(40);
    EXPECT_EQ(callFrame, 30);

    // The jump: move 0.25 s with ease, wait 0.06 s, then the callback. 0.31 s is 18.6 frames.
    callFrame = -1;
    frame = 0;
    node->setPosition(0, 0);
    node->runAction(
        Sequence::create({EaseSineOut::create(MoveBy::create(0.25f, Vec2(0, 110))),
                          Delay::create(0.06f), Call::create([&] { callFrame = frame; })}));
    harness.stepFrames(15);
    EXPECT_EQ(node->getPositionY(), 110);
    harness.stepFrames(10);
    EXPECT_EQ(callFrame, 19);
}

TEST_F(ActionTest, RepeatedCyclesDoNotDriftOverManyFrames) {
    int calls = 0, lastFrame = 0, frame = 0;
    node->schedule("frame", [&](float) { ++frame; });
    node->runAction(RepeatForever::create(Sequence::create({Delay::create(0.1f), Call::create([&] {
                                                                ++calls;
                                                                lastFrame = frame;
                                                            })})));
    harness.stepFrames(6000);  // 100 s
    EXPECT_EQ(calls, 1000);
    EXPECT_EQ(lastFrame, 6000);
}

TEST_F(ActionTest, ScaleByAndItsReversePulseForEver) {
    node->runAction(RepeatForever::create(
        Sequence::create({ScaleBy::create(0.5f, 1.2f), ScaleBy::create(0.5f, 1.2f)->reverse()})));
    harness.stepFrames(30);
    EXPECT_FLOAT_EQ(node->getScale(), 1.2f);
    harness.stepFrames(30);
    EXPECT_FLOAT_EQ(node->getScale(), 1.0f);
    harness.stepFrames(600 - 60 + 15);
    EXPECT_GT(node->getScale(), 1.0f);
    harness.stepFrames(45);
    EXPECT_NEAR(node->getScale(), 1.0f, 1e-4f) << "ten cycles later still back at 1";
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, RepeatSpawnAndReverseEndOnTheirValues) {
    node->runAction(Repeat::create(ScaleBy::create(0.1f, 2), 3));
    harness.stepFrames(18);
    EXPECT_FLOAT_EQ(node->getScale(), 8);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // Spawn ends with its longest part; the call after it runs on that frame.
    int frame = 0, callFrame = -1;
    node->schedule("frame", [&](float) { ++frame; });
    node->setPosition(0, 0);
    node->setRotation(0);
    node->runAction(Sequence::create(
        {Spawn::create({MoveBy::create(1.2f, Vec2(-200, 0)), RotateBy::create(0.5f, -1800)}),
         Call::create([&] { callFrame = frame; })}));
    harness.stepFrames(80);
    EXPECT_EQ(node->getPosition(), Vec2(-200, 0));
    EXPECT_EQ(node->getRotation(), -1800);
    EXPECT_EQ(callFrame, 72);

    // A sequence and its reverse bring the node back.
    auto* seq =
        Sequence::create({MoveBy::create(0.2f, Vec2(10, 20)), MoveBy::create(0.3f, Vec2(5, -7))});
    node->runAction(Sequence::create({seq, seq->reverse()}));
    harness.stepFrames(60);
    EXPECT_NEAR(node->getPositionX(), -200, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 0, 1e-3);

    setLogQuiet(true);
    resetAssertionCount();
    EXPECT_EQ(MoveTo::create(1, Vec2())->reverse(), nullptr);
    EXPECT_EQ(Sequence::create({MoveBy::create(1, Vec2()), FadeTo::create(1, 3)})->reverse(),
              nullptr);
    EXPECT_EQ(assertionCount(), 2);
    setLogQuiet(false);
}

TEST_F(ActionTest, EasingsStartAtZeroEndExactlyAtOneAndElasticOvershoots) {
    float peak = 0;
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, EaseElasticOut::curve(i / 100.0f, 0.3f));
    EXPECT_GT(peak, 1.0f);
    EXPECT_EQ(EaseElasticOut::curve(0, 0.3f), 0.0f);
    EXPECT_EQ(EaseElasticOut::curve(1, 0.3f), 1.0f);
    EXPECT_EQ(EaseSineOut::curve(1), 1.0f);
    EXPECT_GT(EaseSineOut::curve(0.5f), 0.5f) << "fast start";

    // The pop-up drop: from 320 above back to place with the default period.
    node->setPosition(100, 420);
    node->runAction(EaseElasticOut::create(MoveTo::create(0.8f, Vec2(100, 100))));
    bool overshot = false;
    for (int f = 0; f < 47; ++f) {
        harness.stepFrame();
        overshot = overshot || node->getPositionY() < 100;
    }
    EXPECT_TRUE(overshot);
    harness.stepFrame();
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
}

TEST_F(ActionTest, TagsStopOneActionOrAll) {
    auto* jump = MoveBy::create(1, Vec2(0, 60));
    jump->setTag(777);
    node->runAction(jump);
    node->runAction(RotateBy::create(1, 60));
    EXPECT_EQ(node->getActionByTag(777), jump);
    harness.stepFrames(10);
    node->stopActionByTag(777);
    EXPECT_EQ(node->getActionByTag(777), nullptr);
    harness.stepFrames(10);
    EXPECT_FLOAT_EQ(node->getPositionY(), 10);
    EXPECT_FLOAT_EQ(node->getRotation(), 20);
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    harness.stepFrames(10);
    EXPECT_FLOAT_EQ(node->getRotation(), 20);
}

TEST_F(ActionTest, BlinkFadeShowHideLeaveTheExpectedState) {
    node->runAction(Blink::create(0.5f, 5));
    bool hidden = false;
    for (int f = 0; f < 29; ++f) {
        harness.stepFrame();
        hidden = hidden || !node->isVisible();
    }
    EXPECT_TRUE(hidden);
    harness.stepFrame();
    EXPECT_TRUE(node->isVisible());

    node->runAction(Sequence::create({FadeOut::create(0.3f), Hide::create()}));
    harness.stepFrames(18);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_FALSE(node->isVisible());
    node->runAction(Sequence::create({Show::create(), FadeIn::create(0.3f)}));
    harness.stepFrame();
    EXPECT_TRUE(node->isVisible());
    harness.stepFrames(17);
    EXPECT_EQ(node->getOpacity(), 255);

    // An elastic fade-in overshoots in t; the opacity holds at full instead of wrapping to
    // nearly transparent.
    node->setOpacity(0);
    node->runAction(EaseElasticOut::create(FadeIn::create(0.8f)));
    int lowest = 255;
    for (int f = 0; f < 48; ++f) {
        harness.stepFrame();
        if (f >= 10) lowest = std::min(lowest, int(node->getOpacity()));
    }
    EXPECT_GT(lowest, 200);
    EXPECT_EQ(node->getOpacity(), 255);
}

namespace {
class TrackedNode : public Node {
public:
    explicit TrackedNode(bool* freed) : freed_(freed) {}
    ~TrackedNode() override { *freed_ = true; }

private:
    bool* freed_;
};
}  // namespace

TEST_F(ActionTest, RemoveSelfAndCallbacksThatRemoveTheNodeFreeItSafely) {
    const std::size_t before = Object::liveCount();
    bool otherFreed = false;
    Node* bullet = Node::create();
    scene->addChild(bullet);
    bullet->runAction(Sequence::create({Delay::create(0.1f), RemoveSelf::create()}));
    Node* other = makeNode<TrackedNode>(&otherFreed);
    scene->addChild(other);
    bool after = false;
    other->runAction(Sequence::create({Call::create([other] { other->removeFromParent(); }),
                                       Call::create([&] { after = true; })}));
    ReleasePool::current().drain();  // both live only through the scene now
    harness.stepFrame();
    EXPECT_TRUE(otherFreed) << "the node that removed itself is gone at once";
    harness.stepFrames(5);
    EXPECT_FALSE(after) << "the rest of a sequence stops with its node";
    EXPECT_EQ(Object::liveCount(), before);
}

// Frame N's action phase steps only what was running when it began; anything a callback
// starts steps from frame N + 1, whichever node it runs on.
TEST_F(ActionTest, ActionRunFromACallbackTakesItsFirstStepNextFrame) {
    Node* later = Node::create();
    scene->addChild(later);
    later->runAction(RotateBy::create(10, 10));  // `later` is stepped after `node`
    node->runAction(Call::create([later] { later->runAction(MoveBy::create(0.5f, Vec2(30, 0))); }));
    node->runAction(Call::create([this] { node->runAction(MoveBy::create(0.5f, Vec2(30, 0))); }));
    harness.stepFrame();
    EXPECT_EQ(later->getPositionX(), 0);
    EXPECT_EQ(node->getPositionX(), 0);
    harness.stepFrame();
    EXPECT_FLOAT_EQ(later->getPositionX(), 1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 1);
}

TEST_F(ActionTest, OneActionRunOnTwoNodesGivesTheSecondItsOwnCopy) {
    Node* other = Node::create();
    scene->addChild(other);
    auto* move = MoveBy::create(0.1f, Vec2(6, 0));
    setLogQuiet(true);
    resetAssertionCount();
    EXPECT_EQ(node->runAction(move), move);
    Action* second = other->runAction(move);
    EXPECT_NE(second, move);
    EXPECT_EQ(assertionCount(), 1);
    setLogQuiet(false);
    harness.stepFrames(6);
    EXPECT_EQ(node->getPosition(), Vec2(6, 0));
    EXPECT_EQ(other->getPosition(), Vec2(6, 0));
}

// The comic's page turn: the callback at the end of one page's wait stops every action of that
// page (its own sequence included) and starts the next page's show-wait-call. The 2 s waits
// chain without gaining or losing a frame, so six untouched pages leave on frame 720 (12 s).
TEST_F(ActionTest, ACallbackMayStopItsOwnSequenceAndChainTheNextExactly) {
    std::vector<Node*> pages;
    for (int i = 0; i < 6; ++i) {
        Node* page = Node::create();
        page->setVisible(false);
        scene->addChild(page);
        pages.push_back(page);
    }
    int frame = 0, index = 0, leftOn = -1;
    std::vector<int> shownOn;
    node->schedule("frame", [&](float) { ++frame; });
    std::function<void()> next = [&] {
        if (index > 5) {
            leftOn = frame;
            return;
        }
        if (index > 0) pages[std::size_t(index) - 1]->stopAllActions();
        Node* page = pages[std::size_t(index)];
        page->runAction(Sequence::create({Show::create(), Call::create([&, page] {
                                              if (page->isVisible()) shownOn.push_back(frame);
                                          }),
                                          Delay::create(2), Call::create([&] { next(); })}));
        ++index;
    };
    next();
    harness.stepFrames(800);
    EXPECT_EQ(shownOn, (std::vector<int>{1, 121, 241, 361, 481, 601}));
    EXPECT_EQ(leftOn, 720);
    for (Node* page : pages) EXPECT_EQ(page->getNumberOfRunningActions(), 0u);
}
