#pragma once

#include <cstdint>

#include "engine/actions/Action.h"

// Counts a text node from one integer to another over a duration: the game-over screen's
// tallies. The value shown is truncated toward zero on every step, so a count never
// overshoots and lands exactly on its end value on the last step (t = 1).
class QZDynamicLabel : public engine::IntervalAction {
public:
    static QZDynamicLabel* create(float duration, std::int32_t from, std::int32_t to);

    QZDynamicLabel* clone() const override;
    // Counts back from `to` to `from`.
    QZDynamicLabel* reverse() const override;
    // The target's text is left alone until the first step.
    void startWithTarget(engine::Node* target) override;
    // Sets "%d" of the value on a text label, a text widget, a bitmap-font text or a
    // character-atlas text; any other target is left unchanged.
    void update(float t) override;

    std::int32_t getFrom() const { return start_; }
    std::int32_t getTo() const { return end_; }

protected:
    QZDynamicLabel(float duration, std::int32_t from, std::int32_t to);

private:
    std::int32_t start_;
    std::int32_t end_;
};
