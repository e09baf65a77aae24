/*
 * Checks, by counting live objects around stepped frames, that an autoreleased object lasts until
 * its frame's pool drain, and that the same drain also takes what destructors add to the pool
 * meanwhile.
 */
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/ReleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {
// Hands a second object to the pool from its destructor, as a per-use store holding a record
// does when it goes.
class Chained : public Object {
public:
    ~Chained() override { (new Object())->autorelease(); }
};
}  // namespace

TEST(FramePool, PerUseObjectsLiveToTheEndOfTheirFrameUnlessRetained) {
    Harness harness;
    Scene* scene = Scene::create();
    Director::shared().runFirstScene(scene);
    harness.stepFrame();
    // Taken after a whole frame, so that what starting the scene left in the pool is not counted.
    const std::size_t baseline = Object::liveCount();

    Retained<Object> kept;
    std::size_t madeInUpdate = 0;
    scene->scheduleOnce(
        "make",
        [&](float) {
            (new Chained())->autorelease();
            // The pool's release drops one reference while `kept` still holds its own, so this
            // object outlives the drain.
            kept.reset(autoreleased(new Object()));
            madeInUpdate = Object::liveCount();
        },
        0);
    harness.stepFrame();
    EXPECT_EQ(madeInUpdate, baseline + 2);
    EXPECT_EQ(Object::liveCount(), baseline + 1) << "the chained pair went in one drain";
    harness.stepFrames(3);
    EXPECT_EQ(Object::liveCount(), baseline + 1) << "the retained one stays";
    kept.reset();
    EXPECT_EQ(Object::liveCount(), baseline);
}
