#pragma once

#include <cstdint>

#include "engine/actions/Action.h"
#include "engine/math/Geometry.h"

namespace engine {

// Moves the target by an offset from wherever it is when the action starts. Each step adds
// its share of the offset to wherever the node is now, so moves running at once add up (a
// jump during a slide) and a position set during the move stands, the rest of the move
// carrying on from there. Alone, it ends exactly on start + offset.
class MoveBy : public IntervalAction {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;
    MoveBy* reverse() const override;

protected:
    MoveBy(float duration, const Vec2& d) : IntervalAction(duration), delta_(d) {}
    // Where the move alone puts the node at progress t (exact at t = 1).
    virtual Vec2 pathAt(float t) const;
    Vec2 start_, delta_;
    Vec2 offset_;    // what moved the node besides this action since it started
    Vec2 previous_;  // where this action last put the node
};

// Moves the target to a position: a MoveBy of (position - start), taken when it starts, so it
// combines with other moves the same way.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    MoveTo* clone() const override;
    // No reverse: the start is not known until it runs.
    MoveTo* reverse() const override;

protected:
    MoveTo(float duration, const Vec2& p) : MoveBy(duration, Vec2()), end_(p) {}
    Vec2 pathAt(float t) const override;
    Vec2 end_;
};

class ScaleTo : public IntervalAction {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;
    ScaleTo* reverse() const override;  // none

protected:
    ScaleTo(float duration, float sx, float sy) : IntervalAction(duration), endX_(sx), endY_(sy) {}
    float startX_ = 1, startY_ = 1, endX_, endY_;
};

// Multiplies the target's scale by a factor; the reverse divides by it.
class ScaleBy : public IntervalAction {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float fx, float fy);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;

protected:
    ScaleBy(float duration, float fx, float fy) : IntervalAction(duration), fx_(fx), fy_(fy) {}
    float fx_, fy_;
    float startX_ = 1, startY_ = 1;
};

// Rotates by an angle in degrees (clockwise positive).
class RotateBy : public IntervalAction {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;
    RotateBy* reverse() const override;

protected:
    RotateBy(float duration, float deg) : IntervalAction(duration), delta_(deg) {}
    float start_ = 0, delta_;
};

// Toggles visibility `times` times over the duration; ends with the visibility it started with.
class Blink : public IntervalAction {
public:
    static Blink* create(float duration, int times);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Blink* clone() const override;
    Blink* reverse() const override;

protected:
    Blink(float duration, int times) : IntervalAction(duration), times_(times < 1 ? 1 : times) {}
    int times_;
    bool originalVisible_ = true;
};

// Fades the target's own opacity from its current value to `opacity`.
class FadeTo : public IntervalAction {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;
    FadeTo* reverse() const override;  // none

protected:
    FadeTo(float duration, std::uint8_t o) : IntervalAction(duration), end_(o) {}
    std::uint8_t start_ = 255, end_;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;  // a FadeOut

protected:
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;  // a FadeIn

protected:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

// Waits.
class Delay : public IntervalAction {
public:
    static Delay* create(float duration);
    void update(float) override {}
    Delay* clone() const override;
    Delay* reverse() const override;

protected:
    explicit Delay(float duration) : IntervalAction(duration) {}
};

}  // namespace engine
