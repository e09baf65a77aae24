#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/ReleasePool.h"

using engine::Object;
using engine::ReleasePool;

TEST(ReleasePool, AutoreleasedObjectLivesUntilDrainUnlessRetained) {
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
