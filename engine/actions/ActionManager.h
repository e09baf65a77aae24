#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

// Steps every running action once per frame, targets in the order they first got an action,
// each target's actions in the order they were run. Retains running actions; does not retain
// targets (a node stops its actions when it is destroyed) but holds a reference to the
// target while one of its actions steps, so an action may remove or free its own node.
// Actions added while the manager is stepping take their first step on the next frame.
class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts `action` on `target` at once (startWithTarget) and retains it. An action already
    // running on another node is not shared: the target gets a clone (with an assertion).
    // Returns the action that runs (null when given none).
    Action* addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAll();

    Action* getActionByTag(int tag, Node* target) const;
    std::size_t numberOfRunningActions(Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(Node* target) const;

    void update(float dt);

private:
    struct Slot {
        Action* action;  // retained
        bool removed;
        bool fresh;  // added during this update: first step next frame
    };
    struct TargetEntry {
        Node* target;
        std::vector<Slot> slots;
        bool paused = false;
        bool removed = false;
        bool queued = false;   // in dirty_, waiting for compact()
        bool counted = false;  // removed and counted in deadEntries_
    };

    TargetEntry* entryFor(Node* target) const;
    void removeSlot(TargetEntry& entry, std::size_t index);
    void markDirty(TargetEntry& entry);
    void compact();
    void settle();

    std::vector<std::unique_ptr<TargetEntry>> order_;
    std::unordered_map<Node*, TargetEntry*> index_;
    bool updating_ = false;
    // Entries with removed actions (or removed themselves): compact() visits only these, so
    // removing many nodes one at a time costs each removal its own entry, not all of them.
    std::vector<TargetEntry*> dirty_;
    std::vector<TargetEntry*> compacting_;  // compact()'s: dirty_ swapped out
    std::vector<Action*> toRelease_;        // compact()'s: released last
    // Removed entries still in order_ (update() skips them); order_ is swept once they are
    // half of it.
    std::size_t deadEntries_ = 0;
    int busy_ = 0;
    bool freshAdded_ = false;
};

}  // namespace engine
