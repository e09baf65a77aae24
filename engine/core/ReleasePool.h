#pragma once

#include <vector>

namespace engine {

class Object;

// The per-frame autorelease pool. The director drains it once per frame after updates,
// actions and drawing, so an object made with create() and not retained lives exactly
// until the end of the frame in which it was made.
class ReleasePool {
public:
    static ReleasePool& current();

    void add(Object* object);
    // Releases every pending object. Objects autoreleased while draining (by destructors)
    // are released in the same drain.
    void drain();
    bool contains(const Object* object) const;
    std::size_t pendingCount() const { return pending_.size(); }

private:
    std::vector<Object*> pending_;
    std::vector<Object*> batch_;  // being released
    bool draining_ = false;
};

}  // namespace engine
