/*
 * Gives pop-ups their touch blocking, a count of those in the running scene and the drop-in move.
 * init hooks a swallowing listener to onTouchBegan, onEnter and onExit keep the shared count, and
 * dropIn works on the node passed to it, using no layer state.
 */
#include "QZPopLayer.h"

#include "engine/actions/Actions.h"
#include "engine/input/Input.h"

QZPopLayer* QZPopLayer::create() {
    QZPopLayer* layer = new QZPopLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    return engine::autoreleased(layer);
}

bool QZPopLayer::init() {
    if (!Layer::init()) return false;
    engine::TouchListener* listener = engine::TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onBegan = [this](const engine::Touch& touch) { return onTouchBegan(touch); };
    engine::InputDispatcher::shared().addTouchListener(listener, this);
    listener_.reset(listener);
    swallowTouch_ = true;
    return true;
}

int QZPopLayer::running_ = 0;

// Compares the running flag before and after the base call, so a repeated enter is not counted
// twice.
void QZPopLayer::onEnter() {
    const bool was = isRunning();
    Layer::onEnter();
    if (!was && isRunning()) ++running_;
}

void QZPopLayer::onExit() {
    const bool was = isRunning();
    Layer::onExit();
    if (was && !isRunning()) --running_;
}

bool QZPopLayer::onTouchBegan(const engine::Touch&) {
    return swallowTouch_;
}

void QZPopLayer::dropIn(engine::Node* node, std::function<void()> arrived) {
    if (!node) return;
    // The resting place is read before the node is lifted: a node placed at y 100 starts at 420
    // and ends at 100.
    engine::Vec2 place = node->getPosition();
    node->setPosition(place + engine::Vec2(0, kPopDropHeight));
    auto* move = engine::EaseElasticOut::create(engine::MoveTo::create(kPopDropSeconds, place));
    if (arrived) {
        node->runAction(engine::Sequence::create({move, engine::Call::create(std::move(arrived))}));
    } else {
        node->runAction(move);
    }
}
