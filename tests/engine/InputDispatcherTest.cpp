// Touch and key routing: priority by draw order, swallowing, claims, one touch per finger and
// listeners bound to the life of their nodes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/platform/Harness.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

using Events = std::vector<std::string>;

TouchListener* recorder(Events& events, const std::string& who, bool claims, bool swallows) {
    TouchListener* l = TouchListener::create();
    l->setSwallowTouches(swallows);
    l->onBegan = [&events, who, claims](const Touch&) {
        events.push_back(who + " began");
        return claims;
    };
    l->onMoved = [&events, who](const Touch&) { events.push_back(who + " moved"); };
    l->onEnded = [&events, who](const Touch&) { events.push_back(who + " ended"); };
    l->onCancelled = [&events, who](const Touch&) { events.push_back(who + " cancelled"); };
    return l;
}

struct InputTest : ::testing::Test {
    Harness harness;
    Scene* scene = nullptr;
    Layer* base = nullptr;

    void SetUp() override {
        scene = Scene::create();
        base = Layer::create();
        scene->addChild(base);
        Director::shared().runFirstScene(scene);
        harness.stepFrame();
    }
    void tap(const Vec2& p = Vec2(100, 100)) {
        harness.touchDown(p);
        harness.touchUp(p);
    }
};

TEST_F(InputTest, PopUpIsAskedBeforeTheLayerUnderItAndSwallowingKeepsTheTouchFromIt) {
    struct Case {
        bool popupSwallows;
        Events expected;
    };
    const Case cases[] = {
        {true, {"pop began", "pop ended"}},
        {false, {"pop began", "base began", "pop ended", "base ended"}},
    };
    for (const auto& c : cases) {
        Events events;
        Layer* popup = Layer::create();
        base->addChild(popup, 10000000);
        // Registered first on purpose: the order comes from drawing, not registration.
        InputDispatcher::shared().addTouchListener(recorder(events, "pop", true, c.popupSwallows),
                                                   popup);
        InputDispatcher::shared().addTouchListener(recorder(events, "base", true, true), base);
        harness.stepFrame();
        tap();
        EXPECT_EQ(events, c.expected) << "popup swallows: " << c.popupSwallows;

        // Gone with its pop-up: the layer below hears touches again.
        events.clear();
        popup->removeFromParent();
        tap();
        EXPECT_EQ(events, (Events{"base began", "base ended"}));
        InputDispatcher::shared().removeListenersFor(base);
    }
}

// A pop-up opened by one tap must shield the layer below from the next tap even when both
// arrive in one frame's batch (a stalled frame), before the pop-up has ever been drawn.
TEST_F(InputTest, APopUpNotYetDrawnAlreadyShieldsTheLayerBelow) {
    Events events;
    TouchListener* opener = recorder(events, "base", true, false);
    opener->onEnded = [&](const Touch&) {
        events.push_back("base ended");
        Layer* popup = Layer::create();
        InputDispatcher::shared().addTouchListener(recorder(events, "pop", true, true), popup);
        base->addChild(popup, 10000000);
    };
    InputDispatcher::shared().addTouchListener(opener, base);
    harness.stepFrame();
    auto& input = InputDispatcher::shared();
    input.queueTouch(TouchPhase::Began, 0, Vec2(5, 5));
    input.queueTouch(TouchPhase::Ended, 0, Vec2(5, 5));
    input.queueTouch(TouchPhase::Began, 0, Vec2(5, 5));
    input.queueTouch(TouchPhase::Ended, 0, Vec2(5, 5));
    harness.stepFrame();
    EXPECT_EQ(events, (Events{"base began", "base ended", "pop began", "pop ended"}));
}

TEST_F(InputTest, OnlyTheClaimingListenerHearsTheRestOfTheTouch) {
    Events events;
    Layer* top = Layer::create();
    base->addChild(top);
    // Swallowing matters only for a claimed touch: the top one passes it on.
    InputDispatcher::shared().addTouchListener(recorder(events, "top", false, true), top);
    TouchListener* lower = recorder(events, "base", true, true);
    std::vector<Touch> seen;
    lower->onMoved = [&](const Touch& t) {
        events.push_back("base moved");
        seen.push_back(t);
    };
    InputDispatcher::shared().addTouchListener(lower, base);
    harness.stepFrame();

    harness.touchDown(Vec2(10, 20));
    harness.touchMove(Vec2(15, 25));
    harness.touchMove(Vec2(30, 40));
    harness.touchUp(Vec2(30, 40));
    EXPECT_EQ(events,
              (Events{"top began", "base began", "base moved", "base moved", "base ended"}));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].location, Vec2(30, 40));
    EXPECT_EQ(seen[1].previousLocation, Vec2(15, 25));
    EXPECT_EQ(seen[1].startLocation, Vec2(10, 20));
    EXPECT_FALSE(InputDispatcher::shared().isTouchDown());
}

// Every finger is a touch of its own: a finger resting on the screen never swallows the
// taps of another, and each listener's claim holds for the finger it claimed only.
TEST_F(InputTest, EachFingerIsItsOwnTouchWithItsOwnClaims) {
    Events events;
    Layer* top = Layer::create();
    base->addChild(top);
    // The top listener claims only touches that land left of x = 50 and passes the rest on.
    TouchListener* left = recorder(events, "left", true, true);
    left->onBegan = [&events](const Touch& t) {
        events.push_back("left began " + std::to_string(t.id));
        return t.location.x < 50;
    };
    left->onEnded = [&events](const Touch& t) {
        events.push_back("left ended " + std::to_string(t.id));
    };
    InputDispatcher::shared().addTouchListener(left, top);
    TouchListener* all = recorder(events, "all", true, true);
    std::vector<Touch> moves;
    all->onBegan = [&events](const Touch& t) {
        events.push_back("all began " + std::to_string(t.id));
        return true;
    };
    all->onMoved = [&moves](const Touch& t) { moves.push_back(t); };
    all->onEnded = [&events](const Touch& t) {
        events.push_back("all ended " + std::to_string(t.id));
    };
    InputDispatcher::shared().addTouchListener(all, base);
    harness.stepFrame();

    harness.touchDown(Vec2(10, 10), 1);  // resting finger, claimed by the top listener
    harness.touchDown(Vec2(80, 10), 2);  // a second finger, passed on to the one below
    harness.touchMove(Vec2(90, 20), 2);
    harness.touchMove(Vec2(20, 20), 1);  // finger 1's moves are the top listener's alone
    harness.touchDown(Vec2(70, 30), 3);  // a third while both are down
    EXPECT_EQ(InputDispatcher::shared().touchesDown(), 3u);
    harness.touchUp(Vec2(90, 20), 2);
    harness.touchUp(Vec2(70, 30), 3);
    harness.touchUp(Vec2(20, 20), 1);
    EXPECT_EQ(events,
              (Events{"left began 1", "left began 2", "all began 2", "left moved", "left began 3",
                      "all began 3", "all ended 2", "all ended 3", "left ended 1"}));
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].id, 2);
    EXPECT_EQ(moves[0].previousLocation, Vec2(80, 10));
    EXPECT_EQ(moves[0].startLocation, Vec2(80, 10));
    EXPECT_FALSE(InputDispatcher::shared().isTouchDown());

    // A finger that comes down again without its end (lost on the way) cancels its old touch
    // first; an end for a finger that is not down reaches nobody.
    events.clear();
    harness.touchDown(Vec2(80, 10), 4);
    harness.touchDown(Vec2(85, 15), 4);
    harness.touchUp(Vec2(85, 15), 4);
    harness.touchUp(Vec2(85, 15), 9);
    EXPECT_EQ(events, (Events{"left began 4", "all began 4", "all cancelled", "left began 4",
                              "all began 4", "all ended 4"}));
}

// A listener that follows one finger at a time (a button, a menu) is not asked about a
// second finger while it holds the first: that finger goes on to the listener below.
TEST_F(InputTest, AOneFingerListenerPassesASecondFingerOn) {
    Events events;
    Layer* top = Layer::create();
    base->addChild(top);
    TouchListener* button = recorder(events, "button", true, true);
    button->setOneFingerAtATime(true);
    InputDispatcher::shared().addTouchListener(button, top);
    InputDispatcher::shared().addTouchListener(recorder(events, "base", true, true), base);
    harness.stepFrame();
    harness.touchDown(Vec2(1, 1), 1);
    harness.touchDown(Vec2(2, 2), 2);
    harness.touchUp(Vec2(2, 2), 2);
    harness.touchUp(Vec2(1, 1), 1);
    harness.touchDown(Vec2(2, 2), 2);  // free again once the first finger lifted
    harness.touchUp(Vec2(2, 2), 2);
    EXPECT_EQ(events, (Events{"button began", "base began", "base ended", "button ended",
                              "button began", "button ended"}));
}

TEST_F(InputTest, AListenerHearsExactlyWhileItsNodeIsInTheRunningScene) {
    Events events;
    Retained<Layer> detached(Layer::create());
    base->addChild(detached.get());
    InputDispatcher::shared().addTouchListener(recorder(events, "layer", true, true),
                                               detached.get());
    harness.stepFrame();
    detached->removeFromParent(false);
    tap();
    EXPECT_TRUE(events.empty());
    base->addChild(detached.get());
    harness.stepFrame();
    tap();
    EXPECT_EQ(events, (Events{"layer began", "layer ended"}));

    // Destroying the node drops its listener; the dispatcher held the only reference.
    const std::size_t liveBefore = Object::liveCount();
    const std::size_t listenersBefore = InputDispatcher::shared().touchListenerCount();
    detached->removeFromParent();
    detached.reset();
    EXPECT_EQ(InputDispatcher::shared().touchListenerCount(), listenersBefore - 1);
    EXPECT_EQ(Object::liveCount(), liveBefore - 2);  // the layer and its listener
}

TEST_F(InputTest, NodesRemovedByAHandlerDuringDispatchAreNeverCalled) {
    Events events;
    Layer* top = Layer::create();
    Layer* victim = Layer::create();
    base->addChild(victim);
    base->addChild(top);
    TouchListener* killer = recorder(events, "top", true, false);
    int moves = 0;
    killer->onMoved = [&](const Touch&) {
        events.push_back("top moved");
        if (++moves == 1) victim->removeFromParent();  // destroyed here: nothing else holds it
    };
    InputDispatcher::shared().addTouchListener(killer, top);
    InputDispatcher::shared().addTouchListener(recorder(events, "victim", true, false), victim);
    harness.stepFrame();

    harness.touchDown(Vec2(5, 5));
    harness.touchMove(Vec2(6, 6));
    harness.touchMove(Vec2(7, 7));
    harness.touchUp(Vec2(7, 7));
    EXPECT_EQ(events, (Events{"top began", "victim began", "top moved", "top moved", "top ended"}));

    // Removal in a began handler keeps the lower listener from being asked at all.
    events.clear();
    Layer* second = Layer::create();
    base->addChild(second, -1);
    InputDispatcher::shared().addTouchListener(recorder(events, "second", true, false), second);
    killer->onBegan = [&](const Touch&) {
        events.push_back("top began");
        second->removeFromParent();
        return true;
    };
    harness.stepFrame();
    tap();
    EXPECT_EQ(events, (Events{"top began", "top ended"}));
}

TEST_F(InputTest, BackKeyReachesKeyListenersOfRunningNodesOnly) {
    Events events;
    auto keyRecorder = [&](const std::string& who) {
        KeyListener* k = KeyListener::create();
        k->onPressed = [&events, who](int key) {
            events.push_back(who + " pressed " + std::to_string(key));
        };
        k->onReleased = [&events, who](int key) {
            events.push_back(who + " released " + std::to_string(key));
        };
        return k;
    };
    Retained<Node> offstage(Node::create());
    InputDispatcher::shared().addKeyListener(keyRecorder("offstage"), offstage.get());
    InputDispatcher::shared().addKeyListener(keyRecorder("layer"), base);
    harness.pressKey(kKeyBack);
    EXPECT_EQ(events, (Events{"layer pressed 6", "layer released 6"}));
}

}  // namespace
