#include "engine/core/Object.h"

#include "engine/core/Log.h"
#include "engine/core/ReleasePool.h"

namespace engine {

namespace {
std::size_t g_live = 0;
std::uint64_t g_made = 0;
}  // namespace

Object::Object() {
    ++g_live;
    ++g_made;
}

Object::~Object() {
    --g_live;
}

void Object::retain() {
    ENGINE_ASSERT(refs_ > 0, "retain on a dead object");
    ++refs_;
}

void Object::release() {
    ENGINE_ASSERT(refs_ > 0, "release on a dead object");
    if (refs_ == 0) return;
    if (--refs_ == 0) delete this;
}

Object* Object::autorelease() {
    ReleasePool::current().add(this);
    return this;
}

std::size_t Object::liveCount() {
    return g_live;
}

std::uint64_t Object::madeCount() {
    return g_made;
}

Integer* Integer::create(int value) {
    return autoreleased(new Integer(value));
}

ReleasePool& ReleasePool::current() {
    // Never destroyed, like the engine's other process-wide services: objects still pending
    // at exit stay reachable instead of being released into caches already torn down.
    static ReleasePool* pool = new ReleasePool();
    return *pool;
}

void ReleasePool::add(Object* object) {
    if (object) pending_.push_back(object);
}

void ReleasePool::drain() {
    // A drain asked for from a destructor leaves the rest to the one in progress.
    if (draining_) return;
    draining_ = true;
    // Both lists keep their room from frame to frame, so a frame's autoreleases allocate
    // nothing once the pool has grown to the battle's size.
    while (!pending_.empty()) {
        batch_.swap(pending_);
        for (Object* o : batch_) o->release();
        batch_.clear();
    }
    draining_ = false;
}

bool ReleasePool::contains(const Object* object) const {
    for (const Object* o : pending_)
        if (o == object) return true;
    return false;
}

}  // namespace engine
