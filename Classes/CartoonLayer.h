#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"

namespace engine {
class Scene;
namespace ui {
class ImageView;
}
}  // namespace engine

// The six-page comic shown at every start: a page every two seconds, a tap shows the next
// at once, the skip button goes straight to the main menu, and after the last page so does
// the comic. No back key here.
class CartoonLayer : public engine::Layer {
public:
    static constexpr int kPageCount = 6;
    static constexpr float kPageSeconds = 2.0f;

    static engine::Scene* createScene();
    static CartoonLayer* create();

    bool init() override;
    void onEnter() override;

    // Shows the next page (restarting its two-second wait) or, once every page has been
    // started, leaves for the main menu.
    void playCartoon();
    void passButtonOnTouch(engine::ui::Widget* sender, engine::ui::TouchEventType type);

    bool onTouchBegan(const engine::Touch& touch);
    void onTouchMoved(const engine::Touch& touch);
    void onTouchEnded(const engine::Touch& touch);

    engine::ui::Widget* getRoot() const { return root_; }
    std::size_t getPageCount() const { return pages_.size(); }
    engine::ui::ImageView* getPage(std::size_t i) const {
        return i < pages_.size() ? pages_[i].get() : nullptr;
    }
    int getPageIndex() const { return pageIndex_; }

protected:
    CartoonLayer() = default;

private:
    void leave();

    engine::ui::Widget* root_ = nullptr;  // child of the layer
    std::vector<engine::Retained<engine::ui::ImageView>> pages_;
    int pageIndex_ = 0;
    bool left_ = false;
};
