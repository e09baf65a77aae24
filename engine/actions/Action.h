#pragma once

#include "engine/core/Object.h"

namespace engine {

class Node;

// Completion tolerance for timed work. An interval ends on the step at which its elapsed time
// comes within this much of its duration, so float frame steps that add up to 0.2499999 s
// finish a 0.25 s action on the 15th step at 60 Hz instead of spilling into a 16th.
constexpr double kTimeEpsilon = 1e-4;

// Something that changes a node over time. Actions are made with create() (autoreleased) and
// retained by whoever runs them: the action manager while running, a composite for its parts.
// The target is a weak pointer, valid between startWithTarget() and stop().
class Action : public Object {
public:
    static constexpr int kInvalidTag = -1;

    // Records the target and resets progress. Overrides call the base first.
    virtual void startWithTarget(Node* target);
    // Ends the action early or after it is done; forgets the target.
    virtual void stop();
    // Advances the action by dt seconds.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    // A fresh copy with the same settings, autoreleased, not started.
    virtual Action* clone() const = 0;
    // The action that undoes this one, autoreleased; null (with an assertion) when there is none.
    virtual Action* reverse() const = 0;

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;
    // Changes on every start and stop, so a composite can tell that code run by one of its
    // parts stopped (or restarted) the composite itself.
    unsigned runCount() const { return runs_; }
    Node* target_ = nullptr;

private:
    int tag_ = kInvalidTag;
    unsigned runs_ = 0;
};

// An action with a known length (instants have length 0). Composites drive their parts
// through advance(), which hands back the time an ended part did not use so the next part
// starts on the same step.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override { advance(dt); }
    // Runs dt seconds forward. Returns the share of dt left over when the action ends in this
    // call (0 while it keeps running; all of dt if it had already ended).
    virtual double advance(double dt) = 0;

    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override = 0;

protected:
    explicit FiniteTimeAction(float duration) : duration_(duration < 0 ? 0 : duration) {}
    void setDuration(float d) { duration_ = d < 0 ? 0 : d; }
    bool done_ = false;

private:
    float duration_;
};

// The interval-action contract: start on a target, then every step update(t) with t the
// elapsed share of the duration in [0, 1], exactly 1 on the last step. Custom actions
// override startWithTarget (calling the base) and update, plus clone and reverse.
class IntervalAction : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    double advance(double dt) override;
    virtual void update(float t) = 0;
    IntervalAction* clone() const override = 0;
    IntervalAction* reverse() const override = 0;
    // Seconds run so far, kept in double so long runs of float steps do not drift.
    double getElapsed() const { return elapsed_; }

protected:
    explicit IntervalAction(float duration) : FiniteTimeAction(duration) {}

private:
    double elapsed_ = 0;
};

// Happens once, on the step it is reached, and takes no time.
class InstantAction : public FiniteTimeAction {
public:
    double advance(double dt) override;

protected:
    InstantAction() : FiniteTimeAction(0) {}
    virtual void execute() = 0;
};

}  // namespace engine
