/*
 * Builds small node trees and checks what the engine makes of them: child order, drawing, running
 * state, timers and actions, transforms, cascading colour, and removal in the middle of an update.
 * The fixture gives each test an empty running scene, and a branch comes to life when it is added
 * under that scene. Tests then step whole frames through the harness or ask a node directly; one
 * visits the scene with a recording renderer to read the vertices drawn. Object counts and log
 * settings are shared by the process, so tests compare against a count taken earlier and put the
 * log back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/ReleasePool.h"
#include "engine/platform/Harness.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "tests/engine/RecordingRenderer.h"

using namespace engine;

namespace {

class SceneGraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        Director::shared().runFirstScene(scene);
    }
    // Being a member, the harness exists before SetUp hands the scene to the Director and lasts
    // until the test is over.
    Harness harness;
    Scene* scene = nullptr;
};

Node* named(const std::string& name) {
    Node* n = Node::create();
    n->setName(name);
    return n;
}

// Joins the names in stored child order, so with one-letter names the whole order is a single
// string to compare.
std::string names(const Node* parent) {
    std::string s;
    for (const Node* c : parent->getChildren()) s += c->getName();
    return s;
}

}  // namespace

// Lower z comes first and equal z keeps arrival order: d(-1), then b and e at 0, then a and c at
// 1, which gives "dbeac".
TEST_F(SceneGraphTest, ChildrenSortByZThenArrivalAndReorderMovesToTheEndOfItsZ) {
    Node* p = Node::create();
    p->addChild(named("a"), 1);
    p->addChild(named("b"), 0);
    p->addChild(named("c"), 1);
    p->addChild(named("d"), -1);
    p->addChild(named("e"), 0);
    EXPECT_EQ(names(p), "dbeac");
    // Reordering to the z it already has is not a no-op: b goes behind e, the last child at z = 0.
    p->reorderChild(p->getChildByName("b"), 0);
    EXPECT_EQ(names(p), "debac");
    p->getChildByName("d")->setLocalZOrder(100000);
    EXPECT_EQ(names(p), "ebacd");
    p->addChild(named("f"), 0, 42);
    EXPECT_EQ(p->getChildByTag(42)->getName(), "f");
    p->removeChildByTag(42);
    EXPECT_EQ(names(p), "ebacd");
}

// A parent draws between its negative and its other children, so the order here is below (-5),
// parent, above (5). The plain parent layer adds no draw call of its own, which leaves two.
TEST_F(SceneGraphTest, VisitDrawsNegativeZFirstSkipsInvisibleAndNumbersDrawOrder) {
    Layer* parent = Layer::create();
    ColorLayer* below = ColorLayer::create(Rgba(1, 2, 3, 255), 10, 10);
    ColorLayer* above = ColorLayer::create(Rgba(1, 2, 3, 255), 10, 10);
    ColorLayer* hidden = ColorLayer::create(Rgba(1, 2, 3, 255), 10, 10);
    hidden->addChild(ColorLayer::create(Rgba(1, 2, 3, 255), 10, 10));
    hidden->setVisible(false);
    // Added before the lower one, so the order checked below can only come from z, not from
    // arrival.
    parent->addChild(above, 5);
    parent->addChild(below, -5);
    parent->addChild(hidden, 7);
    scene->addChild(parent);
    harness.stepFrame();
    EXPECT_LT(below->getVisitOrder(), parent->getVisitOrder());
    EXPECT_LT(parent->getVisitOrder(), above->getVisitOrder());
    EXPECT_EQ(harness.renderer().calls, 2u) << "the hidden layer and its child are skipped";
    // Visit numbers go on rising from frame to frame, so a node drawn again gets a larger one than
    // it had.
    const auto first = above->getVisitOrder();
    harness.stepFrame();
    EXPECT_GT(above->getVisitOrder(), first);
}

TEST_F(SceneGraphTest, EnterAndExitFollowTheRunningScene) {
    Node* branch = Node::create();
    Node* leaf = Node::create();
    branch->addChild(leaf);
    EXPECT_FALSE(leaf->isRunning());
    scene->addChild(branch);
    EXPECT_TRUE(branch->isRunning());
    EXPECT_TRUE(leaf->isRunning());
    Node* late = Node::create();
    leaf->addChild(late);
    EXPECT_TRUE(late->isRunning()) << "joining a running parent enters at once";
    // Removal drops the parent's reference; this one keeps the branch, and through it leaf and
    // late, alive to be asked afterwards.
    branch->retain();
    branch->removeFromParent(false);
    EXPECT_FALSE(leaf->isRunning());
    EXPECT_FALSE(late->isRunning());
    branch->release();
}

// Follows one node through five states: never added, on stage, removed but kept, paused, and
// removed with cleanup. Only the last ends its timer and actions; the others hold them where they
// stand.
TEST_F(SceneGraphTest, ActionsAndUpdatesPauseOffSceneAndStopOnCleanup) {
    Node* n = Node::create();
    n->retain();  // lives outside the tree for a while
    int updates = 0;
    int calls = 0;
    n->schedule("u", [&](float) { ++updates; });
    // The move covers 60 units in one second, one unit for each 1/60 s frame, so x tells how many
    // frames the action really ran.
    n->runAction(MoveBy::create(1, Vec2(60, 0)));
    n->runAction(Sequence::create({Delay::create(0.05f), Call::create([&] { ++calls; })}));
    harness.stepFrames(5);
    EXPECT_EQ(updates, 0) << "not in the scene yet: paused";
    EXPECT_EQ(n->getPositionX(), 0);
    EXPECT_EQ(calls, 0);

    scene->addChild(n);
    // Ten frames give ten updates and x = 10; the 0.05 s delay is over after about three of them,
    // so the call has run too.
    harness.stepFrames(10);
    EXPECT_EQ(updates, 10);
    EXPECT_FLOAT_EQ(n->getPositionX(), 10);
    EXPECT_EQ(calls, 1);

    n->removeFromParent(false);
    // An action started while the node is off stage is queued, not run: calls stays at 1 until the
    // node is added again.
    n->runAction(Call::create([&] { ++calls; }));
    harness.stepFrames(10);
    EXPECT_EQ(updates, 10);
    EXPECT_FLOAT_EQ(n->getPositionX(), 10);
    EXPECT_EQ(calls, 1) << "removed and kept: its callbacks wait too";
    scene->addChild(n);
    harness.stepFrames(10);
    EXPECT_EQ(updates, 20) << "re-added without cleanup: carries on";
    EXPECT_FLOAT_EQ(n->getPositionX(), 20);
    EXPECT_EQ(calls, 2);

    // Paused on stage: the same until resumed.
    n->runAction(Call::create([&] { ++calls; }));
    n->pause();
    harness.stepFrames(10);
    EXPECT_EQ(updates, 20);
    EXPECT_FLOAT_EQ(n->getPositionX(), 20);
    EXPECT_EQ(calls, 2);
    n->resume();
    harness.stepFrames(10);
    EXPECT_EQ(updates, 30);
    EXPECT_FLOAT_EQ(n->getPositionX(), 30);
    EXPECT_EQ(calls, 3);
    // Paused by an earlier action of its own: the later ones wait from that very frame.
    n->runAction(Call::create([n] { n->pause(); }));
    n->runAction(Call::create([&] { ++calls; }));
    // Both calls are due in this frame, and the first pauses the node. The second must notice that
    // before it runs, or calls would already be 4 here.
    harness.stepFrame();
    EXPECT_EQ(calls, 3);
    n->resume();
    harness.stepFrame();
    EXPECT_EQ(calls, 4);

    // The move is only half done at x = 30. Cleanup discards it together with the timer, so adding
    // the node again below brings neither back.
    n->removeFromParent(true);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    const int updatesAtCleanup = updates;
    const float xAtCleanup = n->getPositionX();
    scene->addChild(n);
    harness.stepFrames(10);
    EXPECT_EQ(updates, updatesAtCleanup) << "cleanup stopped the timer for good";
    EXPECT_FLOAT_EQ(n->getPositionX(), xAtCleanup);
    n->release();
}

TEST_F(SceneGraphTest, TransformsApplyAnchorScaleClockwiseRotationAndPosition) {
    Node* parent = Node::create();
    parent->setPosition(100, 200);
    Node* n = Node::create();
    n->setContentSize(Size(40, 20));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(10, 0);
    parent->addChild(n);

    // The anchor sits on the position.
    EXPECT_EQ(n->convertToWorldSpace(Vec2(20, 10)), Vec2(110, 200));
    // The box is in the parent's space, not the world's: x runs from 10 - 20 to 10 + 20, and the
    // parent's (100, 200) plays no part.
    EXPECT_EQ(n->getBoundingBox(), Rect(-10, -10, 40, 20));

    // Scaling works about the anchor: the size becomes 80 x 60 and the corner lies half of that
    // from (10, 0), at (-30, -30).
    n->setScale(2, 3);
    EXPECT_EQ(n->getBoundingBox(), Rect(-30, -30, 80, 60));

    n->setScale(1);
    n->setRotation(90);  // clockwise: the node's +x axis points down
    // This point lies 10 to the right of the anchor (20, 10). Turned clockwise it lies 10 below
    // the anchor's world position (110, 200), at (110, 190).
    const Vec2 right = n->convertToWorldSpace(Vec2(30, 10));
    EXPECT_NEAR(right.x, 110, 1e-4);
    EXPECT_NEAR(right.y, 190, 1e-4);
    const Rect box = n->getBoundingBox();
    // A quarter turn swaps the sides of the 40 x 20 box; the tolerance absorbs the rounding of
    // sine and cosine.
    EXPECT_NEAR(box.size.width, 20, 1e-4);
    EXPECT_NEAR(box.size.height, 40, 1e-4);
    const Vec2 back = n->convertToNodeSpace(right);
    EXPECT_NEAR(back.x, 30, 1e-4);
    EXPECT_NEAR(back.y, 10, 1e-4);
}

TEST_F(SceneGraphTest, OpacityAndColourCascadeOnlyThroughCascadingParents) {
    Layer* layer = Layer::create();  // cascades opacity by default
    Node* plain = Node::create();
    Node* leaf = Node::create();
    layer->addChild(plain);
    plain->addChild(leaf);
    layer->setOpacity(128);
    plain->setOpacity(128);
    // Displayed opacity is the product of its own and the inherited one: 128 * 128 / 255 is about
    // 64.
    EXPECT_EQ(plain->getDisplayedOpacity(), 64);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 255) << "a plain node does not pass its opacity on";
    // Switching the cascade on reaches existing children at once, with no new setOpacity call.
    // Colour behaves the same way below.
    plain->setCascadeOpacityEnabled(true);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 64);

    plain->setColor(Rgb(255, 0, 128));
    EXPECT_EQ(leaf->getDisplayedColor(), Rgb(255, 255, 255));
    plain->setCascadeColorEnabled(true);
    EXPECT_EQ(leaf->getDisplayedColor(), Rgb(255, 0, 128));
}

namespace {
// Reports its update and may remove nodes while the scheduler is running.
class Updater : public Node {
public:
    std::function<void()> onUpdate;
    std::vector<std::string>* log = nullptr;
    // Logs before running the hook, because the hook may remove this very node.
    void update(float) override {
        if (log) log->push_back(getName());
        if (onUpdate) onUpdate();
    }
};
}  // namespace

TEST_F(SceneGraphTest, NodesMayRemoveThemselvesAndOthersDuringUpdate) {
    std::vector<std::string> log;
    // Taken after SetUp, so the scene itself is already counted and only what this test creates
    // shows up as a difference.
    const std::size_t before = Object::liveCount();
    auto make = [&](const std::string& name, int priority) {
        auto* u = makeNode<Updater>();
        u->setName(name);
        u->log = &log;
        scene->addChild(u);
        u->scheduleUpdate(priority);
        return u;
    };
    Updater* a = make("a", 0);
    Updater* b = make("b", 1);
    Updater* c = make("c", 2);
    // The closure is stored inside a, and its second statement still reads c from it. If a were
    // freed at once by the first statement, that read would touch freed memory.
    a->onUpdate = [a, c] {
        a->removeFromParent();  // frees a, but only after its update returns
        c->removeFromParent();  // frees c before its turn comes
    };
    b->onUpdate = [b] { b->runAction(MoveBy::create(1, Vec2(1, 0))); };
    // Clears the pool's hold on the new nodes, leaving the tree to keep them alive, so that
    // removing one during an update can really free it.
    ReleasePool::current().drain();
    harness.stepFrames(3);
    // In frame one a runs, c is gone before its turn, and b runs; b is alone in frames two and
    // three. It starts a one-second move each time, so three unfinished moves are alive at the
    // end.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "b", "b"}));
    EXPECT_EQ(Object::liveCount(), before + 1 + 3) << "b and its three moves";
    scene->removeAllChildren();
    ReleasePool::current().drain();
    EXPECT_EQ(Object::liveCount(), before);
}

// The hero's aura, a boss's health bar: children at z = 0 (the default) draw over their
// parent, after it, in the order they were added.
TEST_F(SceneGraphTest, AChildAtZeroIsDrawnOverItsParent) {
    // The red values 10, 20 and 30 identify the layers in the recorded calls.
    ColorLayer* body = ColorLayer::create(Rgba(10, 0, 0, 255), 10, 10);
    ColorLayer* aura = ColorLayer::create(Rgba(20, 0, 0, 255), 10, 10);
    ColorLayer* bar = ColorLayer::create(Rgba(30, 0, 0, 255), 10, 10);
    body->addChild(aura);
    body->addChild(bar, 0);
    scene->addChild(body);
    enginetest::RecordingRenderer r;
    scene->visit(r, Transform2D::identity());
    ASSERT_EQ(r.calls.size(), 3u);
    EXPECT_EQ(r.calls[0].vertices[0].color.r, 10);
    EXPECT_EQ(r.calls[1].vertices[0].color.r, 20);
    EXPECT_EQ(r.calls[2].vertices[0].color.r, 30);
    EXPECT_LT(body->getVisitOrder(), aura->getVisitOrder());
}

// The transformation zooms the world layer: it must grow about the screen's centre so it
// spills past every edge, while its position still names its lower-left corner.
TEST_F(SceneGraphTest, LayerIsPlacedByItsCornerButScalesAndTurnsAboutItsCentre) {
    Layer* world = Layer::create();
    scene->addChild(world);
    EXPECT_EQ(world->convertToWorldSpace(Vec2(0, 0)), Vec2(0, 0));
    world->setPosition(15, -30);
    EXPECT_EQ(world->convertToWorldSpace(Vec2(0, 0)), Vec2(15, -30));
    EXPECT_EQ(world->getBoundingBox(), Rect(15, -30, 640, 960));

    world->setPosition(0, 0);
    // Growing about the centre (320, 480), the half width 320 becomes 400 and the half height 480
    // becomes 600, so the box runs from (-80, -120) to (720, 1080).
    world->setScale(1.25f);
    EXPECT_TRUE(world->convertToWorldSpace(Vec2(320, 480)).equals(Vec2(320, 480)));
    const Rect box = world->getBoundingBox();
    EXPECT_FLOAT_EQ(box.minX(), -80);
    EXPECT_FLOAT_EQ(box.minY(), -120);
    EXPECT_FLOAT_EQ(box.maxX(), 720);
    EXPECT_FLOAT_EQ(box.maxY(), 1080);
    // A hero drawn in the layer keeps its place relative to the centre, scaled.
    EXPECT_TRUE(world->convertToWorldSpace(Vec2(160, 480)).equals(Vec2(120, 480)));

    world->setScale(1);
    world->setRotation(90);  // clockwise about the centre
    // 100 above the centre before the turn, so 100 to the right of it afterwards: (420, 480).
    const Vec2 top = world->convertToWorldSpace(Vec2(320, 580));
    EXPECT_NEAR(top.x, 420, 1e-3);
    EXPECT_NEAR(top.y, 480, 1e-3);

    // A smaller colour layer turns about its own centre too.
    ColorLayer* panel = ColorLayer::create(Rgba(0, 0, 0, 255), 100, 50);
    // The corner at (200, 300) puts the centre at (250, 325); doubled to 200 x 100 about it, the
    // box starts at (150, 275).
    panel->setPosition(200, 300);
    panel->setScale(2);
    EXPECT_EQ(panel->getBoundingBox(), Rect(150, 275, 200, 100));
    // Touch mapping agrees with drawing: the inverse brings a point back.
    EXPECT_TRUE(panel->convertToNodeSpace(Vec2(150, 275)).equals(Vec2(0, 0)));
}

TEST_F(SceneGraphTest, RemovingAChildByATagThatIsNotThereIsQuiet) {
    Node* p = Node::create();
    p->addChild(named("a"), 0, 7);
    std::vector<std::string> lines;
    setLogQuiet(true);
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    resetAssertionCount();
    // Tag 8 never existed, and tag 7 is gone by the second attempt. Those two misses each log a
    // line without raising an assertion; the successful removal logs nothing.
    p->removeChildByTag(8);
    p->removeChildByTag(7);
    p->removeChildByTag(7);
    // The sink writes to a local vector, so it has to be taken out before the test returns.
    setLogSink(nullptr);
    setLogQuiet(false);
    EXPECT_EQ(assertionCount(), 0);
    EXPECT_EQ(p->getChildrenCount(), 0u);
    EXPECT_EQ(lines.size(), 2u) << "one line for each miss at most";
}
