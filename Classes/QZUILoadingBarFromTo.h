#pragma once

#include "engine/actions/Action.h"

// Moves a progress bar's percentage from one value to another over a duration: the relive
// countdown. The bar jumps to the start value the moment the action starts.
class QZUILoadingBarFromTo : public engine::IntervalAction {
public:
    static QZUILoadingBarFromTo* create(float duration, float fromPercent, float toPercent);

    QZUILoadingBarFromTo* clone() const override;
    // There is none: logs an assertion and returns null.
    QZUILoadingBarFromTo* reverse() const override;
    // The target must be an engine::ui::ProgressBar; another kind is left unchanged.
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;

    float getFrom() const { return from_; }
    float getTo() const { return to_; }

protected:
    QZUILoadingBarFromTo(float duration, float fromPercent, float toPercent);

private:
    float to_ = 0;
    float from_ = 0;
};
