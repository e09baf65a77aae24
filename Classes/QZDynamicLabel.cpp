#include "QZDynamicLabel.h"

#include <cstdint>
#include <cstdio>

#include "engine/scene/BitmapTextLabel.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/AtlasText.h"
#include "engine/ui/BitmapText.h"
#include "engine/ui/Text.h"

QZDynamicLabel::QZDynamicLabel(float duration, std::int32_t from, std::int32_t to)
    : IntervalAction(duration), start_(from), end_(to) {}

QZDynamicLabel* QZDynamicLabel::create(float duration, std::int32_t from, std::int32_t to) {
    return engine::autoreleased(new QZDynamicLabel(duration, from, to));
}

QZDynamicLabel* QZDynamicLabel::clone() const {
    return create(getDuration(), start_, end_);
}

QZDynamicLabel* QZDynamicLabel::reverse() const {
    return create(getDuration(), end_, start_);
}

void QZDynamicLabel::startWithTarget(engine::Node* target) {
    IntervalAction::startWithTarget(target);
}

void QZDynamicLabel::update(float t) {
    if (!target_) return;
    // The span is taken in float and truncated toward zero, so intermediate values never
    // pass the end; t is exactly 1 on the last step, which lands on the end value itself.
    float span = static_cast<float>(end_ - static_cast<std::int64_t>(start_)) * t;
    std::int64_t value = static_cast<std::int64_t>(start_) + static_cast<std::int64_t>(span);
    // Spans beyond float's exact integers could round a step past the end.
    std::int64_t lo = start_ < end_ ? start_ : end_, hi = start_ < end_ ? end_ : start_;
    if (value < lo) value = lo;
    if (value > hi) value = hi;
    if (t >= 1.0f) value = end_;
    char text[24];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    if (auto* label = dynamic_cast<engine::TextLabel*>(target_)) {
        label->setString(text);
    } else if (auto* bitmapLabel = dynamic_cast<engine::BitmapTextLabel*>(target_)) {
        bitmapLabel->setString(text);
    } else if (auto* uiText = dynamic_cast<engine::ui::Text*>(target_)) {
        uiText->setString(text);
    } else if (auto* bitmapText = dynamic_cast<engine::ui::BitmapText*>(target_)) {
        bitmapText->setString(text);
    } else if (auto* atlasText = dynamic_cast<engine::ui::AtlasText*>(target_)) {
        atlasText->setString(text);
    }
}
