/*
 * Shows the wheel screen over a dimmed background, with a close button and two buy buttons wired
 * by name. init() must succeed before create() hands the layer out, and the first onEnter() starts
 * the drop-in of the loaded layout. The buy handlers play the click sound and change no balance;
 * the close handler also removes the layer.
 */
#include "PopGoodLuckLayer.h"

#include "QZSounds.h"
#include "SoundBLL.h"
#include "engine/core/Log.h"
#include "engine/scene/Layer.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"

namespace {
const char* const kLayout = "data/ui/choujiang_ui_1.ExportJson";
const char* const kClick = QZSound::kClick;
}  // namespace

PopGoodLuckLayer* PopGoodLuckLayer::create() {
    auto* layer = new PopGoodLuckLayer();
    if (!layer->init()) {
        // The layer is not yet autoreleased here, so a failed init() has to delete it directly.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool PopGoodLuckLayer::init() {
    if (!QZPopLayer::init()) return false;
    addChild(engine::ColorLayer::create(engine::Rgba(0, 0, 0, kPopDimAlpha)));
    root_ = engine::ui::LayoutReader::load(kLayout);
    if (!root_) {
        // Without its layout there would be no close button: a dimmed screen for good.
        engine::log("PopGoodLuckLayer: no layout %s; the wheel does not open", kLayout);
        return false;
    }
    addChild(root_);
    wheel_ = root_->findByName<engine::ui::ImageView>("Image_lunpan_n");
    using engine::ui::TouchEventType;
    using engine::ui::Widget;
    // Each lookup is checked on its own, so one missing button does not stop the others from being
    // connected. The lambdas capture this and hold no reference to the layer, so they must not be
    // called after it is gone.
    if (Widget* b = root_->findByName("Button_exit_anniou"))
        b->addTouchEventListener([this](Widget* s, TouchEventType t) { closeButtonOnTouch(s, t); });
    if (Widget* b = root_->findByName("Button_goumai_1"))
        b->addTouchEventListener([this](Widget* s, TouchEventType t) { buy1ButtonOnTouch(s, t); });
    if (Widget* b = root_->findByName("Button_goumai_2"))
        b->addTouchEventListener([this](Widget* s, TouchEventType t) { buy2ButtonOnTouch(s, t); });
    return true;
}

void PopGoodLuckLayer::onEnter() {
    QZPopLayer::onEnter();
    // The base onEnter() runs on each entry, but the drop only on the first, so a layer that
    // re-enters keeps its layout in place.
    if (dropped_) return;
    dropped_ = true;
    QZPopLayer::dropIn(root_);
}

void PopGoodLuckLayer::closeButtonOnTouch(engine::ui::Widget*, engine::ui::TouchEventType type) {
    // Only a finished touch counts. Without this test the other events of the same press would
    // also play the sound and close the layer.
    if (type != engine::ui::TouchEventType::Ended) return;
    SoundBLL::getInstance()->playEffect(kClick);
    removeFromParent(true);
}

void PopGoodLuckLayer::buy1ButtonOnTouch(engine::ui::Widget*, engine::ui::TouchEventType type) {
    if (type != engine::ui::TouchEventType::Ended) return;
    SoundBLL::getInstance()->playEffect(kClick);
}

void PopGoodLuckLayer::buy2ButtonOnTouch(engine::ui::Widget*, engine::ui::TouchEventType type) {
    if (type != engine::ui::TouchEventType::Ended) return;
    SoundBLL::getInstance()->playEffect(kClick);
}
