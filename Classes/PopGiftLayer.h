#pragma once

#include "QZPopLayer.h"
#include "engine/ui/Widget.h"

// The gift screen: a close button and a claim button that only clicks and grants nothing.
// It closes itself.
class PopGiftLayer : public QZPopLayer {
public:
    static PopGiftLayer* create();

    bool init() override;
    void onEnter() override;

    void closeButtonOnTouch(engine::ui::Widget* sender, engine::ui::TouchEventType type);
    void giftButtonOnTouch(engine::ui::Widget* sender, engine::ui::TouchEventType type);

    engine::ui::Widget* getRoot() const { return root_; }

protected:
    PopGiftLayer() = default;

private:
    engine::ui::Widget* root_ = nullptr;
    bool dropped_ = false;
};
