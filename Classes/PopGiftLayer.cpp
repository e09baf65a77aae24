/*
 * Builds a dimmed pop-up from a layout file and connects its two buttons to touch handlers.
 * create() runs init(), which loads the layout and finds the buttons by name; onEnter() then drops
 * the layout in. Closing removes the layer from its parent.
 */
#include "PopGiftLayer.h"

#include "QZSounds.h"
#include "SoundBLL.h"
#include "engine/core/Log.h"
#include "engine/scene/Layer.h"
#include "engine/ui/LayoutReader.h"

namespace {
const char* const kLayout = "data/ui/libao_ui_1.ExportJson";
const char* const kClick = QZSound::kClick;
}  // namespace

PopGiftLayer* PopGiftLayer::create() {
    auto* layer = new PopGiftLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool PopGiftLayer::init() {
    if (!QZPopLayer::init()) return false;
    addChild(engine::ColorLayer::create(engine::Rgba(0, 0, 0, kPopDimAlpha)));
    root_ = engine::ui::LayoutReader::load(kLayout);
    if (!root_) {
        // Without its layout there would be no close button: a dimmed screen for good.
        engine::log("PopGiftLayer: no layout %s; the gift screen does not open", kLayout);
        // create() then deletes the half-built layer and returns null, so its callers must be
        // ready for null.
        return false;
    }
    addChild(root_);
    using engine::ui::TouchEventType;
    using engine::ui::Widget;
    // A button missing from the layout is skipped: the screen still opens, but that button gets no
    // handler.
    if (Widget* b = root_->findByName("Button_exit_anniou"))
        b->addTouchEventListener([this](Widget* s, TouchEventType t) { closeButtonOnTouch(s, t); });
    if (Widget* b = root_->findByName("Button_lijilingqu"))
        b->addTouchEventListener([this](Widget* s, TouchEventType t) { giftButtonOnTouch(s, t); });
    return true;
}

void PopGiftLayer::onEnter() {
    QZPopLayer::onEnter();
    // onEnter() can run again if the layer re-enters the scene; the flag lets the drop play only
    // once per layer.
    if (dropped_) return;
    dropped_ = true;
    QZPopLayer::dropIn(root_);
}

void PopGiftLayer::closeButtonOnTouch(engine::ui::Widget*, engine::ui::TouchEventType type) {
    if (type != engine::ui::TouchEventType::Ended) return;
    SoundBLL::getInstance()->playEffect(kClick);
    // Comes last because leaving the parent may destroy this layer, so no member may be used
    // afterwards.
    removeFromParent(true);
}

void PopGiftLayer::giftButtonOnTouch(engine::ui::Widget*, engine::ui::TouchEventType type) {
    if (type != engine::ui::TouchEventType::Ended) return;
    SoundBLL::getInstance()->playEffect(kClick);
}
