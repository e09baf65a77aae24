/*
 * Runs per-frame update callbacks and keyed timers. The lists own the entries in running order,
 * while two index maps hold raw pointers to the live ones for lookup by target or by target and
 * key. Removing work marks the entry and drops it from its index at once; compact() destroys it
 * later, outside a tick. Work added while update() is running waits in pending lists, which
 * mergePending() joins to the main lists when the tick ends.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace engine {

Scheduler::~Scheduler() {
    // Emptying the lists here, while the members are still whole, lets a callback-owned object
    // call back into the scheduler from its destructor.
    unscheduleAll();
}

void Scheduler::insertUpdate(std::unique_ptr<UpdateEntry> e) {
    // upper_bound lands after entries of equal priority, which keeps ties in scheduling order:
    // adding priority 0 to a list of -1, 0, 5 inserts at index 2, just before the 5.
    auto pos = std::upper_bound(
        updates_.begin(), updates_.end(), e->priority,
        [](int p, const std::unique_ptr<UpdateEntry>& x) { return p < x->priority; });
    updates_.insert(pos, std::move(e));
}

void Scheduler::scheduleUpdate(Object* target, int priority, std::function<void(float)> callback,
                               bool paused) {
    ENGINE_ASSERT(target != nullptr, "scheduleUpdate needs a target");
    if (!target) return;
    // The old entry has to be marked before its index slot is overwritten; otherwise it would stay
    // in the list and keep running with nothing left to find it by.
    unscheduleUpdate(target);
    auto e = std::make_unique<UpdateEntry>(
        UpdateEntry{target, priority, std::move(callback), paused, false});
    updateIndex_[target] = e.get();
    // update() walks updates_ by position, so a sorted insert in mid-tick could push the running
    // entry one place on and have it called twice.
    if (ticking_) {
        pendingUpdates_.push_back(std::move(e));
    } else {
        insertUpdate(std::move(e));
    }
}

void Scheduler::unscheduleUpdate(Object* target) {
    auto it = updateIndex_.find(target);
    if (it == updateIndex_.end()) return;
    it->second->removed = true;
    updateIndex_.erase(it);
    dirty_ = true;
    if (!ticking_) compact();
}

bool Scheduler::isUpdateScheduled(Object* target) const {
    return updateIndex_.count(target) != 0;
}

void Scheduler::schedule(Object* target, const std::string& key,
                         std::function<void(float)> callback, float interval, int repeat,
                         float delay, bool paused) {
    ENGINE_ASSERT(target != nullptr, "schedule needs a target");
    if (!target) return;
    unschedule(target, key);
    auto t = std::make_unique<Timer>();
    t->target = target;
    t->key = key;
    t->callback = std::move(callback);
    t->interval = interval < 0 ? 0 : interval;
    t->delay = delay < 0 ? 0 : delay;
    // Anything below -1 is folded into -1, so fire() has a single value for endless repetition.
    t->repeat = repeat < -1 ? -1 : repeat;
    t->paused = paused;
    timerIndex_[TimerKey(target, key)] = t.get();
    // The timer loop rereads the size of timers_ on every pass, so a timer appended directly would
    // already be reached in the current tick.
    if (ticking_) {
        pendingTimers_.push_back(std::move(t));
    } else {
        timers_.push_back(std::move(t));
    }
}

void Scheduler::unschedule(Object* target, const std::string& key) {
    auto it = timerIndex_.find(TimerKey(target, key));
    if (it == timerIndex_.end()) return;
    it->second->removed = true;
    timerIndex_.erase(it);
    dirty_ = true;
    if (!ticking_) compact();
}

bool Scheduler::isScheduled(Object* target, const std::string& key) const {
    return timerIndex_.count(TimerKey(target, key)) != 0;
}

void Scheduler::unscheduleAllFor(Object* target) {
    auto it = updateIndex_.find(target);
    if (it != updateIndex_.end()) {
        it->second->removed = true;
        updateIndex_.erase(it);
        dirty_ = true;
    }
    // The map sorts by target first and key second, and an empty key sorts before any other, so
    // this finds the target's first timer and its others follow directly.
    auto t = timerIndex_.lower_bound(TimerKey(target, std::string()));
    while (t != timerIndex_.end() && t->first.first == target) {
        t->second->removed = true;
        t = timerIndex_.erase(t);
        dirty_ = true;
    }
    if (!ticking_) compact();
}

void Scheduler::unscheduleAll() {
    // The indexes also cover entries still in the pending lists, so work scheduled earlier in the
    // same tick is cancelled too.
    for (auto& kv : updateIndex_) kv.second->removed = true;
    updateIndex_.clear();
    for (auto& kv : timerIndex_) kv.second->removed = true;
    timerIndex_.clear();
    dirty_ = true;
    if (!ticking_) compact();
    actions_.removeAll();
}

void Scheduler::pauseTarget(Object* target) {
    auto it = updateIndex_.find(target);
    if (it != updateIndex_.end()) it->second->paused = true;
    for (auto t = timerIndex_.lower_bound(TimerKey(target, std::string()));
         t != timerIndex_.end() && t->first.first == target; ++t)
        t->second->paused = true;
}

void Scheduler::resumeTarget(Object* target) {
    auto it = updateIndex_.find(target);
    if (it != updateIndex_.end()) it->second->paused = false;
    for (auto t = timerIndex_.lower_bound(TimerKey(target, std::string()));
         t != timerIndex_.end() && t->first.first == target; ++t)
        t->second->paused = false;
}

// The update entry answers if there is one; otherwise the target's first timer in key order does.
// A target with nothing scheduled counts as not paused.
bool Scheduler::isTargetPaused(Object* target) const {
    auto it = updateIndex_.find(target);
    if (it != updateIndex_.end()) return it->second->paused;
    auto t = timerIndex_.lower_bound(TimerKey(target, std::string()));
    return t != timerIndex_.end() && t->first.first == target && t->second->paused;
}

void Scheduler::fire(Timer& timer, Object* target, float elapsed) {
    // repeat holds the calls still owed after this one: a timer scheduled with 2 arrives here with
    // 2, 1 and 0, and is retired on the third call.
    if (timer.repeat == 0) {
        // Last call: forget the key first so the callback may schedule it again.
        timer.removed = true;
        timerIndex_.erase(TimerKey(target, timer.key));
        dirty_ = true;
    } else if (timer.repeat > 0) {
        --timer.repeat;
    }
    target->retain();
    timer.callback(elapsed);
    target->release();
}

void Scheduler::update(float dt) {
    // A callback that calls update() again gets no nested tick.
    if (ticking_) return;
    ticking_ = true;
    // Entries are only marked during the tick, never freed, so the callback being run and
    // the entry holding it stay valid whatever the callback does.
    for (std::size_t i = 0; i < updates_.size(); ++i) {
        UpdateEntry* e = updates_[i].get();
        if (e->removed || e->paused) continue;
        Object* target = e->target;
        target->retain();
        e->callback(dt);
        target->release();
    }
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        Timer* t = timers_[i].get();
        if (t->removed || t->paused) continue;
        t->elapsed += dt;
        t->sinceLast += dt;
        // The delay replaces the interval for the first wait only: delay 2 and interval 1 give
        // calls at about 2, 3 and 4 seconds.
        double wait = t->firstDone ? t->interval : (t->delay > 0 ? t->delay : t->interval);
        if (t->elapsed + kTimeEpsilon < wait) continue;
        // Subtracting the wait instead of zeroing carries the overshoot on. With interval 1 and
        // ticks of 0.4, the first call comes at 1.2 and leaves 0.2, so the next needs only two
        // more ticks. The callback is given sinceLast, here 1.2 and then 0.8. The clamp covers a
        // call let through slightly early by the epsilon.
        t->elapsed = std::max(0.0, t->elapsed - wait);
        t->firstDone = true;
        float since = static_cast<float>(t->sinceLast);
        t->sinceLast = 0;
        fire(*t, t->target, since);
    }
    // The flag must drop before compact(), which returns at once during a tick.
    ticking_ = false;
    mergePending();
    compact();
}

void Scheduler::mergePending() {
    std::vector<std::unique_ptr<UpdateEntry>> updates;
    updates.swap(pendingUpdates_);
    for (auto& e : updates)
        if (e && !e->removed) insertUpdate(std::move(e));
    std::vector<std::unique_ptr<Timer>> timers;
    timers.swap(pendingTimers_);
    for (auto& t : timers)
        if (t && !t->removed) timers_.push_back(std::move(t));
    // Removed pending entries die with the locals, after the lists are consistent.
    if (!updates.empty() || !timers.empty()) dirty_ = true;
}

void Scheduler::compact() {
    if (!dirty_ || ticking_ || compacting_) return;
    compacting_ = true;
    // Removed entries are moved out first and destroyed last: their callbacks may own objects
    // whose destructors call back into the scheduler, which then only marks (the loop picks
    // that up). The lists are swept in place and the dead ones kept in members with their
    // room, so letting go of an entry allocates nothing.
    const auto sweep = [](auto& list, auto& dead) {
        // Survivors slide down in order: for A, removed B, C, the B goes to dead, C moves from
        // index 2 to 1, and resize cuts the list to 2. An entry already in its place is not moved.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i]->removed)
                dead.push_back(std::move(list[i]));
            else if (kept++ != i)
                list[kept - 1] = std::move(list[i]);
        }
        list.resize(kept);
    };
    while (dirty_) {
        dirty_ = false;
        sweep(updates_, deadUpdates_);
        sweep(timers_, deadTimers_);
        deadUpdates_.clear();
        deadTimers_.clear();
    }
    compacting_ = false;
}

}  // namespace engine
