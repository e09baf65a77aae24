/*
 * Actions that change a node's position, scale, rotation, visibility or opacity over a duration,
 * or just wait. Those that change a value record it in startWithTarget(), and update() computes
 * from that record and the progress t, so rounding does not build up from step to step. MoveBy and
 * MoveTo also fold in movement that came from elsewhere. clone() builds a fresh action from the
 * configured values and carries over no running state.
 */
#include "engine/actions/IntervalActions.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
// Exactly `b` at t = 1, so chained actions land on their nominal values. Eased progress may
// pass 1 on the way (elastic overshoot) and extrapolates.
float lerp(float a, float b, float t) {
    // The formula alone can miss b through rounding: in float, a = 1e8 and b = 1 would end on 0.
    return t == 1 ? b : a + (b - a) * t;
}
Vec2 lerp(const Vec2& a, const Vec2& b, float t) {
    return t == 1 ? b : a + (b - a) * t;
}
}  // namespace

MoveBy* MoveBy::create(float d, const Vec2& delta) {
    return autoreleased(new MoveBy(d, delta));
}
void MoveBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // previous_ starts at the node's position so that the first update() sees no outside movement,
    // and clearing offset_ lets the action be run again.
    start_ = previous_ = target->getPosition();
    offset_ = Vec2();
}
Vec2 MoveBy::pathAt(float t) const {
    return lerp(start_, start_ + delta_, t);
}
void MoveBy::update(float t) {
    if (!target_) return;
    // Whatever moved the node since our last step (another move, a setPosition) is kept.
    const Vec2 now = target_->getPosition();
    // Must come before previous_ is overwritten. Example: a move from x = 0 by 100 has put the
    // node at 25 and something sets it to 40. offset_ becomes 15, so t = 0.5 gives 50 + 15 = 65
    // and the move ends at 115.
    if (now != previous_) offset_ += now - previous_;
    previous_ = pathAt(t);
    if (offset_ != Vec2()) previous_ += offset_;
    // previous_ has to be the very value written here, or the next step would count the difference
    // as outside movement.
    target_->setPosition(previous_);
}
MoveBy* MoveBy::clone() const {
    return create(getDuration(), delta_);
}
MoveBy* MoveBy::reverse() const {
    return create(getDuration(), -delta_);
}

MoveTo* MoveTo::create(float d, const Vec2& p) {
    return autoreleased(new MoveTo(d, p));
}
void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    delta_ = end_ - target->getPosition();
}
Vec2 MoveTo::pathAt(float t) const {
    // Aims at end_ itself, since start_ + delta_ may round to a neighbouring value.
    return lerp(start_, end_, t);
}
MoveTo* MoveTo::clone() const {
    return create(getDuration(), end_);
}
MoveTo* MoveTo::reverse() const {
    ENGINE_ASSERT(false, "MoveTo has no reverse");
    return nullptr;
}

ScaleTo* ScaleTo::create(float d, float s) {
    return create(d, s, s);
}
ScaleTo* ScaleTo::create(float d, float sx, float sy) {
    return autoreleased(new ScaleTo(d, sx, sy));
}
void ScaleTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
    // Writes an absolute scale, so a scale set by other code during the run is overwritten, unlike
    // a position during a MoveBy.
    if (target_) target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
}
ScaleTo* ScaleTo::clone() const {
    return create(getDuration(), endX_, endY_);
}
ScaleTo* ScaleTo::reverse() const {
    ENGINE_ASSERT(false, "ScaleTo has no reverse");
    return nullptr;
}

ScaleBy* ScaleBy::create(float d, float f) {
    return create(d, f, f);
}
ScaleBy* ScaleBy::create(float d, float fx, float fy) {
    return autoreleased(new ScaleBy(d, fx, fy));
}
void ScaleBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleBy::update(float t) {
    // Linear between the start and the product: a start of 2 with factor 3 runs from 2 to 6 and is
    // 4 halfway.
    if (target_)
        target_->setScale(lerp(startX_, startX_ * fx_, t), lerp(startY_, startY_ * fy_, t));
}
ScaleBy* ScaleBy::clone() const {
    return create(getDuration(), fx_, fy_);
}
ScaleBy* ScaleBy::reverse() const {
    // A factor of 0 wipes out the scale on that axis, and 1 / 0 would give an infinite factor.
    // Otherwise factors (2, 0.5) reverse to (0.5, 2).
    if (fx_ == 0 || fy_ == 0) {
        ENGINE_ASSERT(false, "ScaleBy by 0 has no reverse");
        return nullptr;
    }
    return create(getDuration(), 1.0f / fx_, 1.0f / fy_);
}

RotateBy* RotateBy::create(float d, float deg) {
    return autoreleased(new RotateBy(d, deg));
}
void RotateBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->getRotation();
}
void RotateBy::update(float t) {
    // The angle is not reduced to one turn, so a delta of 720 spins the node twice.
    if (target_) target_->setRotation(lerp(start_, start_ + delta_, t));
}
RotateBy* RotateBy::clone() const {
    return create(getDuration(), delta_);
}
RotateBy* RotateBy::reverse() const {
    return create(getDuration(), -delta_);
}

Blink* Blink::create(float d, int times) {
    return autoreleased(new Blink(d, times));
}
void Blink::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    originalVisible_ = target->isVisible();
}
void Blink::update(float t) {
    if (!target_) return;
    // Needed because t = 1 falls on a slice boundary: with two blinks fmod(1, 0.5) is 0, which
    // would end in the hidden half.
    if (t >= 1) {
        target_->setVisible(originalVisible_);
        return;
    }
    // Each blink is one slice: hidden for its first half, shown for the second.
    const float slice = 1.0f / static_cast<float>(times_);
    // With two blinks a slice is 0.5: t = 0.1 is in the hidden half, t = 0.3 in the shown one. For
    // a node that started hidden the halves swap. times_ is at least 1, so the slice is finite.
    const float m = std::fmod(t, slice);
    target_->setVisible(m > slice / 2 ? originalVisible_ : !originalVisible_);
}
void Blink::stop() {
    // A stop in mid-blink could otherwise leave the node in the flipped state.
    if (target_) target_->setVisible(originalVisible_);
    IntervalAction::stop();
}
Blink* Blink::clone() const {
    return create(getDuration(), times_);
}
Blink* Blink::reverse() const {
    return clone();
}

FadeTo* FadeTo::create(float d, std::uint8_t o) {
    return autoreleased(new FadeTo(d, o));
}
void FadeTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->getOpacity();
}
void FadeTo::update(float t) {
    if (!target_) return;
    // An elastic ease carries t past 1: hold the opacity at the ends instead of wrapping.
    const float v = lerp(static_cast<float>(start_), static_cast<float>(end_), t);
    // The clamp has to precede the narrowing: a fade from 0 to 255 at t = 1.35 gives 344, which
    // would wrap to 88.
    target_->setOpacity(static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f))));
}
FadeTo* FadeTo::clone() const {
    return create(getDuration(), end_);
}
FadeTo* FadeTo::reverse() const {
    ENGINE_ASSERT(false, "FadeTo has no reverse");
    return nullptr;
}

FadeIn* FadeIn::create(float d) {
    return autoreleased(new FadeIn(d));
}
FadeIn* FadeIn::clone() const {
    return create(getDuration());
}
FadeTo* FadeIn::reverse() const {
    // Fades to 0, not back to the opacity the FadeIn started from.
    return FadeOut::create(getDuration());
}

FadeOut* FadeOut::create(float d) {
    return autoreleased(new FadeOut(d));
}
FadeOut* FadeOut::clone() const {
    return create(getDuration());
}
FadeTo* FadeOut::reverse() const {
    return FadeIn::create(getDuration());
}

Delay* Delay::create(float d) {
    return autoreleased(new Delay(d));
}
Delay* Delay::clone() const {
    return create(getDuration());
}
Delay* Delay::reverse() const {
    // Waits just as long, so a reversed Sequence keeps its pauses.
    return create(getDuration());
}

}  // namespace engine
