/*
 * Feeds an inner interval action a progress value bent by an elastic or quarter-sine curve. The
 * wrapper takes over the inner action's duration and passes it start, update and stop. Progress
 * goes from update() through the virtual ease() to the class's static curve(). The In and Out
 * curves mirror each other, so a reverse wraps the reversed inner action in the counterpart class.
 */
#include "engine/actions/EaseActions.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr double kPi = 3.14159265358979323846;

IntervalAction* reversedInterval(const IntervalAction* inner) {
    IntervalAction* r = inner->reverse();
    ENGINE_ASSERT(r != nullptr, "eased action has no interval reverse");
    return r;
}
}  // namespace

// Reads the duration through inner at once, so each create() turns null away first.
EaseAction::EaseAction(IntervalAction* inner)
    : IntervalAction(inner->getDuration()), inner_(inner) {}

void EaseAction::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseAction::stop() {
    if (inner_->getTarget()) inner_->stop();
    IntervalAction::stop();
}

void EaseAction::update(float t) {
    // The end bypasses the curve, because the lerp in the interval actions lands on its end value
    // only when t is exactly 1.
    inner_->update(t >= 1 ? 1.0f : ease(t));
}

float EaseElasticOut::curve(float t, float period) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // The quarter-period shift makes the sine -1 at t = 0, so the curve leaves from -1 + 1 = 0.
    // With period 0.3, t = 0.15 gives 2^-1.5 * 1 + 1, about 1.35, so the inner action must cope
    // with progress above 1.
    const double s = period / 4.0;
    return static_cast<float>(std::pow(2.0, -10.0 * t) * std::sin((t - s) * 2 * kPi / period) + 1);
}

EaseElasticOut* EaseElasticOut::create(IntervalAction* inner, float period) {
    ENGINE_ASSERT(inner != nullptr, "EaseElasticOut of a null action");
    if (!inner) return nullptr;
    // curve() divides by the period, so zero, a negative or NaN falls back to 0.3.
    return autoreleased(new EaseElasticOut(inner, period > 0 ? period : 0.3f));
}
EaseElasticOut* EaseElasticOut::clone() const {
    return create(inner_->clone(), period_);
}
EaseAction* EaseElasticOut::reverse() const {
    IntervalAction* r = reversedInterval(inner_.get());
    return r ? EaseElasticIn::create(r, period_) : nullptr;
}

float EaseElasticIn::curve(float t, float period) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const double s = period / 4.0;
    // The result equals 1 - EaseElasticOut::curve(1 - t). It dips below 0 on the way: with period
    // 0.3, t = 0.85 gives about -0.35.
    const double u = t - 1.0;
    return static_cast<float>(-std::pow(2.0, 10.0 * u) * std::sin((u - s) * 2 * kPi / period));
}

EaseElasticIn* EaseElasticIn::create(IntervalAction* inner, float period) {
    ENGINE_ASSERT(inner != nullptr, "EaseElasticIn of a null action");
    if (!inner) return nullptr;
    return autoreleased(new EaseElasticIn(inner, period > 0 ? period : 0.3f));
}
EaseElasticIn* EaseElasticIn::clone() const {
    return create(inner_->clone(), period_);
}
EaseAction* EaseElasticIn::reverse() const {
    IntervalAction* r = reversedInterval(inner_.get());
    return r ? EaseElasticOut::create(r, period_) : nullptr;
}

float EaseSineOut::curve(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return static_cast<float>(std::sin(t * kPi / 2));
}

EaseSineOut* EaseSineOut::create(IntervalAction* inner) {
    ENGINE_ASSERT(inner != nullptr, "EaseSineOut of a null action");
    if (!inner) return nullptr;
    return autoreleased(new EaseSineOut(inner));
}
EaseSineOut* EaseSineOut::clone() const {
    return create(inner_->clone());
}
EaseAction* EaseSineOut::reverse() const {
    IntervalAction* r = reversedInterval(inner_.get());
    return r ? EaseSineIn::create(r) : nullptr;
}

float EaseSineIn::curve(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // At t = 0.5 this gives about 0.29 where sine out gives about 0.71; the two add up to 1.
    return static_cast<float>(1 - std::cos(t * kPi / 2));
}

EaseSineIn* EaseSineIn::create(IntervalAction* inner) {
    ENGINE_ASSERT(inner != nullptr, "EaseSineIn of a null action");
    if (!inner) return nullptr;
    return autoreleased(new EaseSineIn(inner));
}
EaseSineIn* EaseSineIn::clone() const {
    return create(inner_->clone());
}
EaseAction* EaseSineIn::reverse() const {
    IntervalAction* r = reversedInterval(inner_.get());
    return r ? EaseSineOut::create(r) : nullptr;
}

}  // namespace engine
