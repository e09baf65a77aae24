#pragma once

#include <string>

#include "engine/ui/Panel.h"

namespace engine::ui {

enum class ScrollDirection { None, Vertical };

// A clipped window onto a taller inner container that the finger drags up and down, with
// inertia after release and a spring back past either end. Children added to the scroll
// view go into the inner container (positions from its bottom-left corner, so the top of
// the content is at the inner height); the removal and lookup calls below reach them there.
class ScrollView : public Panel {
public:
    static ScrollView* create();
    bool init() override;
    std::string getDescription() const override { return "ScrollView"; }

    Panel* getInnerContainer() const { return inner_.get(); }
    // Never smaller than the view; the distance scrolled from the top is kept (clamped).
    void setInnerContainerSize(const Size& s);
    const Size& getInnerContainerSize() const;
    // The view's size.
    void setContentSize(const Size& s) override;

    void jumpToTop();
    void jumpToBottom();
    // How far the content is scrolled down from its top, 0 at the top.
    float getScrollOffset() const { return offset_; }
    float getMaxScrollOffset() const;

    void setDirection(ScrollDirection d) { direction_ = d; }
    ScrollDirection getDirection() const { return direction_; }
    void setBounceEnabled(bool on) { bounce_ = on; }
    bool isBounceEnabled() const { return bounce_; }
    bool isDragging() const { return dragging_; }
    float getScrollVelocity() const { return velocity_; }

    // These act on the inner container, where the content lives.
    void removeChild(Node* child, bool cleanup = true) override;
    void removeChildByTag(int tag, bool cleanup = true) override;
    void removeAllChildren(bool cleanup = true) override;
    Node* getChildByTag(int tag) const override;
    Node* getChildByName(const std::string& name) const override;

    // Touches on widgets inside the list pass through here so a drag that starts on a
    // button scrolls the list; returns true once the touch has become a drag.
    bool interceptTouch(TouchEventType type, Widget* sender, const Touch& touch);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

protected:
    ScrollView() = default;
    void onChildAdded(Node* child) override;
    void handleTouch(TouchEventType type, const Touch& touch) override;

private:
    void placeInner();

    // A child; also held here so a stray Node-level removeAllChildren cannot free it.
    Retained<Panel> inner_;
    float offset_ = 0;
    float velocity_ = 0;  // points per second, positive scrolls towards the bottom
    float moved_ = 0;     // finger travel since the last update
    Vec2 start_, last_;
    bool tracking_ = false;
    bool dragging_ = false;
    bool bounce_ = true;
    ScrollDirection direction_ = ScrollDirection::Vertical;
};

}  // namespace engine::ui
