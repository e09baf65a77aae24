#pragma once

#include <string>

#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

enum class ProgressDirection { LeftToRight, RightToLeft };

// A bar picture shown in part: the share `percent` of its width, cut from the left
// (LeftToRight) or the right (RightToLeft) edge. The widget keeps the full picture's size.
class ProgressBar : public Widget {
public:
    static ProgressBar* create();
    static ProgressBar* create(const std::string& path, float percent = 100);
    std::string getDescription() const override { return "ProgressBar"; }

    void loadTexture(const std::string& path);
    // Clamped to 0..100.
    void setPercent(float percent);
    float getPercent() const { return percent_; }
    void setDirection(ProgressDirection d);
    ProgressDirection getDirection() const { return direction_; }
    // The part of the picture drawn now, in picture pixels (origin top-left).
    Rect getShownRect() const;

    void draw(Renderer& renderer, const Transform2D& toWorld) override;

protected:
    ProgressBar() = default;

private:
    void relayout();

    Retained<Sprite> bar_;
    float percent_ = 100;
    ProgressDirection direction_ = ProgressDirection::LeftToRight;
};

}  // namespace engine::ui
