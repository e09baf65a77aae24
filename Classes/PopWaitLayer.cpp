/*
 * Puts a dimmed overlay on a parent node and takes it off again, finding it by its tag so that
 * callers need not keep a pointer.
 */
#include "PopWaitLayer.h"

#include "engine/scene/Layer.h"

PopWaitLayer* PopWaitLayer::create() {
    PopWaitLayer* layer = new PopWaitLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    return engine::autoreleased(layer);
}

bool PopWaitLayer::init() {
    if (!QZPopLayer::init()) return false;
    addChild(engine::ColorLayer::create(engine::Rgba(0, 0, 0, kPopDimAlpha)));
    return true;
}

void PopWaitLayer::addWaitLayer(engine::Node* parent) {
    if (!parent) return;
    if (PopWaitLayer* overlay = create()) parent->addChild(overlay, kPopLayerZOrder, kTag);
}

// Takes off one overlay at most; with none there, nothing happens.
void PopWaitLayer::removeWaitLayer(engine::Node* parent) {
    if (!parent) return;
    if (engine::Node* overlay = parent->getChildByTag(kTag)) parent->removeChild(overlay, true);
}
