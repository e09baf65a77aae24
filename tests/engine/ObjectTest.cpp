#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/ReleasePool.h"
#include "engine/testing/Harness.h"

using engine::Object;
using engine::ReleasePool;

TEST(ReleasePool, AutoreleasedObjectLivesUntilDrainUnlessRetained) {
    // Starts from an empty pool: what an earlier test left in it would die in our drain.
    engine::Harness harness;
    std::size_t before = Object::liveCount();
    auto* kept = new Object();
    kept->autorelease();
    kept->retain();
    (new Object())->autorelease();
    EXPECT_EQ(Object::liveCount(), before + 2);
    ReleasePool::current().drain();
    EXPECT_EQ(Object::liveCount(), before + 1);
    EXPECT_EQ(kept->referenceCount(), 1u);
    kept->release();
    EXPECT_EQ(Object::liveCount(), before);
}
