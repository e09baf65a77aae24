#include "engine/scene/Notifications.h"

namespace engine {

Notifications& Notifications::shared() {
    // Never destroyed: observers may remove themselves during static destruction.
    static auto* instance = new Notifications();
    return *instance;
}

void Notifications::addObserver(Object* target, const std::string& name, Handler handler,
                                Object* senderFilter) {
    if (isObserving(target, name)) return;
    auto o = std::make_shared<Observer>();
    o->target = target;
    o->name = name;
    o->handler = std::move(handler);
    o->senderFilter = senderFilter;
    observers_.push_back(std::move(o));
}

void Notifications::post(const std::string& name, Object* sender) {
    // Deliver from a snapshot: handlers may add or remove observers (their own included),
    // and the snapshot keeps a removed observer's handler alive until it has returned.
    std::vector<std::shared_ptr<Observer>> matching;
    for (const auto& o : observers_) {
        if (o->alive && o->name == name && (!o->senderFilter || o->senderFilter == sender)) {
            matching.push_back(o);
        }
    }
    for (const auto& o : matching) {
        if (o->alive && o->handler) o->handler(sender);
    }
}

template <typename Pred>
void Notifications::removeIf(Pred doomed) {
    // Handlers are destroyed only after the list is consistent again: their captures may
    // be objects whose destructors remove further observers.
    std::vector<std::shared_ptr<Observer>> kept, removed;
    kept.reserve(observers_.size());
    for (auto& o : observers_) {
        if (doomed(*o)) {
            o->alive = false;
            removed.push_back(std::move(o));
        } else {
            kept.push_back(std::move(o));
        }
    }
    observers_.swap(kept);
}

void Notifications::removeObserver(Object* target, const std::string& name) {
    removeIf([&](const Observer& o) { return o.target == target && o.name == name; });
}

void Notifications::removeAllObservers(Object* target) {
    removeIf([&](const Observer& o) { return o.target == target; });
}

bool Notifications::isObserving(Object* target, const std::string& name) const {
    for (const auto& o : observers_) {
        if (o->target == target && o->name == name) return true;
    }
    return false;
}

void Notifications::reset() {
    removeIf([](const Observer&) { return true; });
}

}  // namespace engine
