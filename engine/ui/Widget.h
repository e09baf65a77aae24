#pragma once

// engine/ui uses core, math, render, platform, input, scene.

#include <functional>
#include <string>

#include "engine/input/Input.h"
#include "engine/scene/Node.h"

namespace engine::ui {

class ScrollView;

// The tail of every create(): second-stage init, then the autorelease pool; null on failure.
template <typename T>
T* finishCreate(T* widget) {
    if (!widget->init()) {
        delete widget;
        return nullptr;
    }
    widget->autorelease();
    return widget;
}

enum class TouchEventType { Began, Moved, Ended, Canceled };

// Base of every layout widget. A touch-enabled widget claims (and swallows) touches that
// begin inside it while it, and every ancestor, is visible and part of the running scene.
// Widgets are drawn after the layer they sit on, so they are asked before it. The touch
// flag concerns this widget alone: switching it off on a layout root lets taps on empty
// parts of the layout fall through while the buttons inside still work.
class Widget : public Node {
public:
    using TouchCallback = std::function<void(Widget* sender, TouchEventType type)>;

    static Widget* create();
    bool init() override;
    ~Widget() override;

    // The kind as the layout file names it ("Button", "ImageView", ...), for debug dumps.
    virtual std::string getDescription() const { return "Widget"; }

    // First widget named `name` below this one, depth first in child order (through plain
    // nodes too); null when there is none.
    Widget* findByName(const std::string& name) const;
    // The same, null also when the widget found is not a T.
    template <typename T>
    T* findByName(const std::string& name) const {
        return dynamic_cast<T*>(findByName(name));
    }

    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    // A disabled widget shows its disabled look (where it has one) and takes no touches.
    virtual void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    // True while a claimed touch is down inside the widget.
    bool isPressed() const { return pressed_; }

    void addTouchEventListener(TouchCallback callback) { callback_ = std::move(callback); }

    // `worldPoint` (design space) falls inside the widget's own rectangle and inside every
    // clipping ancestor.
    bool hitTest(const Vec2& worldPoint) const;
    // Visible, and so is every ancestor.
    bool isVisibleInTree() const;

    const Vec2& getTouchBeganPosition() const { return touchBegan_; }
    const Vec2& getTouchMovePosition() const { return touchMoved_; }
    const Vec2& getTouchEndPosition() const { return touchEnded_; }

    // Clipping containers keep touches outside their window from reaching their content.
    virtual bool clipsChildren() const { return false; }
    // The widget's rectangle in design space.
    Rect getWorldRect() const;

protected:
    Widget() = default;

    // Looks follow the pressed state (buttons).
    virtual void onPressStateChanged() {}
    // Hooks for kinds that act on touches themselves (the scroll view drags).
    virtual void handleTouch(TouchEventType, const Touch&) {}

    // Draws an internal picture or label that is not a child: it takes the widget's
    // displayed colour and opacity and its own transform within the widget.
    void drawPart(Node* part, Renderer& renderer, const Transform2D& toWorld) const;

private:
    bool onTouchBegan(const Touch& touch);
    void onTouchMoved(const Touch& touch);
    void onTouchEnded(const Touch& touch, bool cancelled);
    void setPressed(bool on);
    void report(TouchEventType type);
    ScrollView* scrollOwner() const;

    bool touchEnabled_ = false;
    bool enabled_ = true;
    bool pressed_ = false;
    // The enclosing scroll view took this touch over as a drag.
    bool stolen_ = false;
    Retained<TouchListener> listener_;
    // The enclosing scroll view (kept alive for the rest of the touch).
    Retained<Widget> scrollParent_;
    TouchCallback callback_;
    Vec2 touchBegan_, touchMoved_, touchEnded_;
};

}  // namespace engine::ui
