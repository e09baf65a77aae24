/*
 * Steps the director through exact numbers of frames and checks what happens in each, in what
 * order, and what is left alive after a scene switch. Probe nodes, a pooled token and small
 * callbacks write to one shared log through a global pointer, so a frame's phases can be compared
 * as a list. Other tests count live objects, look into the texture cache or compare positions,
 * relying on a step of one sixtieth of a second. The director and its caches are shared by the
 * whole process, so the engine is reset after each test, and within some.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/ReleasePool.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"
#include "engine/testing/HeadlessDriver.h"

using namespace engine;

namespace {

// Points at the running test's log, since nodes and callbacks have no other way to reach the
// fixture; null means events are dropped.
std::vector<std::string>* g_log = nullptr;
void note(const std::string& s) {
    if (g_log) g_log->push_back(s);
}

// Records the phases of a frame it takes part in.
class ProbeNode : public Node {
public:
    // The name prefixes every event the node logs, so two probes in one test need different names.
    static ProbeNode* create(const std::string& name) {
        auto* n = makeNode<ProbeNode>();
        n->setName(name);
        return n;
    }
    void onEnter() override {
        Node::onEnter();
        note(getName() + ".enter");
    }
    void onExit() override {
        Node::onExit();
        note(getName() + ".exit");
    }
    void update(float) override { note(getName() + ".update"); }
    void draw(Renderer&, const Transform2D&) override { note(getName() + ".draw"); }
    // getName() still works here because the Node part is destroyed only after this body has run.
    ~ProbeNode() override { note(getName() + ".freed"); }
};

// Exists only to be autoreleased: its destruction marks the moment at which the release pool is
// drained.
class Token : public Object {
public:
    ~Token() override { note("pool"); }
};

class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override { g_log = &log; }
    void TearDown() override {
        // The reset can free scenes whose probes still log, so the pointer is cleared only
        // afterwards, while the log itself is still alive.
        Harness::resetEngine();
        g_log = nullptr;
    }
    std::vector<std::string> log;
    Harness harness;
};

Scene* sceneWithProbe(const std::string& name, ProbeNode** out = nullptr) {
    Scene* s = Scene::create();
    ProbeNode* p = ProbeNode::create(name);
    s->addChild(p);
    if (out) *out = p;
    return s;
}

}  // namespace

TEST_F(DirectorTest, OneFrameRunsSwitchInputUpdatesActionsDrawPoolInThatOrder) {
    Director& d = Director::shared();
    d.runFirstScene(sceneWithProbe("old"));
    harness.stepFrame();
    ProbeNode* probe = nullptr;
    Scene* next = sceneWithProbe("new", &probe);
    // The update and action are set up before the scene runs, and must wait until it has entered.
    probe->scheduleUpdate();
    probe->runAction(Call::create([] { note("action"); }));
    auto* listener = TouchListener::create();
    listener->onBegan = [](const Touch&) {
        note("input");
        return true;
    };
    InputDispatcher::shared().addTouchListener(listener, probe);
    d.replaceScene(next);
    ReleasePool::current().drain();  // `next` now lives only through the director
    // Queued while the old scene is still running, but delivered after the switch, so the new
    // scene's listener receives it.
    InputDispatcher::shared().queueTouch(TouchPhase::Began, 0, Vec2(10, 10));
    (new Token())->autorelease();
    // Discards what the first frame logged, leaving only the frame under test.
    log.clear();

    harness.stepFrame();

    // The old scene exits and is freed before the new one enters. Updates come before actions, and
    // the pool is drained last, so an autoreleased object lives through the whole frame, drawing
    // included.
    const std::vector<std::string> expected = {"old.exit",   "old.freed", "new.enter", "input",
                                               "new.update", "action",    "new.draw",  "pool"};
    EXPECT_EQ(log, expected);
}

TEST_F(DirectorTest, ReplaceSceneTakesEffectNextFrameAndFreesTheOldSceneCompletely) {
    Director& d = Director::shared();
    // Taken before any scene exists here, so objects the engine keeps for itself are not mistaken
    // for leaks.
    const std::size_t baseline = Object::liveCount();
    Scene* first = Scene::create();
    Layer* layer = Layer::create();
    first->addChild(layer);
    // Each node has an action, an update and a timer. If any of these kept a reference after the
    // switch, its node would survive and push the count past baseline + 1.
    for (int i = 0; i < 5; ++i) {
        Node* n = Node::create();
        n->runAction(RepeatForever::create(RotateBy::create(1, 90)));
        n->scheduleUpdate();
        n->schedule(
            "tick", [](float) {}, 0.1f);
        layer->addChild(n);
    }
    d.runFirstScene(first);
    harness.stepFrames(3);
    const std::size_t withFirst = Object::liveCount();

    d.replaceScene(Scene::create());
    // replaceScene only records the request; the running scene changes when the next frame starts.
    EXPECT_EQ(d.runningScene(), first) << "the switch waits for the next frame";
    harness.stepFrame();
    EXPECT_NE(d.runningScene(), first);
    EXPECT_LT(Object::liveCount(), withFirst);
    EXPECT_EQ(Object::liveCount(), baseline + 1) << "only the new scene is left";
    EXPECT_EQ(d.actions().numberOfRunningActions(layer), 0u);

    Harness::resetEngine();
    EXPECT_EQ(Object::liveCount(), baseline);
}

// The old battle's hero may still be held (by a controller not yet destroyed, a pending
// callback): the switch must still stop its jump, its timers and its update, and putting it
// back on stage does not restart them.
TEST_F(DirectorTest, ANodeOfTheReplacedSceneThatIsStillHeldKeepsNoActionsOrTimers) {
    Director& d = Director::shared();
    Scene* first = Scene::create();
    Layer* layer = Layer::create();
    first->addChild(layer);
    // This extra reference keeps the node alive after its scene is freed, so destruction cannot be
    // what stops its action and timers.
    Retained<Node> hero(Node::create());
    layer->addChild(hero.get());
    int calls = 0;
    hero->runAction(RepeatForever::create(MoveBy::create(0.1f, Vec2(0, 10))));
    hero->schedule(
        "respawn", [&](float) { ++calls; }, 0.1f);
    hero->scheduleUpdate();
    d.runFirstScene(first);
    harness.stepFrames(6);
    // Six frames of 1/60 second make up the 0.1 second interval, hence one call. It proves the
    // timer was running before the switch.
    ASSERT_EQ(calls, 1);

    Scene* second = Scene::create();
    d.replaceScene(second);
    harness.stepFrame();
    EXPECT_EQ(hero->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(d.scheduler().isScheduled(hero.get(), "respawn"));
    EXPECT_FALSE(d.scheduler().isUpdateScheduled(hero.get()));
    EXPECT_EQ(hero->getParent(), nullptr) << "the old tree is gone even though its node is held";

    const Vec2 at = hero->getPosition();
    second->addChild(hero.get());
    // Half a second would be enough for about five more timer calls and a visible move, so an
    // unchanged position and count show that they were removed, not merely paused.
    harness.stepFrames(30);
    EXPECT_EQ(hero->getPosition(), at);
    EXPECT_EQ(calls, 1);
}

// Memory follows what is on screen: after a switch the pictures only the old scene used are
// dropped from the cache, while the new scene's, a held one and a placeholder stay.
TEST_F(DirectorTest, ASceneSwitchDropsPicturesOnlyTheOldSceneUsedPastTheBudget) {
    TextureCache& cache = TextureCache::shared();
    // With no budget the outcome depends on use alone: whatever the new scene or another owner
    // does not hold has to go.
    cache.setBudget(0);  // nothing unused is left cached
    auto pixels = [] { return std::vector<std::uint8_t>(4 * 4 * 4, 200); };
    Scene* first = Scene::create();
    first->addChild(
        Sprite::createWithTexture(cache.addTextureFromPixels("old.png", 4, 4, pixels())));
    // Belongs to no scene; this reference alone keeps the picture in the cache through the switch.
    Retained<Texture> held(cache.addTextureFromPixels("held.png", 4, 4, pixels()));
    setLogQuiet(true);
    cache.get("missing.png");  // a placeholder
    setLogQuiet(false);
    Director::shared().runFirstScene(first);
    harness.stepFrame();

    Scene* second = Scene::create();
    second->addChild(
        Sprite::createWithTexture(cache.addTextureFromPixels("new.png", 4, 4, pixels())));
    Director::shared().replaceScene(second);
    harness.stepFrame();
    EXPECT_EQ(cache.find("old.png"), nullptr);
    EXPECT_NE(cache.find("new.png"), nullptr);
    // The same pointer shows that the entry stayed and was not loaded again.
    EXPECT_EQ(cache.find("held.png"), held.get());
    EXPECT_NE(cache.find("missing.png"), nullptr);
}

TEST_F(DirectorTest, LastReplaceRequestOfAFrameWins) {
    Director& d = Director::shared();
    d.runFirstScene(Scene::create());
    Scene* a = Scene::create();
    Scene* b = Scene::create();
    // Overwritten by the next request before a frame has run, so this scene never becomes the
    // running one.
    d.replaceScene(a);
    d.replaceScene(b);
    harness.stepFrame();
    EXPECT_EQ(d.runningScene(), b);
}

TEST_F(DirectorTest, PauseStopsUpdatesAndActionsButKeepsDrawing) {
    Director& d = Director::shared();
    Scene* s = Scene::create();
    ColorLayer* layer = ColorLayer::create(Rgba(0, 0, 0, 125));
    s->addChild(layer);
    int updates = 0;
    layer->schedule("count", [&](float) { ++updates; });
    layer->runAction(MoveBy::create(1, Vec2(60, 0)));
    d.runFirstScene(s);
    harness.stepFrames(6);
    EXPECT_EQ(updates, 6);
    // 60 points in one second is one point a frame, so six frames give 6.
    EXPECT_FLOAT_EQ(layer->getPositionX(), 6);

    d.pause();
    // Clears the draw count, so the 10 below are the paused frames alone.
    harness.renderer().reset();
    harness.stepFrames(10);
    EXPECT_EQ(updates, 6);
    EXPECT_FLOAT_EQ(layer->getPositionX(), 6);
    EXPECT_EQ(harness.renderer().calls, 10u) << "the colour layer is still drawn every frame";

    d.resume();
    harness.stepFrames(54);
    // 6 frames before the pause and 54 after it make 60; the ten paused ones add no time, and the
    // move ends exactly on 60.
    EXPECT_EQ(updates, 60);
    EXPECT_FLOAT_EQ(layer->getPositionX(), 60);
}

TEST_F(DirectorTest, StoppedFrameLoopFreezesEverythingIncludingTimers) {
    Director& d = Director::shared();
    Scene* s = Scene::create();
    s->addChild(ColorLayer::create(Rgba(255, 0, 0, 255)));
    int fired = 0, updates = 0;
    s->scheduleOnce(
        "once", [&](float) { ++fired; }, 0.5f);  // the 30th frame
    s->schedule("count", [&](float) { ++updates; });
    s->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
    d.runFirstScene(s);
    harness.stepFrames(20);
    const auto frames = d.frameCount();

    // Goes further than pause(): drawing stops and frames are no longer counted either.
    d.stopFrameLoop();
    harness.renderer().reset();
    harness.stepFrames(100);
    EXPECT_EQ(d.frameCount(), frames);
    EXPECT_EQ(harness.renderer().calls, 0u);
    EXPECT_EQ(updates, 20);
    EXPECT_FLOAT_EQ(s->getPositionX(), 20);

    d.startFrameLoop();
    // 20 + 9 = 29 frames, one short of the half second. The 100 stopped steps are not made up for
    // on restart, or the timer would fire early.
    harness.stepFrames(9);
    EXPECT_EQ(fired, 0);
    harness.stepFrame();
    EXPECT_EQ(fired, 1) << "the timer resumes where it stopped";
    EXPECT_FLOAT_EQ(s->getPositionX(), 30);
}

TEST_F(DirectorTest, EndSkipsTheRestOfTheFrameAndTearsTheSceneDown) {
    Director& d = Director::shared();
    ProbeNode* probe = nullptr;
    d.runFirstScene(sceneWithProbe("p", &probe));
    // Timers run before actions and drawing, so calling end() from one leaves both of those phases
    // still to be skipped.
    probe->schedule("quit", [&](float) { d.end(); });
    probe->runAction(Call::create([] { note("action"); }));
    // runFirstScene has already made the scene enter; without this the log would not be empty
    // below.
    log.clear();
    harness.stepFrame();
    EXPECT_TRUE(d.hasEnded());
    EXPECT_EQ(log, std::vector<std::string>{}) << "no actions or drawing after end()";
    // end() leaves the scene in place; it is exited and freed by the following frame.
    harness.stepFrame();
    EXPECT_EQ(d.runningScene(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"p.exit", "p.freed"}));

    // Closed while in the background: the stopped loop does not keep the scene alive.
    Harness::resetEngine();
    log.clear();
    d.runFirstScene(sceneWithProbe("away"));
    harness.stepFrame();
    d.stopFrameLoop();
    d.end();
    harness.stepFrame();
    EXPECT_EQ(d.runningScene(), nullptr);
    EXPECT_EQ(log,
              (std::vector<std::string>{"away.enter", "away.draw", "away.exit", "away.freed"}));
}

// Window pixels count down from the top and design points count up from the bottom, so y is
// flipped as well as scaled. At half size, pixel (160, 240) becomes x = 160 * 2 = 320 and y = 960
// - 240 * 2 = 480.
TEST_F(DirectorTest, ExactFitMapsWindowPixelsToDesignPointsBothWays) {
    Director& d = Director::shared();
    d.setFrameSize(Size(320, 480));
    struct Case {
        Vec2 pixel, design;
    } cases[] = {
        {{0, 0}, {0, 960}},        // window top-left is the design top-left
        {{0, 480}, {0, 0}},        // window bottom-left is the design origin
        {{160, 240}, {320, 480}},  // centre
        {{320, 0}, {640, 960}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(d.frameToDesign(c.pixel), c.design);
        EXPECT_EQ(d.designToFrame(c.design), c.pixel);
    }
    EXPECT_EQ(d.visibleSize(), Size(640, 960));
    EXPECT_EQ(d.visibleOrigin(), Vec2(0, 0));
    // The director is shared, so the usual frame size is put back.
    d.setFrameSize(Size(640, 960));
}

namespace {
class CountingApp : public Application {
public:
    bool didFinishLaunching() override {
        Scene* s = Scene::create();
        // With no interval given this runs once a frame, so `frames` counts the frames in which
        // the scene was updated, and the seventh ends the run.
        s->schedule("stop", [this](float) {
            if (++frames == 7) Director::shared().end();
        });
        Director::shared().runFirstScene(s);
        return true;
    }
    void didEnterBackground() override {
        ++background;
        Director::shared().stopFrameLoop();
    }
    void willEnterForeground() override {
        ++foreground;
        Director::shared().startFrameLoop();
    }
    int frames = 0, background = 0, foreground = 0;
};
}  // namespace

TEST_F(DirectorTest, HeadlessDriverRunsUntilEndAndHarnessCallsTheHooks) {
    CountingApp app;
    HeadlessDriver driver(app);
    // 1000 is only an upper limit. The frame that calls end() is counted, the teardown is not, and
    // the scene is already gone when run returns.
    EXPECT_EQ(driver.run(1000), 7);
    EXPECT_EQ(Director::shared().runningScene(), nullptr);

    Harness::resetEngine();
    CountingApp app2;
    Harness h(&app2);
    ASSERT_TRUE(h.launch());
    h.stepFrames(2);
    h.sendToBackground();
    h.stepFrames(50);
    // The background hook stopped the frame loop, so the 50 steps add nothing to the first two.
    EXPECT_EQ(app2.frames, 2);
    h.bringToForeground();
    h.stepFrames(3);
    // 2 + 3 = 5, which stays below the seven at which the app would end itself.
    EXPECT_EQ(app2.frames, 5);
    EXPECT_EQ(app2.background, 1);
    EXPECT_EQ(app2.foreground, 1);
}
