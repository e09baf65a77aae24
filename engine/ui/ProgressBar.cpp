/*
 * Shows a share of a bar picture by narrowing the sprite's texture rectangle instead of scaling
 * it, so the art isn't squashed. The widget's content size holds the full picture size, and
 * getShownRect derives the visible part from it. Changes of picture, percent or direction all go
 * through relayout, which applies that part to the sprite.
 */
#include "engine/ui/ProgressBar.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

ProgressBar* ProgressBar::create() {
    return finishCreate(new ProgressBar());
}

ProgressBar* ProgressBar::create(const std::string& path, float percent) {
    ProgressBar* b = create();
    if (!b) return nullptr;
    b->loadTexture(path);
    b->setPercent(percent);
    return b;
}

void ProgressBar::loadTexture(const std::string& path) {
    bar_.reset(path.empty() ? nullptr : Sprite::create(path));
    Texture* t = bar_ ? bar_->getTexture() : nullptr;
    // The size must be set before relayout, which measures the shown part against it.
    Widget::setContentSize(t ? t->getContentSize() : Size());
    relayout();
}

void ProgressBar::setPercent(float percent) {
    // NaN falls to 0 rather than poisoning the picture rectangle.
    percent_ = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f);
    relayout();
}

void ProgressBar::setDirection(ProgressDirection d) {
    direction_ = d;
    relayout();
}

Rect ProgressBar::getShownRect() const {
    const Size full = getContentSize();
    // A 200 wide bar at 25 percent shows 50: x runs from 0 to 50 left to right, or from 150 to 200
    // right to left.
    const float w = full.width * percent_ / 100.0f;
    const float x = direction_ == ProgressDirection::LeftToRight ? 0 : full.width - w;
    return Rect(x, 0, w, full.height);
}

void ProgressBar::relayout() {
    if (!bar_) return;
    const Rect shown = getShownRect();
    bar_->setTextureRect(shown);
    bar_->setAnchorPoint(Vec2(0, 0));
    // Shifting by the cut's own x keeps the visible piece where it sits in the full picture.
    bar_->setPosition(shown.origin.x, 0);
}

void ProgressBar::draw(Renderer& renderer, const Transform2D& toWorld) {
    if (percent_ <= 0) return;
    drawPart(bar_.get(), renderer, toWorld);
}

}  // namespace engine::ui
