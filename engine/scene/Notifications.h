#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

// Named notifications, delivered synchronously on the posting thread (the main thread).
// Targets and sender filters are not retained: an observer removes itself before it dies.
class Notifications {
public:
    using Handler = std::function<void(Object* sender)>;

    static Notifications& shared();

    // With a sender filter the handler hears only posts from that sender. A target already
    // observing `name` is not added a second time.
    void addObserver(Object* target, const std::string& name, Handler handler,
                     Object* senderFilter = nullptr);
    // Calls every matching observer, in the order they were added. Observers removed while
    // the post is delivered are not called afterwards; observers added are not called by it.
    void post(const std::string& name, Object* sender = nullptr);
    void removeObserver(Object* target, const std::string& name);
    void removeAllObservers(Object* target);

    std::size_t observerCount() const { return observers_.size(); }
    bool isObserving(Object* target, const std::string& name) const;
    // Forgets every observer (tests, shutdown).
    void reset();

private:
    struct Observer {
        Object* target = nullptr;
        std::string name;
        Handler handler;
        Object* senderFilter = nullptr;
        bool alive = true;
    };
    template <typename Pred>
    void removeIf(Pred doomed);

    std::vector<std::shared_ptr<Observer>> observers_;
};

}  // namespace engine
