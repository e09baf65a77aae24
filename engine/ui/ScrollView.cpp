/*
 * Scrolls a tall inner panel vertically behind a clipped view. Children added to the view are
 * moved into the inner panel, and lookups and removals are redirected there to match. One number,
 * offset_, holds the scroll position: 0 shows the top, getMaxScrollOffset the bottom, and
 * placeInner must follow each change to it. Touches move the offset directly while a finger is
 * tracked; after release, update takes over with inertia or the spring back from an end.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

// A finger must travel this far before a tap on a row turns into a drag of the list.
constexpr float kDragThreshold = 10;
// Inertia fades with this time constant; below the stop speed the list rests.
constexpr float kInertiaSeconds = 0.35f;
constexpr float kStopSpeed = 5;
// Past an end the list follows the finger at half speed, then springs back at this rate.
constexpr float kOverscrollResistance = 0.5f;
constexpr float kSpringRate = 12;

}  // namespace

ScrollView* ScrollView::create() {
    return finishCreate(new ScrollView());
}

bool ScrollView::init() {
    if (!Panel::init()) return false;
    setClippingEnabled(true);
    Panel* inner = Panel::create();
    if (!inner) return false;
    inner_.reset(inner);
    Panel::addChild(inner);
    setTouchEnabled(true);
    return true;
}

void ScrollView::onChildAdded(Node* child) {
    // The inner panel itself must stay a direct child, or it would be moved into itself.
    if (!inner_ || child == inner_.get()) return;
    // Removal may drop the last reference, so this one keeps the child alive until the inner panel
    // has it.
    Retained<Node> keep(child);
    const int z = child->getLocalZOrder();
    Panel::removeChild(child, false);
    inner_->addChild(child, z);
}

void ScrollView::setContentSize(const Size& s) {
    Panel::setContentSize(s);
    if (!inner_) return;
    const Size inner = inner_->getContentSize();
    // The inner panel never gets smaller than the view, and here it only grows;
    // setInnerContainerSize can shrink it.
    inner_->setContentSize(Size(std::max(inner.width, s.width), std::max(inner.height, s.height)));
    // A tracked finger may hold the list past an end, so clamping waits and update springs it back
    // after release.
    if (!tracking_) offset_ = std::clamp(offset_, 0.0f, getMaxScrollOffset());
    placeInner();
}

void ScrollView::setInnerContainerSize(const Size& s) {
    const Size view = getContentSize();
    inner_->setContentSize(Size(std::max(s.width, view.width), std::max(s.height, view.height)));
    if (!tracking_) offset_ = std::clamp(offset_, 0.0f, getMaxScrollOffset());
    placeInner();
}

const Size& ScrollView::getInnerContainerSize() const {
    return inner_->getContentSize();
}

float ScrollView::getMaxScrollOffset() const {
    return std::max(0.0f, inner_->getContentSize().height - getContentSize().height);
}

void ScrollView::placeInner() {
    // With y pointing up, a view of 300 and an inner height of 1000 give y = -700 at offset 0,
    // lining up the tops, and y = 0 at offset 700, lining up the bottoms.
    inner_->setPosition(0, getContentSize().height - inner_->getContentSize().height + offset_);
}

void ScrollView::jumpToTop() {
    offset_ = 0;
    velocity_ = 0;
    placeInner();
}

void ScrollView::jumpToBottom() {
    offset_ = getMaxScrollOffset();
    velocity_ = 0;
    placeInner();
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    // Added children have the inner panel as parent, so they are removed there. A request to
    // remove the inner panel itself matches neither branch and is ignored.
    if (child && child->getParent() == inner_.get()) {
        inner_->removeChild(child, cleanup);
    } else if (child != inner_.get()) {
        Panel::removeChild(child, cleanup);
    }
}

void ScrollView::removeChildByTag(int tag, bool cleanup) {
    inner_->removeChildByTag(tag, cleanup);
}

void ScrollView::removeAllChildren(bool cleanup) {
    inner_->removeAllChildren(cleanup);
}

Node* ScrollView::getChildByTag(int tag) const {
    return inner_->getChildByTag(tag);
}

Node* ScrollView::getChildByName(const std::string& name) const {
    return inner_->getChildByName(name);
}

void ScrollView::handleTouch(TouchEventType type, const Touch& touch) {
    interceptTouch(type, this, touch);
}

// Returns true only for moves that belong to a drag; until the threshold is passed the touch is
// merely watched.
bool ScrollView::interceptTouch(TouchEventType type, Widget*, const Touch& touch) {
    const Vec2 local = convertToNodeSpace(touch.location);
    switch (type) {
        case TouchEventType::Began:
            tracking_ = true;
            dragging_ = false;
            velocity_ = 0;
            moved_ = 0;
            start_ = last_ = local;
            return false;
        case TouchEventType::Moved: {
            if (!tracking_ || direction_ == ScrollDirection::None) return false;
            if (!dragging_ && std::fabs(local.y - start_.y) > kDragThreshold) {
                dragging_ = true;
                // Restarting from here keeps the list from jumping by the distance spent reaching
                // the threshold.
                last_ = local;
            }
            if (!dragging_) return false;
            float dy = local.y - last_.y;
            last_ = local;
            if (offset_ < 0 || offset_ > getMaxScrollOffset()) dy *= kOverscrollResistance;
            offset_ += dy;
            if (!bounce_) offset_ = std::clamp(offset_, 0.0f, getMaxScrollOffset());
            // Travel adds up over all moves in a frame, and update turns it into a speed.
            moved_ += dy;
            placeInner();
            return true;
        }
        case TouchEventType::Ended:
        case TouchEventType::Canceled:
            // velocity_ is left as it is, so update can carry the list on from the release speed.
            tracking_ = false;
            dragging_ = false;
            return false;
    }
    return false;
}

void ScrollView::onEnter() {
    Panel::onEnter();
    scheduleUpdate();
}

void ScrollView::onExit() {
    unscheduleUpdate();
    // A view removed in mid-drag must not return still tracking, since update would then skip both
    // inertia and spring.
    tracking_ = dragging_ = false;
    Panel::onExit();
}

void ScrollView::update(float dt) {
    if (dt <= 0) return;
    if (tracking_) {
        // The release speed is the recent finger speed; a finger that stops kills it.
        if (dragging_) velocity_ = 0.6f * (moved_ / dt) + 0.4f * velocity_;
        moved_ = 0;
        return;
    }
    const float maxOffset = getMaxScrollOffset();
    if (offset_ < 0 || offset_ > maxOffset) {
        const float target = std::clamp(offset_, 0.0f, maxOffset);
        velocity_ = 0;
        // Each step closes a share of the gap, 24 percent at 0.02 s. The cap at 1 stops a long
        // frame from overshooting the end, and the last half unit is snapped.
        offset_ += (target - offset_) * std::min(1.0f, dt * kSpringRate);
        if (std::fabs(target - offset_) < 0.5f) offset_ = target;
        placeInner();
        return;
    }
    if (velocity_ == 0) return;
    offset_ += velocity_ * dt;
    // Exponential decay makes the fade nearly independent of frame rate; a release at 1000 units a
    // second coasts roughly 350 units.
    velocity_ *= std::exp(-dt / kInertiaSeconds);
    if (std::fabs(velocity_) < kStopSpeed) velocity_ = 0;
    // With bounce on, the offset may run past the end, and the next update drops the speed and
    // starts the spring.
    if (!bounce_ && (offset_ < 0 || offset_ > maxOffset)) {
        offset_ = std::clamp(offset_, 0.0f, maxOffset);
        velocity_ = 0;
    }
    placeInner();
}

}  // namespace engine::ui
