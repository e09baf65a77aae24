/*
 * Tracks an action's target, its elapsed time and the moment it ends, handing unused time back to
 * the caller.
 */
#include "engine/actions/Action.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
    ++runs_;
}

void Action::stop() {
    target_ = nullptr;
    ++runs_;
}

void FiniteTimeAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void IntervalAction::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
}

double IntervalAction::advance(double dt) {
    if (done_) return dt;
    elapsed_ += dt;
    const double duration = getDuration();
    // For 0.25 s, an elapsed 0.26 returns 0.01, while 0.24995 also ends it with 0 left. A zero
    // duration ends here too, before the division below.
    if (elapsed_ + kTimeEpsilon >= duration) {
        double left = elapsed_ - duration;
        if (left < 0) left = 0;
        elapsed_ = duration;
        done_ = true;
        update(1.0f);
        return left;
    }
    update(static_cast<float>(elapsed_ / duration));
    return 0;
}

double InstantAction::advance(double dt) {
    if (done_) return dt;
    done_ = true;
    execute();
    return dt;
}

}  // namespace engine
