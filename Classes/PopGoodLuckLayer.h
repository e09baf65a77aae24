#pragma once

#include "QZPopLayer.h"
#include "engine/ui/Widget.h"

namespace engine::ui {
class ImageView;
}

// The lucky wheel: a still picture of the wheel, a close button and two buttons that only
// click. It turns nothing and awards nothing, and it closes itself.
class PopGoodLuckLayer : public QZPopLayer {
public:
    static PopGoodLuckLayer* create();

    bool init() override;
    void onEnter() override;

    void closeButtonOnTouch(engine::ui::Widget* sender, engine::ui::TouchEventType type);
    void buy1ButtonOnTouch(engine::ui::Widget* sender, engine::ui::TouchEventType type);
    void buy2ButtonOnTouch(engine::ui::Widget* sender, engine::ui::TouchEventType type);

    engine::ui::Widget* getRoot() const { return root_; }
    engine::ui::ImageView* getWheel() const { return wheel_; }

protected:
    PopGoodLuckLayer() = default;

private:
    engine::ui::Widget* root_ = nullptr;
    engine::ui::ImageView* wheel_ = nullptr;
    bool dropped_ = false;
};
