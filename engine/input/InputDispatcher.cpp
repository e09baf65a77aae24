#include <algorithm>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

TouchListener* TouchListener::create() {
    return autoreleased(new TouchListener());
}

KeyListener* KeyListener::create() {
    return autoreleased(new KeyListener());
}

InputDispatcher& InputDispatcher::shared() {
    // Never destroyed: nodes released during static destruction still call forgetNode.
    static auto* instance = new InputDispatcher();
    return *instance;
}

bool InputDispatcher::hears(const Node* node) {
    return node != nullptr && node->isRunning();
}

namespace {

// The live entries whose node hears input, asked in draw order: drawn last is on top, so it
// is asked first; for the same node the listener added last wins, as if stacked on the
// earlier one.
template <typename Entry, typename Hears>
std::vector<std::shared_ptr<Entry>> rankedByDrawOrder(
    const std::vector<std::shared_ptr<Entry>>& entries, Hears hears) {
    std::vector<std::shared_ptr<Entry>> order;
    for (const auto& e : entries) {
        if (e->alive && hears(e->node)) order.push_back(e);
    }
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        const auto va = a->node->getVisitOrder(), vb = b->node->getVisitOrder();
        if (va != vb) return va > vb;
        return a->serial > b->serial;
    });
    return order;
}

// Splits off the entries that match `doomed` and returns them, so the caller's vector is
// consistent again before any listener is released: releasing one may destroy objects its
// handlers captured, and those may call back into the dispatcher.
template <typename Entry, typename Pred>
std::vector<std::shared_ptr<Entry>> extract(std::vector<std::shared_ptr<Entry>>& entries,
                                            Pred doomed) {
    std::vector<std::shared_ptr<Entry>> kept, removed;
    kept.reserve(entries.size());
    for (auto& e : entries) {
        if (doomed(*e)) {
            e->alive = false;
            removed.push_back(std::move(e));
        } else {
            kept.push_back(std::move(e));
        }
    }
    entries.swap(kept);
    return removed;
}

}  // namespace

void InputDispatcher::addTouchListener(TouchListener* listener, Node* node) {
    ENGINE_ASSERT(listener != nullptr && node != nullptr,
                  "touch listener needs a listener and a node");
    if (!listener || !node) return;
    for (const auto& e : touch_) {
        if (e->listener.get() == listener) {
            ENGINE_ASSERT(false, "touch listener added twice");
            return;
        }
    }
    auto e = std::make_shared<TouchEntry>();
    e->listener.reset(listener);
    e->node = node;
    e->serial = nextSerial_++;
    touch_.push_back(std::move(e));
}

void InputDispatcher::addKeyListener(KeyListener* listener, Node* node) {
    ENGINE_ASSERT(listener != nullptr && node != nullptr,
                  "key listener needs a listener and a node");
    if (!listener || !node) return;
    for (const auto& e : keys_) {
        if (e->listener.get() == listener) {
            ENGINE_ASSERT(false, "key listener added twice");
            return;
        }
    }
    auto e = std::make_shared<KeyEntry>();
    e->listener.reset(listener);
    e->node = node;
    e->serial = nextSerial_++;
    keys_.push_back(std::move(e));
}

void InputDispatcher::removeTouchListener(TouchListener* listener) {
    auto removed =
        extract(touch_, [&](const TouchEntry& e) { return e.listener.get() == listener; });
    dropDeadClaims();
}

void InputDispatcher::dropDeadClaims() {
    // Released only once every finger's list is consistent again (see extract).
    std::vector<std::shared_ptr<TouchEntry>> dead;
    for (auto& a : active_) {
        auto gone = extract(a.claimants, [](const TouchEntry& e) { return !e.alive; });
        for (auto& e : gone) dead.push_back(std::move(e));
    }
}

void InputDispatcher::removeKeyListener(KeyListener* listener) {
    auto removed = extract(keys_, [&](const KeyEntry& e) { return e.listener.get() == listener; });
}

void InputDispatcher::removeListenersFor(Node* node) {
    forgetNode(node);
}

void InputDispatcher::forgetNode(Node* node) {
    if (!node) return;
    // Cheap exit: most destroyed nodes never had a listener.
    bool any = false;
    for (const auto& e : touch_) any = any || e->node == node;
    for (const auto& e : keys_) any = any || e->node == node;
    if (!any) return;
    auto t = extract(touch_, [&](const TouchEntry& e) { return e.node == node; });
    for (auto& e : t) e->node = nullptr;
    auto k = extract(keys_, [&](const KeyEntry& e) { return e.node == node; });
    for (auto& e : k) e->node = nullptr;
    dropDeadClaims();
}

void InputDispatcher::queueTouch(TouchPhase phase, int id, const Vec2& designPoint) {
    queue_.push_back(Queued{false, phase, id, designPoint, 0, false});
}

void InputDispatcher::queueKey(int key, bool pressed) {
    queue_.push_back(Queued{true, TouchPhase::Began, 0, Vec2(), key, pressed});
}

void InputDispatcher::deliverQueued() {
    // Input queued by a handler belongs to the next frame: it goes into the spare buffer,
    // swapped in as the queue while this frame's events are delivered.
    std::vector<Queued> events = std::move(spareQueue_);
    events.clear();
    events.swap(queue_);
    for (const auto& q : events) {
        if (q.isKey) {
            dispatchKey(q.key, q.pressed);
        } else {
            dispatchTouch(q.phase, q.id, q.point);
        }
    }
    events.clear();
    // A delivery from inside a handler may have left its own buffer: keep the larger.
    if (events.capacity() > spareQueue_.capacity()) spareQueue_ = std::move(events);
}

std::vector<std::shared_ptr<InputDispatcher::TouchEntry>> InputDispatcher::takeList() {
    if (spareLists_.empty()) return {};
    std::vector<std::shared_ptr<TouchEntry>> list = std::move(spareLists_.back());
    spareLists_.pop_back();
    return list;
}

void InputDispatcher::giveBack(std::vector<std::shared_ptr<TouchEntry>>&& list) {
    // Emptied before it is kept: an entry held here would keep its listener alive.
    list.clear();
    spareLists_.push_back(std::move(list));
}

void InputDispatcher::refreshDrawOrder() {
    // The last draw may predate nodes added since (by an earlier event of this frame's batch,
    // or by game code between frames): rank by the tree as it stands now.
    if (Scene* scene = Director::shared().runningScene()) scene->refreshVisitOrder();
}

std::vector<std::shared_ptr<InputDispatcher::TouchEntry>> InputDispatcher::touchOrder() {
    refreshDrawOrder();
    return rankedByDrawOrder(touch_, &InputDispatcher::hears);
}

void InputDispatcher::dispatchTouch(TouchPhase phase, int id, const Vec2& designPoint) {
    if (phase == TouchPhase::Began) {
        beginTouch(id, designPoint);
    } else {
        continueTouch(phase, id, designPoint);
    }
}

void InputDispatcher::beginTouch(int id, const Vec2& p) {
    // A finger that comes down again without having lifted (its end was lost on the way):
    // the old touch is cancelled, so no listener keeps a press that can never finish.
    for (const auto& a : active_) {
        if (a.touch.id == id) {
            continueTouch(TouchPhase::Cancelled, id, a.touch.location);
            break;
        }
    }
    active_.push_back(ActiveTouch{Touch{id, p, p, p}, {}});
    const Touch touch = active_.back().touch;
    std::vector<std::shared_ptr<TouchEntry>> claimed;
    for (const auto& e : touchOrder()) {
        // A handler earlier in this pass may have removed this listener or its node.
        if (!e->alive || !hears(e->node)) continue;
        if (e->listener->isOneFingerAtATime() && holdsAClaim(e.get())) continue;
        Retained<TouchListener> listener(e->listener.get());
        auto began = listener->onBegan;  // the handler may replace itself while running
        if (!began) continue;
        if (!began(touch) || !e->alive) continue;
        claimed.push_back(e);
        if (listener->isSwallowTouches()) break;
    }
    // A handler may have ended this very touch (reset) in the meantime: look it up again.
    for (auto& a : active_) {
        if (a.touch.id == id) {
            a.claimants = std::move(claimed);
            break;
        }
    }
}

bool InputDispatcher::holdsAClaim(const TouchEntry* entry) const {
    for (const auto& a : active_)
        for (const auto& c : a.claimants)
            if (c.get() == entry) return true;
    return false;
}

void InputDispatcher::continueTouch(TouchPhase phase, int id, const Vec2& p) {
    auto it = std::find_if(active_.begin(), active_.end(),
                           [id](const ActiveTouch& a) { return a.touch.id == id; });
    if (it == active_.end()) return;
    it->touch.previousLocation = it->touch.location;
    it->touch.location = p;
    const Touch touch = it->touch;
    // A copy: handlers may end this touch, begin others or remove listeners meanwhile.
    std::vector<std::shared_ptr<TouchEntry>> targets = takeList();
    if (phase != TouchPhase::Moved) {
        targets.swap(it->claimants);
        active_.erase(it);
    } else {
        targets.assign(it->claimants.begin(), it->claimants.end());
    }
    for (const auto& e : targets) {
        if (!e->alive || !hears(e->node)) continue;
        Retained<TouchListener> listener(e->listener.get());
        const auto& handler = phase == TouchPhase::Moved   ? listener->onMoved
                              : phase == TouchPhase::Ended ? listener->onEnded
                                                           : listener->onCancelled;
        if (handler) {
            auto call = handler;  // the handler may replace itself while running
            call(touch);
        }
    }
    giveBack(std::move(targets));
}

void InputDispatcher::dispatchKey(int key, bool pressed) {
    refreshDrawOrder();
    for (const auto& e : rankedByDrawOrder(keys_, &InputDispatcher::hears)) {
        if (!e->alive || !hears(e->node)) continue;
        Retained<KeyListener> listener(e->listener.get());
        auto call = pressed ? listener->onPressed : listener->onReleased;
        if (call) call(key);
    }
}

std::size_t InputDispatcher::touchListenerCount() const {
    return touch_.size();
}

std::size_t InputDispatcher::keyListenerCount() const {
    return keys_.size();
}

void InputDispatcher::reset() {
    auto t = extract(touch_, [](const TouchEntry&) { return true; });
    auto k = extract(keys_, [](const KeyEntry&) { return true; });
    std::vector<ActiveTouch> fingers;
    fingers.swap(active_);
    queue_.clear();
    spareQueue_.clear();
    spareLists_.clear();
}

}  // namespace engine
