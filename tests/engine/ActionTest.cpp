#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// The last step lands on the end value itself, not on a float product a hair beside it
// (1.5 + (0.2 - 1.5) x 1 is 0.200000048), for scales and positions alike; and steps whose
// float sum falls a hair short of the duration still end the action on that step.
TEST_F(ActionTest, IntervalActionsEndExactlyOnTheirEndValues) {
    node->setScale(1.5f);
    node->setPosition(13.7f, 21.3f);
    node->runAction(ScaleTo::create(0.5f, 0.2f));
    node->runAction(MoveTo::create(0.5f, Vec2(100.1f, -7.9f)));
    harness.stepFrames(30);
    EXPECT_EQ(node->getScaleX(), 0.2f);
    EXPECT_EQ(node->getScaleY(), 0.2f);
    EXPECT_EQ(node->getPosition(), Vec2(100.1f, -7.9f));

    node->setPosition(0.3f, 0.7f);
    MoveBy* move = MoveBy::create(0.3f, Vec2(110.1f, 33.3f));
    const Retained<MoveBy> held(move);
    move->startWithTarget(node);
    for (int i = 0; i < 3; ++i) move->step(0.1f);  // 3 x 0.1f is 0.2999999... in float time
    EXPECT_TRUE(move->isDone());
    EXPECT_EQ(node->getPosition(), Vec2(0.3f, 0.7f) + Vec2(110.1f, 33.3f));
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
    // Five blinks over 0.5 s: one every 0.1 s (6 frames), each hidden for its first half
    // (the first from its start, seen on frame 1); visible again at the end.
    node->runAction(Blink::create(0.5f, 5));
    std::vector<int> hides;
    int hiddenFrames = 0;
    bool wasVisible = true;
    for (int f = 1; f <= 29; ++f) {
        harness.stepFrame();
        if (wasVisible && !node->isVisible()) hides.push_back(f);
        hiddenFrames += !node->isVisible();
        wasVisible = node->isVisible();
    }
    EXPECT_EQ(hides, (std::vector<int>{1, 6, 12, 18, 24}));
    EXPECT_NEAR(hiddenFrames, 15, 2);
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
    // `node`'s actions start first, so `later` (already running one) is stepped after it in
    // the same pass: what the callback gives it must still wait for the next frame.
    node->runAction(Call::create([later] { later->runAction(MoveBy::create(0.5f, Vec2(30, 0))); }));
    node->runAction(Call::create([this] { node->runAction(MoveBy::create(0.5f, Vec2(30, 0))); }));
    later->runAction(RotateBy::create(10, 10));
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

// The hero's jump runs while its death slide or a knock-back moves it too; the game also sets
// the position itself mid-move (the fall, a respawn). Each move adds only its own step.
TEST_F(ActionTest, MovesRunningAtOnceAddUpAndASetPositionDuringAMoveStands) {
    node->setPosition(300, 400);
    node->runAction(MoveBy::create(0.25f, Vec2(0, 110)));    // the jump
    node->runAction(MoveBy::create(0.5f, Vec2(-200, -40)));  // the slide
    harness.stepFrames(15);
    EXPECT_NEAR(node->getPositionX(), 200, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 400 + 110 - 20, 1e-3);
    harness.stepFrames(15);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 470, 1e-3);

    // A move-to combines the same way: it covers the distance it had when it started.
    node->setPosition(0, 0);
    node->runAction(MoveTo::create(0.5f, Vec2(100, 0)));
    node->runAction(MoveBy::create(0.5f, Vec2(0, 50)));
    harness.stepFrames(30);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 50, 1e-3);

    // A position set halfway stands; the move finishes its second half from there.
    node->setPosition(0, 0);
    node->runAction(MoveBy::create(0.5f, Vec2(60, 0)));
    harness.stepFrames(15);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30);
    node->setPosition(500, 7);
    harness.stepFrame();
    EXPECT_FLOAT_EQ(node->getPositionX(), 502);
    EXPECT_FLOAT_EQ(node->getPositionY(), 7);
    harness.stepFrames(14);
    EXPECT_FLOAT_EQ(node->getPositionX(), 530);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // Alone, a move-to still lands exactly on its target.
    node->setPosition(0.1f, 0.3f);
    node->runAction(MoveTo::create(0.25f, Vec2(77.7f, -3.3f)));
    harness.stepFrames(15);
    EXPECT_EQ(node->getPosition(), Vec2(77.7f, -3.3f));
}

namespace {
// A bullet turns its picture (a child) instead of itself.
class TurningNode : public Node {
public:
    void setRotation(float degrees) override {
        turns.push_back(degrees);
        if (picture) picture->setRotation(degrees);
    }
    std::vector<float> turns;
    Node* picture = nullptr;
};
}  // namespace

TEST_F(ActionTest, RotationSetByAnActionReachesTheNodeTypesOwnSetRotation) {
    auto* bullet = makeNode<TurningNode>();
    bullet->picture = Node::create();
    bullet->addChild(bullet->picture);
    scene->addChild(bullet);
    bullet->runAction(RotateBy::create(0.1f, 90));
    harness.stepFrames(6);
    ASSERT_EQ(bullet->turns.size(), 6u);
    EXPECT_FLOAT_EQ(bullet->turns.back(), 90);
    EXPECT_FLOAT_EQ(bullet->picture->getRotation(), 90);
    EXPECT_EQ(bullet->getRotation(), 0) << "the override decided not to turn the node itself";
}

// A 0.07 s cycle is 4.2 frames: cycle k ends on frame ceil(4.2 k). Dropping the 0.2 frame a
// cycle leaves over would make every cycle 5 frames long.
TEST_F(ActionTest, TimersAndRepeatsCarryTheirLeftoverAtACycleOfNoWholeFrames) {
    constexpr int kCycles = 100;
    std::vector<int> want;
    for (int k = 1; k <= kCycles; ++k) want.push_back((21 * k + 4) / 5);
    int frame = 0;
    node->schedule("frame", [&](float) { ++frame; });
    std::vector<int> timer, repeat, forever;
    node->schedule(
        "volley", [&](float) { timer.push_back(frame); }, 0.07f, kCycles - 1);
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    a->runAction(Repeat::create(
        Sequence::create({Delay::create(0.07f), Call::create([&] { repeat.push_back(frame); })}),
        kCycles));
    b->runAction(RepeatForever::create(
        Sequence::create({Delay::create(0.07f), Call::create([&] { forever.push_back(frame); })})));
    harness.stepFrames(420);
    EXPECT_EQ(timer, want);
    EXPECT_EQ(repeat, want);
    EXPECT_EQ(forever, want);
    EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ElasticEaseFollowsItsCurveNotOnlyItsEnds) {
    // 2^(-10 t) sin((t - p/4) 2 pi / p) + 1 with period p = 0.3, and the ease-in mirror.
    const double pi = 3.14159265358979323846;
    auto out = [&](double t) {
        return std::pow(2, -10 * t) * std::sin((t - 0.075) * 2 * pi / 0.3) + 1;
    };
    auto in = [&](double t) {
        return -std::pow(2, 10 * (t - 1)) * std::sin((t - 1 - 0.075) * 2 * pi / 0.3);
    };
    const struct {
        float t;
        double out;
    } samples[] = {{0.1f, 1.25}, {0.25f, 0.911612}, {0.4f, 1.03125}, {0.5f, 1.015625}};
    for (const auto& s : samples) {
        EXPECT_NEAR(EaseElasticOut::curve(s.t, 0.3f), s.out, 1e-4) << "t " << s.t;
        EXPECT_NEAR(EaseElasticOut::curve(s.t, 0.3f), out(s.t), 1e-5) << "t " << s.t;
    }
    for (float t : {0.05f, 0.3f, 0.55f, 0.7f, 0.85f, 0.95f}) {
        EXPECT_NEAR(EaseElasticOut::curve(t, 0.3f), out(t), 1e-5) << "t " << t;
        EXPECT_NEAR(EaseElasticIn::curve(t, 0.3f), in(t), 1e-5) << "t " << t;
    }
    EXPECT_NEAR(EaseElasticIn::curve(0.9f, 0.3f), -0.25, 1e-4);
    // A longer period swings slower: the first crest moves later.
    EXPECT_NEAR(EaseElasticOut::curve(0.2f, 0.6f),
                std::pow(2, -2.0) * std::sin((0.2 - 0.15) * 2 * pi / 0.6) + 1, 1e-5);

    // Through an action: a 0.6 s elastic drop, frame f at t = f / 36.
    node->setPosition(0, 0);
    node->runAction(EaseElasticOut::create(MoveBy::create(0.6f, Vec2(0, 100))));
    for (int f = 1; f <= 35; ++f) {
        harness.stepFrame();
        EXPECT_NEAR(node->getPositionY(), 100 * out(f / 36.0), 1e-3) << "frame " << f;
    }
    harness.stepFrame();
    EXPECT_EQ(node->getPositionY(), 100);
}

TEST_F(ActionTest, NonUniformScaleByReversesEachAxisByItsOwnFactor) {
    node->setScale(3, 4);
    auto* squash = ScaleBy::create(0.1f, 2, 0.5f);
    node->runAction(Sequence::create({squash, squash->reverse()}));
    harness.stepFrames(6);
    EXPECT_FLOAT_EQ(node->getScaleX(), 6);
    EXPECT_FLOAT_EQ(node->getScaleY(), 2);
    harness.stepFrames(6);
    EXPECT_FLOAT_EQ(node->getScaleX(), 3);
    EXPECT_FLOAT_EQ(node->getScaleY(), 4);
}
