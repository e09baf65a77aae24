#pragma once

#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"

namespace engine {

// Runs its parts one after another. When a part ends, the time it did not use goes to the
// next part in the same step, so an instant part (a Call) runs on the step the interval
// before it ends, and a chain of intervals neither gains nor loses a frame.
class Sequence : public FiniteTimeAction {
public:
    // Null parts are skipped with an assertion (a reverse that does not exist).
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    double advance(double dt) override;
    Sequence* clone() const override;
    // The reversed parts in reverse order; null if a part has no reverse.
    Sequence* reverse() const override;

protected:
    explicit Sequence(const std::vector<FiniteTimeAction*>& actions);
    std::vector<Retained<FiniteTimeAction>> actions_;
    std::size_t index_ = 0;
    bool currentStarted_ = false;
};

// Runs its parts together; ends when the longest ends.
class Spawn : public FiniteTimeAction {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    double advance(double dt) override;
    Spawn* clone() const override;
    Spawn* reverse() const override;

protected:
    explicit Spawn(const std::vector<FiniteTimeAction*>& actions);
    std::vector<Retained<FiniteTimeAction>> actions_;
};

// Runs its part `times` times in a row.
class Repeat : public FiniteTimeAction {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    void stop() override;
    double advance(double dt) override;
    Repeat* clone() const override;
    Repeat* reverse() const override;

protected:
    Repeat(FiniteTimeAction* action, unsigned times);
    Retained<FiniteTimeAction> inner_;
    unsigned times_;
    unsigned count_ = 0;
    bool innerStarted_ = false;
};

// Restarts its part every time it ends, without losing the time between cycles. Never done.
class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }

protected:
    explicit RepeatForever(FiniteTimeAction* action);
    Retained<FiniteTimeAction> inner_;
};

}  // namespace engine
