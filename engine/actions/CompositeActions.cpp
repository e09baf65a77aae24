/*
 * Combines actions into larger ones whose parts run in turn, side by side, a fixed number of times
 * or without end. A composite starts its parts on its own target, feeds them time through
 * advance() and stops them as they end; where parts follow one another, the unused time goes to
 * the next. The run count is read before a part gets time and compared afterwards, because a
 * part's code may stop or restart the composite itself. clone() and reverse() build new composites
 * from copied or reversed parts.
 */
#include "engine/actions/CompositeActions.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
// Drops null parts, so the constructors can read each duration unchecked. If nothing remains, the
// composite is empty and ends on its first advance(), returning all of dt.
std::vector<FiniteTimeAction*> nonNull(const std::vector<FiniteTimeAction*>& in) {
    std::vector<FiniteTimeAction*> out;
    for (FiniteTimeAction* a : in) {
        ENGINE_ASSERT(a != nullptr, "null part in a composite action");
        if (a) out.push_back(a);
    }
    return out;
}
}  // namespace

// ---- Sequence --------------------------------------------------------------------------

Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions) : FiniteTimeAction(0) {
    // The sum is what getDuration() reports; advance() ends the sequence when its last part is
    // done, not by comparing times.
    float total = 0;
    for (FiniteTimeAction* a : actions) {
        actions_.emplace_back(a);
        total += a->getDuration();
    }
    setDuration(total);
}

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return autoreleased(new Sequence(nonNull(actions)));
}

void Sequence::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    index_ = 0;
    currentStarted_ = false;
    // The first part starts with the sequence, so a leading move starts from where the node
    // is when the sequence is run, as it would on its own.
    if (!actions_.empty()) {
        actions_[0]->startWithTarget(target);
        currentStarted_ = true;
    }
}

void Sequence::stop() {
    // Only the current part can be running: earlier ones were stopped as they ended, and later
    // ones have not been started.
    if (currentStarted_ && index_ < actions_.size()) actions_[index_]->stop();
    currentStarted_ = false;
    FiniteTimeAction::stop();
}

// Passes dt along the parts until one is still running. With parts of 0.1 s and 0.3 s and a dt of
// 0.15, the first returns 0.05 and the second starts and runs those 0.05 in the same call.
double Sequence::advance(double dt) {
    if (done_) return dt;
    Node* target = target_;
    const unsigned run = runCount();
    while (index_ < actions_.size()) {
        FiniteTimeAction* part = actions_[index_].get();
        if (!currentStarted_) {
            part->startWithTarget(target);
            currentStarted_ = true;
        }
        const double left = part->advance(dt);
        // After a restart, index_ and currentStarted_ already describe the new run, so this call
        // must leave without touching them.
        if (runCount() != run) return 0;  // the part's code stopped this sequence
        if (!part->isDone()) return 0;
        part->stop();
        currentStarted_ = false;
        ++index_;
        dt = left;
    }
    done_ = true;
    return dt;
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> parts;
    for (const auto& a : actions_) parts.push_back(a->clone());
    return create(parts);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> parts;
    // Undoing goes from the last part back to the first. One part without a reverse makes the
    // whole result null.
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        if (!r) return nullptr;
        parts.push_back(r);
    }
    return create(parts);
}

// ---- Spawn -----------------------------------------------------------------------------

Spawn::Spawn(const std::vector<FiniteTimeAction*>& actions) : FiniteTimeAction(0) {
    float longest = 0;
    for (FiniteTimeAction* a : actions) {
        actions_.emplace_back(a);
        longest = std::max(longest, a->getDuration());
    }
    setDuration(longest);
}

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return autoreleased(new Spawn(nonNull(actions)));
}

void Spawn::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    for (auto& a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
    // Parts that ended were stopped in advance() and have no target any more; the check keeps them
    // from being stopped twice.
    for (auto& a : actions_)
        if (a->getTarget()) a->stop();
    FiniteTimeAction::stop();
}

// Gives every unfinished part the same dt and returns the smallest leftover, that of the part that
// ended last. With parts of 0.2 s and 0.3 s and a dt of 0.35, the leftovers are 0.15 and 0.05, so
// 0.05 is returned.
double Spawn::advance(double dt) {
    if (done_) return dt;
    const unsigned run = runCount();
    bool allDone = true;
    double left = dt;
    for (auto& a : actions_) {
        // Action::stop() does not reset done_, so a part that ended in an earlier step is passed
        // over here.
        if (a->isDone()) continue;
        const double l = a->advance(dt);
        if (runCount() != run) return 0;
        if (a->isDone()) {
            left = std::min(left, l);
            a->stop();
        } else {
            allDone = false;
        }
    }
    if (!allDone) return 0;
    done_ = true;
    return left;
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> parts;
    for (const auto& a : actions_) parts.push_back(a->clone());
    return create(parts);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> parts;
    for (const auto& a : actions_) {
        FiniteTimeAction* r = a->reverse();
        if (!r) return nullptr;
        parts.push_back(r);
    }
    return create(parts);
}

// ---- Repeat ----------------------------------------------------------------------------

Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : FiniteTimeAction(action->getDuration() * static_cast<float>(times)),
      inner_(action),
      times_(times) {}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    ENGINE_ASSERT(action != nullptr, "Repeat of a null action");
    if (!action) return nullptr;
    return autoreleased(new Repeat(action, times));
}

void Repeat::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    count_ = 0;
    innerStarted_ = false;
    // With zero repeats the inner action is never started, and advance() finishes at once with all
    // of dt left.
    if (times_ > 0) {
        inner_->startWithTarget(target);
        innerStarted_ = true;
    }
}

void Repeat::stop() {
    if (innerStarted_) inner_->stop();
    innerStarted_ = false;
    FiniteTimeAction::stop();
}

// Restarts the same inner action for each cycle. With an inner action of 0.1 s, three repeats and
// a dt of 0.25, two cycles end and the third starts with the remaining 0.05.
double Repeat::advance(double dt) {
    if (done_) return dt;
    Node* target = target_;
    const unsigned run = runCount();
    while (count_ < times_) {
        if (!innerStarted_) {
            inner_->startWithTarget(target);
            innerStarted_ = true;
        }
        const double left = inner_->advance(dt);
        if (runCount() != run) return 0;
        if (!inner_->isDone()) return 0;
        inner_->stop();
        innerStarted_ = false;
        ++count_;
        dt = left;
    }
    done_ = true;
    return dt;
}

Repeat* Repeat::clone() const {
    // The inner action is copied too, since one instance holds a single target and its own
    // progress.
    return create(inner_->clone(), times_);
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    return r ? create(r, times_) : nullptr;
}

// ---- RepeatForever ---------------------------------------------------------------------

RepeatForever::RepeatForever(FiniteTimeAction* action) : inner_(action) {}

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    ENGINE_ASSERT(action != nullptr, "RepeatForever of a null action");
    if (!action) return nullptr;
    return autoreleased(new RepeatForever(action));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (inner_->getTarget()) inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    Node* target = target_;
    // stop() clears the target, so a step that arrives after it does nothing.
    if (!target) return;
    const unsigned run = runCount();
    double d = dt;
    // A part that takes no time would cycle without end inside one step; run it once per step.
    const bool instant = inner_->getDuration() <= kTimeEpsilon;
    for (;;) {
        const double left = inner_->advance(d);
        // This check comes before the restart below; otherwise an inner action would be started
        // again for a composite that its own code had just stopped.
        if (runCount() != run) return;
        if (!inner_->isDone()) return;
        inner_->stop();
        inner_->startWithTarget(target);
        if (instant) return;
        // The next cycle starts in this step with the time left over (possibly none, which
        // still gives it its t = 0 step, as a Sequence does for its next part).
        d = left;
    }
}

RepeatForever* RepeatForever::clone() const {
    return create(inner_->clone());
}

RepeatForever* RepeatForever::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    return r ? create(r) : nullptr;
}

}  // namespace engine
