#pragma once

#include "engine/actions/Action.h"

namespace engine {

// Runs an interval action with its progress reshaped by an easing curve. The curve maps 0 to
// 0 and 1 to exactly 1, so the eased action still ends on its nominal value.
class EaseAction : public IntervalAction {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    IntervalAction* getInnerAction() const { return inner_.get(); }

protected:
    explicit EaseAction(IntervalAction* inner);
    virtual float ease(float t) const = 0;
    Retained<IntervalAction> inner_;
};

// Overshoots and settles, like a spring; `period` sets how fast it wobbles.
class EaseElasticOut : public EaseAction {
public:
    static EaseElasticOut* create(IntervalAction* inner, float period = 0.3f);
    EaseElasticOut* clone() const override;
    EaseAction* reverse() const override;  // elastic ease-in of the reversed action
    static float curve(float t, float period);

protected:
    EaseElasticOut(IntervalAction* inner, float period) : EaseAction(inner), period_(period) {}
    float ease(float t) const override { return curve(t, period_); }
    float period_;
};

class EaseElasticIn : public EaseAction {
public:
    static EaseElasticIn* create(IntervalAction* inner, float period = 0.3f);
    EaseElasticIn* clone() const override;
    EaseAction* reverse() const override;
    static float curve(float t, float period);

protected:
    EaseElasticIn(IntervalAction* inner, float period) : EaseAction(inner), period_(period) {}
    float ease(float t) const override { return curve(t, period_); }
    float period_;
};

// Fast start, gentle stop along a quarter sine.
class EaseSineOut : public EaseAction {
public:
    static EaseSineOut* create(IntervalAction* inner);
    EaseSineOut* clone() const override;
    EaseAction* reverse() const override;
    static float curve(float t);

protected:
    explicit EaseSineOut(IntervalAction* inner) : EaseAction(inner) {}
    float ease(float t) const override { return curve(t); }
};

class EaseSineIn : public EaseAction {
public:
    static EaseSineIn* create(IntervalAction* inner);
    EaseSineIn* clone() const override;
    EaseAction* reverse() const override;
    static float curve(float t);

protected:
    explicit EaseSineIn(IntervalAction* inner) : EaseAction(inner) {}
    float ease(float t) const override { return curve(t); }
};

}  // namespace engine
