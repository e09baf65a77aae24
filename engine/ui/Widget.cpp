/*
 * Turns raw touches into press state, hook calls and callback events, and draws parts that are not
 * children. While touch is enabled, a listener feeds the began, moved and ended handlers. Each
 * unstolen phase goes to handleTouch, then to the callback, then to the nearest enclosing
 * ScrollView. Once that view reports a drag, the widget gets one Canceled and later phases reach
 * the view alone.
 */
#include "engine/ui/Widget.h"

#include "engine/ui/ScrollView.h"

namespace engine::ui {

namespace {

// A child is tested before its own subtree, and that subtree before the next sibling. A plain node
// with the right name is not returned, but the search still goes on below it.
Widget* searchBelow(const Node* node, const std::string& name) {
    for (Node* child : node->getChildren()) {
        if (child->getName() == name)
            if (auto* w = dynamic_cast<Widget*>(child)) return w;
        if (Widget* found = searchBelow(child, name)) return found;
    }
    return nullptr;
}

}  // namespace

Widget* Widget::create() {
    return finishCreate(new Widget());
}

bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Fading a panel fades what is on it.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

Widget::~Widget() {
    // The listener's callbacks hold a raw this, so it must leave the dispatcher before the widget
    // is gone.
    if (listener_) InputDispatcher::shared().removeTouchListener(listener_.get());
}

Widget* Widget::findByName(const std::string& name) const {
    return searchBelow(this, name);
}

void Widget::setTouchEnabled(bool on) {
    // Without this, a second enable would replace listener_ while the first was still registered.
    if (on == touchEnabled_) return;
    touchEnabled_ = on;
    if (on) {
        listener_.reset(TouchListener::create());
        listener_->setSwallowTouches(true);
        listener_->setOneFingerAtATime(true);
        listener_->onBegan = [this](const Touch& t) { return onTouchBegan(t); };
        listener_->onMoved = [this](const Touch& t) { onTouchMoved(t); };
        listener_->onEnded = [this](const Touch& t) { onTouchEnded(t, false); };
        listener_->onCancelled = [this](const Touch& t) { onTouchEnded(t, true); };
        InputDispatcher::shared().addTouchListener(listener_.get(), this);
    } else {
        InputDispatcher::shared().removeTouchListener(listener_.get());
        listener_.reset();
        scrollParent_.reset();
        setPressed(false);
    }
}

void Widget::setEnabled(bool on) {
    enabled_ = on;
    if (!on) setPressed(false);
}

bool Widget::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

Rect Widget::getWorldRect() const {
    return getNodeToWorldTransform().applyToRect(Rect(Vec2(), getContentSize()));
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    // The widget's own bounds are tested in its local space, clipping ancestors in design space. A
    // button scrolled out of its list's window still contains the point in its own rectangle, but
    // the window does not, so the hit fails.
    const Vec2 local = convertToNodeSpace(worldPoint);
    if (!Rect(Vec2(), getContentSize()).containsPoint(local)) return false;
    for (const Node* n = getParent(); n; n = n->getParent()) {
        auto* w = dynamic_cast<const Widget*>(n);
        if (w && w->clipsChildren() && !w->getWorldRect().containsPoint(worldPoint)) return false;
    }
    return true;
}

void Widget::setPressed(bool on) {
    if (pressed_ == on) return;
    pressed_ = on;
    onPressStateChanged();
}

void Widget::report(TouchEventType type) {
    if (callback_) {
        // The handler may replace itself or drop the whole tree this widget is in.
        TouchCallback call = callback_;
        call(this, type);
    }
}

ScrollView* Widget::scrollOwner() const {
    // The cast holds because onTouchBegan stores only a ScrollView here; with no owner it yields
    // null.
    return static_cast<ScrollView*>(scrollParent_.get());
}

bool Widget::onTouchBegan(const Touch& touch) {
    if (!touchEnabled_ || !enabled_ || !isRunning() || !isVisibleInTree()) return false;
    if (!hitTest(touch.location)) return false;
    // A callback may release the last other reference to this widget; the local hold keeps its
    // members valid until the handler returns.
    Retained<Widget> keep(this);
    stolen_ = false;
    touchBegan_ = touchMoved_ = touch.location;
    scrollParent_.reset();
    for (Node* n = getParent(); n; n = n->getParent()) {
        if (auto* sv = dynamic_cast<ScrollView*>(n)) {
            scrollParent_.reset(sv);
            // The innermost scroll view wins when several are nested.
            break;
        }
    }
    setPressed(true);
    handleTouch(TouchEventType::Began, touch);
    report(TouchEventType::Began);
    // Tested again because a callback that switches touch off clears scrollParent_.
    if (scrollParent_) scrollOwner()->interceptTouch(TouchEventType::Began, this, touch);
    return true;
}

void Widget::onTouchMoved(const Touch& touch) {
    Retained<Widget> keep(this);
    touchMoved_ = touch.location;
    if (stolen_) {
        if (scrollParent_) scrollOwner()->interceptTouch(TouchEventType::Moved, this, touch);
        return;
    }
    // Sliding off the widget releases the pressed look, and sliding back on restores it.
    setPressed(hitTest(touch.location));
    handleTouch(TouchEventType::Moved, touch);
    report(TouchEventType::Moved);
    if (scrollParent_ && scrollOwner()->interceptTouch(TouchEventType::Moved, this, touch)) {
        // The list is being dragged: this touch is no longer a tap on us.
        stolen_ = true;
        setPressed(false);
        report(TouchEventType::Canceled);
    }
}

void Widget::onTouchEnded(const Touch& touch, bool cancelled) {
    Retained<Widget> keep(this);
    touchEnded_ = touch.location;
    // Keeps the scroll view alive after scrollParent_ is cleared and while the callback runs,
    // since it is still called at the end.
    Retained<Widget> scrollHold(scrollParent_.get());
    ScrollView* scroll = scrollOwner();
    scrollParent_.reset();
    const TouchEventType phase = cancelled ? TouchEventType::Canceled : TouchEventType::Ended;
    if (!stolen_) {
        // A press counts only where it is let go: released outside, it is a cancel.
        const bool inside = !cancelled && hitTest(touch.location);
        setPressed(false);
        handleTouch(inside ? TouchEventType::Ended : TouchEventType::Canceled, touch);
        report(inside ? TouchEventType::Ended : TouchEventType::Canceled);
    }
    stolen_ = false;
    // The view gets the finger's real phase: a release outside the widget is Canceled for the
    // widget but Ended for the list.
    if (scroll) scroll->interceptTouch(phase, this, touch);
}

void Widget::drawPart(Node* part, Renderer& renderer, const Transform2D& toWorld) const {
    if (!part || !part->isVisible()) return;
    const Rgb own = part->getColor();
    const Rgb tint = getDisplayedColor();
    const std::uint8_t opacity = part->getOpacity();
    // Parts are not children, so they take the widget's displayed values for this draw.
    part->setColor(Rgb(static_cast<std::uint8_t>(own.r * tint.r / 255),
                       static_cast<std::uint8_t>(own.g * tint.g / 255),
                       static_cast<std::uint8_t>(own.b * tint.b / 255)));
    // Scaled by 255, so part opacity 255 under displayed opacity 128 draws at 128.
    part->setOpacity(static_cast<std::uint8_t>(opacity * getDisplayedOpacity() / 255));
    part->draw(renderer, part->getNodeToParentTransform().then(toWorld));
    // Without restoring, the tint would build up: the next draw would turn that 128 into 64.
    part->setColor(own);
    part->setOpacity(opacity);
}

}  // namespace engine::ui
