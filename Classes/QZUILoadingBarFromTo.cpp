/*
 * Drives a progress bar's percentage along a straight line over the action's duration.
 * startWithTarget sets the start value, then update places the bar for each progress value t; both
 * ignore a target that is not a progress bar.
 */
#include "QZUILoadingBarFromTo.h"

#include "engine/core/Log.h"
#include "engine/ui/ProgressBar.h"

QZUILoadingBarFromTo::QZUILoadingBarFromTo(float duration, float fromPercent, float toPercent)
    : IntervalAction(duration), to_(toPercent), from_(fromPercent) {}

QZUILoadingBarFromTo* QZUILoadingBarFromTo::create(float duration, float fromPercent,
                                                   float toPercent) {
    return engine::autoreleased(new QZUILoadingBarFromTo(duration, fromPercent, toPercent));
}

QZUILoadingBarFromTo* QZUILoadingBarFromTo::clone() const {
    // The copy takes the settings only, not the target or the progress.
    return create(getDuration(), from_, to_);
}

QZUILoadingBarFromTo* QZUILoadingBarFromTo::reverse() const {
    ENGINE_ASSERT(false, "reverse() not supported in QZUILoadingBarFromTo");
    return nullptr;
}

void QZUILoadingBarFromTo::startWithTarget(engine::Node* target) {
    // The bar shows the start value at once, before the first step.
    if (auto* bar = dynamic_cast<engine::ui::ProgressBar*>(target)) bar->setPercent(from_);
    IntervalAction::startWithTarget(target);
}

// From 100 to 0, t = 0.25 gives 100 + (0 - 100) * 0.25 = 75.
void QZUILoadingBarFromTo::update(float t) {
    if (auto* bar = dynamic_cast<engine::ui::ProgressBar*>(target_))
        bar->setPercent(from_ + (to_ - from_) * t);
}
