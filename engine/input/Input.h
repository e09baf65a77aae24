#pragma once

// engine/input uses core, math, scene: listeners belong to nodes, asked in draw order.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Geometry.h"

namespace engine {

class Node;

// One finger (or the mouse) in design coordinates, y up.
struct Touch {
    int id = 0;
    Vec2 location;
    Vec2 previousLocation;
    Vec2 startLocation;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// The key code the desktop backend maps Escape and the device back button to.
constexpr int kKeyBack = 6;

// Hears touches one by one, each on its own: every finger is a touch with its own id, and a
// touch never waits for another to lift. onBegan decides whether the listener claims that
// touch; only a claiming listener hears the rest of it (moved, then ended or cancelled). A
// listener may hold claims on several fingers at once.
class TouchListener : public Object {
public:
    static TouchListener* create();

    std::function<bool(const Touch&)> onBegan;
    std::function<void(const Touch&)> onMoved;
    std::function<void(const Touch&)> onEnded;
    std::function<void(const Touch&)> onCancelled;

    // A swallowing listener that claims a touch keeps every listener below it from being
    // asked about that touch.
    void setSwallowTouches(bool on) { swallow_ = on; }
    bool isSwallowTouches() const { return swallow_; }

    // A listener that follows one finger at a time (a button's pressed look, a menu's
    // selection) is not asked about another finger while it holds a claim: that finger goes
    // on to the listeners below, as if this one had declined it.
    void setOneFingerAtATime(bool on) { oneFinger_ = on; }
    bool isOneFingerAtATime() const { return oneFinger_; }

private:
    bool swallow_ = false;
    bool oneFinger_ = false;
};

class KeyListener : public Object {
public:
    static KeyListener* create();

    std::function<void(int key)> onPressed;
    std::function<void(int key)> onReleased;
};

// Routes queued input to listeners bound to nodes. A listener hears events only while its
// node is part of the running scene; the node drawn last is asked first (ranked by the tree
// as it stands when the event arrives, so nodes added since the last draw count too). Listeners are
// retained here, nodes are not: a node's destructor calls forgetNode.
class InputDispatcher {
public:
    static InputDispatcher& shared();

    void addTouchListener(TouchListener* listener, Node* node);
    void addKeyListener(KeyListener* listener, Node* node);
    void removeTouchListener(TouchListener* listener);
    void removeKeyListener(KeyListener* listener);
    // Drops every listener bound to `node`.
    void removeListenersFor(Node* node);
    // Like removeListenersFor, but safe from ~Node: the node is never dereferenced.
    void forgetNode(Node* node);

    // Backends and the test harness queue input; the director delivers it at the start of
    // each frame, in arrival order.
    void queueTouch(TouchPhase phase, int id, const Vec2& designPoint);
    void queueKey(int key, bool pressed);
    void deliverQueued();

    // Delivers at once, bypassing the queue.
    void dispatchTouch(TouchPhase phase, int id, const Vec2& designPoint);
    void dispatchKey(int key, bool pressed);

    // True while a touch is down (claimed or not); how many fingers are down.
    bool isTouchDown() const { return !active_.empty(); }
    std::size_t touchesDown() const { return active_.size(); }
    std::size_t touchListenerCount() const;
    std::size_t keyListenerCount() const;
    // Forgets every listener, queued event and the touch in progress (tests, shutdown).
    void reset();

private:
    struct TouchEntry {
        Retained<TouchListener> listener;
        Node* node = nullptr;
        std::uint64_t serial = 0;
        bool alive = true;
    };
    struct KeyEntry {
        Retained<KeyListener> listener;
        Node* node = nullptr;
        std::uint64_t serial = 0;
        bool alive = true;
    };
    struct Queued {
        bool isKey;
        TouchPhase phase;
        int id;
        Vec2 point;
        int key;
        bool pressed;
    };

    static bool hears(const Node* node);
    static void refreshDrawOrder();
    std::vector<std::shared_ptr<TouchEntry>> touchOrder();
    struct ActiveTouch {
        Touch touch;
        // The listeners that claimed this finger, in the order they were asked.
        std::vector<std::shared_ptr<TouchEntry>> claimants;
    };
    void beginTouch(int id, const Vec2& p);
    void continueTouch(TouchPhase phase, int id, const Vec2& p);
    void dropDeadClaims();
    bool holdsAClaim(const TouchEntry* entry) const;

    std::vector<std::shared_ptr<TouchEntry>> touch_;
    std::vector<std::shared_ptr<KeyEntry>> keys_;
    std::vector<Queued> queue_;
    // Kept from frame to frame, so a finger moving every frame allocates nothing: the queue's
    // second buffer (the queue swaps with it to be delivered), and the lists a touch's
    // claimants are copied into while they are told (one per dispatch in progress).
    std::vector<Queued> spareQueue_;
    std::vector<std::vector<std::shared_ptr<TouchEntry>>> spareLists_;
    std::vector<std::shared_ptr<TouchEntry>> takeList();
    void giveBack(std::vector<std::shared_ptr<TouchEntry>>&& list);
    std::uint64_t nextSerial_ = 1;
    // Fingers down, in the order they came down (few at once: a vector beats a map).
    std::vector<ActiveTouch> active_;
};

}  // namespace engine
