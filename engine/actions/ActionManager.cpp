#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::~ActionManager() {
    removeAll();
}

ActionManager::TargetEntry* ActionManager::entryFor(Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

Action* ActionManager::addAction(Action* action, Node* target, bool paused) {
    ENGINE_ASSERT(action != nullptr && target != nullptr, "addAction needs an action and a target");
    if (!action || !target) return nullptr;
    if (action->getTarget() != nullptr && action->getTarget() != target) {
        // One action instance drives one node; a second node gets its own copy.
        ENGINE_ASSERT(false, "action is already running on another node; running a copy");
        action = action->clone();
    }
    TargetEntry* entry = entryFor(target);
    if (!entry) {
        order_.push_back(std::make_unique<TargetEntry>());
        entry = order_.back().get();
        entry->target = target;
        index_[target] = entry;
    }
    for (const Slot& s : entry->slots) {
        if (s.action == action && !s.removed) {
            ENGINE_ASSERT(false, "action is already running on this target");
            return action;
        }
    }
    entry->paused = paused;
    action->retain();
    entry->slots.push_back(Slot{action, false, updating_});
    if (updating_) freshAdded_ = true;
    action->startWithTarget(target);
    return action;
}

// Stops the action at once; letting go of it waits for compact(), because stopping and
// releasing can run user code (destructors of captured objects) that calls back in here.
void ActionManager::removeSlot(TargetEntry& entry, std::size_t i) {
    if (entry.slots[i].removed) return;
    entry.slots[i].removed = true;
    markDirty(entry);
    entry.slots[i].action->stop();
}

void ActionManager::markDirty(TargetEntry& entry) {
    if (entry.queued) return;
    entry.queued = true;
    dirty_.push_back(&entry);
}

void ActionManager::settle() {
    if (busy_ == 0 && !dirty_.empty()) compact();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Node* target = action->getTarget();
    TargetEntry* entry = target ? entryFor(target) : nullptr;
    if (!entry) return;
    for (std::size_t i = 0; i < entry->slots.size(); ++i) {
        if (entry->slots[i].action == action && !entry->slots[i].removed) {
            ++busy_;
            removeSlot(*entry, i);
            --busy_;
            settle();
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    TargetEntry* entry = entryFor(target);
    if (!entry) return;
    for (std::size_t i = 0; i < entry->slots.size(); ++i) {
        if (!entry->slots[i].removed && entry->slots[i].action->getTag() == tag) {
            ++busy_;
            removeSlot(*entry, i);
            --busy_;
            settle();
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    TargetEntry* entry = entryFor(target);
    if (!entry) return;
    ++busy_;
    entry->removed = true;
    index_.erase(target);
    markDirty(*entry);
    for (std::size_t i = 0; i < entry->slots.size(); ++i) removeSlot(*entry, i);
    --busy_;
    settle();
}

void ActionManager::removeAll() {
    ++busy_;
    while (!index_.empty()) removeAllActionsFromTarget(index_.begin()->first);
    --busy_;
    settle();
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    TargetEntry* entry = entryFor(target);
    if (!entry) return nullptr;
    for (const Slot& s : entry->slots)
        if (!s.removed && s.action->getTag() == tag) return s.action;
    return nullptr;
}

std::size_t ActionManager::numberOfRunningActions(Node* target) const {
    TargetEntry* entry = entryFor(target);
    if (!entry) return 0;
    std::size_t n = 0;
    for (const Slot& s : entry->slots)
        if (!s.removed) ++n;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (TargetEntry* e = entryFor(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (TargetEntry* e = entryFor(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(Node* target) const {
    TargetEntry* e = entryFor(target);
    return e != nullptr && e->paused;
}

void ActionManager::update(float dt) {
    if (updating_) return;
    updating_ = true;
    ++busy_;
    const std::size_t targets = order_.size();
    for (std::size_t t = 0; t < targets; ++t) {
        TargetEntry* entry = order_[t].get();
        if (entry->removed || entry->paused) continue;
        Node* target = entry->target;
        target->retain();
        const std::size_t count = entry->slots.size();
        for (std::size_t i = 0; i < count; ++i) {
            // Re-read: the entry may have been dropped by an earlier action of this target.
            if (entry->removed || entry->paused) break;
            if (entry->slots[i].removed || entry->slots[i].fresh) continue;
            Action* action = entry->slots[i].action;
            action->retain();
            action->step(dt);
            if (!entry->slots[i].removed && action->isDone()) removeSlot(*entry, i);
            action->release();
        }
        // Entries live in unique_ptrs owned by order_, which only compact() shrinks, so
        // `entry` is still valid here even if the target was destroyed by a release below.
        target->release();
    }
    --busy_;
    updating_ = false;
    if (freshAdded_) {
        freshAdded_ = false;
        for (auto& e : order_)
            for (Slot& s : e->slots) s.fresh = false;
    }
    settle();
}

void ActionManager::compact() {
    ++busy_;
    // The lists are members that keep their room: finishing an action allocates nothing.
    // No second compact() runs while these are in use (busy_ holds it off).
    std::vector<TargetEntry*>& dirty = compacting_;
    dirty.swap(dirty_);
    std::vector<Action*>& toRelease = toRelease_;
    for (TargetEntry* e : dirty) {
        e->queued = false;
        auto& slots = e->slots;
        for (const Slot& s : slots)
            if (s.removed) toRelease.push_back(s.action);
        slots.erase(
            std::remove_if(slots.begin(), slots.end(), [](const Slot& s) { return s.removed; }),
            slots.end());
        // A live entry with no actions is dropped too, so the order list does not grow with
        // every node that ever ran an action.
        if (!e->removed && e->slots.empty()) {
            index_.erase(e->target);
            e->removed = true;
        }
        if (e->removed && !e->counted) {
            e->counted = true;
            ++deadEntries_;
        }
    }
    if (deadEntries_ * 2 > order_.size()) {
        // Only removed entries go, and none of them is queued any more (unreachable).
        order_.erase(std::remove_if(order_.begin(), order_.end(),
                                    [](const std::unique_ptr<TargetEntry>& e) {
                                        return e->removed && !e->queued;
                                    }),
                     order_.end());
        deadEntries_ = 0;
        for (const auto& e : order_)
            if (e->removed) ++deadEntries_;
    }
    // Releasing last: destructors of released actions may call back into the manager, which
    // then only marks; the settle() below picks that up.
    for (Action* a : toRelease) a->release();
    toRelease.clear();
    dirty.clear();
    --busy_;
    settle();
}

}  // namespace engine
