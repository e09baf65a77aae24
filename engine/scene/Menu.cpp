#include "engine/scene/Menu.h"

namespace engine {

Menu* Menu::create() {
    auto* m = new Menu();
    if (!m->init()) {
        delete m;
        return nullptr;
    }
    m->autorelease();
    return m;
}

Menu* Menu::create(const std::vector<ImageMenuItem*>& items) {
    Menu* m = create();
    if (m) {
        for (ImageMenuItem* item : items) {
            if (item) m->addChild(item);
        }
    }
    return m;
}

bool Menu::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0, 0));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    listener_.reset(TouchListener::create());
    listener_->setSwallowTouches(true);
    listener_->setOneFingerAtATime(true);
    listener_->onBegan = [this](const Touch& t) { return touchBegan(t); };
    listener_->onMoved = [this](const Touch& t) { touchMoved(t); };
    listener_->onEnded = [this](const Touch& t) { touchEnded(t); };
    listener_->onCancelled = [this](const Touch& t) { touchCancelled(t); };
    // The dispatcher asks it only while the menu is in the running scene.
    InputDispatcher::shared().addTouchListener(listener_.get(), this);
    return true;
}

bool Menu::shownOnScreen() const {
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

ImageMenuItem* Menu::itemAt(const Vec2& worldPoint) const {
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<ImageMenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() &&
            item->containsWorldPoint(worldPoint)) {
            return item;
        }
    }
    return nullptr;
}

bool Menu::touchBegan(const Touch& touch) {
    if (!enabled_ || !shownOnScreen()) return false;
    ImageMenuItem* item = itemAt(touch.location);
    if (!item) return false;
    selected_.reset(item);
    item->select();
    return true;
}

void Menu::touchMoved(const Touch& touch) {
    ImageMenuItem* item = itemAt(touch.location);
    if (item == selected_.get()) return;
    if (selected_) selected_->unselect();
    selected_.reset(item);
    if (item) item->select();
}

void Menu::touchEnded(const Touch& touch) {
    Retained<Menu> keep(this);  // an item's callback may remove the whole menu
    Retained<ImageMenuItem> item = selected_;
    selected_.reset();
    if (!item) return;
    item->unselect();
    // Ended off the item (or on another one it slid to): the moved handler has already
    // tracked that; only the item under the finger at the end is activated.
    if (item->getParent() == this && item->containsWorldPoint(touch.location)) item->activate();
}

void Menu::touchCancelled(const Touch&) {
    if (selected_) selected_->unselect();
    selected_.reset();
}

void Menu::onExit() {
    touchCancelled(Touch());
    Node::onExit();
}

}  // namespace engine
