#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/actions/ActionManager.h"

namespace engine {

class Object;

// Per-frame work for any reference-counted target: one update callback per target, ordered
// by priority (lower first, ties in the order they were scheduled), and keyed timers.
//
// The scheduler does NOT retain its targets: a target must unschedule itself before it is
// destroyed (Node does so in its destructor). While a callback runs, its target is retained,
// so a callback may unschedule or release its own target safely. Work scheduled during a
// tick starts on the next tick; work unscheduled during a tick does not run again.
class Scheduler {
public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Replaces any update already scheduled for the target.
    void scheduleUpdate(Object* target, int priority, std::function<void(float)> callback,
                        bool paused);
    void unscheduleUpdate(Object* target);
    bool isUpdateScheduled(Object* target) const;

    // Calls `callback(elapsed)` every `interval` seconds (0 = every tick) after a first wait of
    // `delay` (or of `interval` when delay is 0), `repeat` more times after the first
    // (-1 = for ever). `elapsed` is the time since the previous call. A timer fires at most
    // once per tick; the remainder carries over so long runs do not drift. Scheduling an
    // existing key of the target replaces it.
    void schedule(Object* target, const std::string& key, std::function<void(float)> callback,
                  float interval, int repeat, float delay, bool paused);
    void unschedule(Object* target, const std::string& key);
    bool isScheduled(Object* target, const std::string& key) const;
    // Update and timers of one target (not its actions).
    void unscheduleAllFor(Object* target);
    // Everything, actions included (the director's reset).
    void unscheduleAll();

    // Pauses/resumes the update and timers of a target (actions: see actions()).
    void pauseTarget(Object* target);
    void resumeTarget(Object* target);
    bool isTargetPaused(Object* target) const;

    // One tick: updates by priority, then timers in the order they were scheduled.
    void update(float dt);

    ActionManager& actions() { return actions_; }

private:
    struct UpdateEntry {
        Object* target;
        int priority;
        std::function<void(float)> callback;
        bool paused;
        bool removed = false;
    };
    struct Timer {
        Object* target;
        std::string key;
        std::function<void(float)> callback;
        double interval;
        double delay;
        int repeat;  // remaining extra calls, -1 = for ever
        bool paused;
        bool firstDone = false;
        double elapsed = 0;
        double sinceLast = 0;
        bool removed = false;
    };
    using TimerKey = std::pair<Object*, std::string>;

    void insertUpdate(std::unique_ptr<UpdateEntry> e);
    void mergePending();
    void compact();
    void fire(Timer& timer, Object* target, float elapsed);

    std::vector<std::unique_ptr<UpdateEntry>> updates_;  // sorted by priority, stable
    std::vector<std::unique_ptr<UpdateEntry>> pendingUpdates_;
    std::unordered_map<Object*, UpdateEntry*> updateIndex_;
    std::vector<std::unique_ptr<Timer>> timers_;  // scheduling order
    std::vector<std::unique_ptr<Timer>> pendingTimers_;
    std::map<TimerKey, Timer*> timerIndex_;
    // compact()'s: entries taken out of the lists, destroyed once the lists are whole.
    std::vector<std::unique_ptr<UpdateEntry>> deadUpdates_;
    std::vector<std::unique_ptr<Timer>> deadTimers_;
    bool compacting_ = false;
    bool ticking_ = false;
    bool dirty_ = false;
    ActionManager actions_;
};

}  // namespace engine
