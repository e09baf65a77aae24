/*
 * Listens for released keys and, on a layer with one of two names, answers the back key with a
 * confirmation box. The path runs from the listener set up in init through onKeyReleased to
 * messageBoxCallback, which closes the box and may then call exitGame. The name starts empty, so
 * no box appears until setGameLayerName has been given "GameMainLayer" or "MainMapScene".
 */
#include "BaseLayer.h"

#include "PopMessageBoxLayer.h"
#include "QZPopLayer.h"
#include "QZString.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Director.h"

BaseLayer* BaseLayer::create() {
    auto* layer = new BaseLayer();
    // A layer whose init failed is deleted by hand, because it is handed to the autorelease pool
    // only on success.
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    return engine::autoreleased(layer);
}

bool BaseLayer::init() {
    if (!engine::Layer::init()) return false;
    auto* keys = engine::KeyListener::create();
    keys->onReleased = [this](int key) { onKeyReleased(key); };
    // Bound to this layer: it hears keys exactly while the layer is in the running scene.
    engine::InputDispatcher::shared().addKeyListener(keys, this);
    return true;
}

void BaseLayer::onEnter() {
    engine::Layer::onEnter();
}

void BaseLayer::setGameLayerName(const std::string& name) {
    layerName_ = name;
}

void BaseLayer::onKeyReleased(int keyCode) {
    engine::log(engine::LogLevel::Info, "Key with keycode %d pressed", keyCode);
    if (keyCode != engine::kKeyBack) return;
    if (layerName_ != "GameMainLayer" && layerName_ != "MainMapScene") return;
    auto* box = PopMessageBoxLayer::createTipLayer(
        QZString::create("提示"), QZString::create("确定退出游戏?"), QZString::create("取消"),
        QZString::create("确定"), this,
        PopMessageBoxLayer::messageBoxHandler(&BaseLayer::messageBoxCallback));
    if (box) addChild(box, kPopLayerZOrder);
}

void BaseLayer::messageBoxCallback(engine::Node* button) {
    if (!button) return;
    const int tag = button->getTag();
    // item -> menu -> background -> box
    engine::Node* box = button->getParent();
    if (box) box = box->getParent();
    // Each step up is guarded: with a shorter chain of parents box ends up null and nothing is
    // removed, yet tag 1 still ends the game.
    if (box) box = box->getParent();
    // Keep the button's tree alive until this handler is done with it.
    engine::Retained<engine::Node> keep(box);
    if (box && box->getParent()) box->removeFromParent(true);
    if (tag == 1) exitGame();
}

void BaseLayer::exitGame() {
    engine::Director::shared().end();
}
