#pragma once

// engine/core uses no other engine folder.

#include <cstddef>
#include <cstdint>

namespace engine {

// Intrusive reference count shared by everything the scene graph, the actions and the
// game's per-use objects hand around. A new object starts with one reference owned by
// whoever called `new`; `autorelease()` gives that reference to the frame's ReleasePool.
class Object {
public:
    Object();
    virtual ~Object();

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    void retain();
    // Drops one reference; deletes the object when it was the last one.
    void release();
    // Hands one reference to the current ReleasePool, which releases it when drained.
    Object* autorelease();

    unsigned referenceCount() const { return refs_; }

    // Objects constructed and not yet destroyed, for leak checks in tests.
    static std::size_t liveCount();
    // Objects constructed so far: a frame that makes none made no node or action (the
    // allocation benchmark tells such steady frames from the others by it).
    static std::uint64_t madeCount();

private:
    unsigned refs_ = 1;
};

// Typed convenience so `create()` functions can return their own type.
template <typename T>
T* autoreleased(T* object) {
    if (object) object->autorelease();
    return object;
}

// Retaining smart handle for members that must keep an object alive.
template <typename T>
class Retained {
public:
    Retained() = default;
    explicit Retained(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    Retained(const Retained& o) : Retained(o.p_) {}
    Retained& operator=(const Retained& o) {
        reset(o.p_);
        return *this;
    }
    ~Retained() { reset(nullptr); }
    void reset(T* p = nullptr) {
        if (p) p->retain();
        if (p_) p_->release();
        p_ = p;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

// Boxed integer: the scene router passes the battlefield id as a reference-counted value.
class Integer : public Object {
public:
    static Integer* create(int value);
    int value() const { return value_; }

private:
    explicit Integer(int v) : value_(v) {}
    int value_;
};

}  // namespace engine
