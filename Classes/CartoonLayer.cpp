/*
 * Plays a comic page by page and then sends the event for the main menu. Loading the layout in
 * init fills pages_, onEnter starts the music and the first page, and from there playCartoon calls
 * itself through a timed action that a tap can get ahead of. pageIndex_ holds the next page to
 * show, not the current one. The last page and the skip button both end in leave, where left_ lets
 * the event go out only once.
 */
#include "CartoonLayer.h"

#include <string>

#include "QZEvent.h"
#include "QZSounds.h"
#include "QZSystem.h"
#include "SoundBLL.h"
#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"

namespace {
const char* const kLayout = "data/ui/emomanhua_1.ExportJson";
const char* const kMusic = QZSound::kMenuMusic;
const char* const kClick = QZSound::kClick;
}  // namespace

engine::Scene* CartoonLayer::createScene() {
    engine::Scene* scene = engine::Scene::create();
    CartoonLayer* layer = create();
    if (scene && layer) scene->addChild(layer);
    return scene;
}

CartoonLayer* CartoonLayer::create() {
    auto* layer = new CartoonLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool CartoonLayer::init() {
    if (!engine::Layer::init()) return false;

    engine::TouchListener* listener = engine::TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onBegan = [this](const engine::Touch& t) { return onTouchBegan(t); };
    listener->onMoved = [this](const engine::Touch& t) { onTouchMoved(t); };
    listener->onEnded = [this](const engine::Touch& t) { onTouchEnded(t); };
    engine::InputDispatcher::shared().addTouchListener(listener, this);

    // If the layout can't be loaded, init still succeeds with no pages, and the first playCartoon
    // leaves for the menu at once.
    root_ = engine::ui::LayoutReader::load(kLayout);
    if (root_) {
        // Taps on the pictures must reach the layer's own listener.
        root_->setTouchEnabled(false);
        addChild(root_);
        if (auto* skip = root_->findByName("Button_tiaoguo"))
            skip->addTouchEventListener(
                [this](engine::ui::Widget* s, engine::ui::TouchEventType t) {
                    passButtonOnTouch(s, t);
                });
        for (int n = 1; n <= kPageCount; ++n) {
            auto* page =
                root_->findByName<engine::ui::ImageView>("Image_manhua" + std::to_string(n));
            // A page that isn't found is skipped and the later ones move up: without
            // Image_manhua3, Image_manhua4 takes slot 2 and the comic runs through five pages.
            if (page) pages_.emplace_back(page);
        }
    }
    if (pages_.size() < static_cast<std::size_t>(kPageCount))
        engine::log("CartoonLayer: %s holds %zu of the %d comic pages; the comic ends early",
                    kLayout, pages_.size(), kPageCount);
    return true;
}

void CartoonLayer::onEnter() {
    engine::Layer::onEnter();
    SoundBLL::getInstance()->playbackground(kMusic);
    // pageIndex_ is not reset here, so entering the scene again would go on to the next page and
    // not back to the first.
    playCartoon();
}

void CartoonLayer::playCartoon() {
    // A layout with fewer pages than six ends after its last one instead of reading past it.
    if (pageIndex_ > kPageCount - 1 || static_cast<std::size_t>(pageIndex_) >= pages_.size()) {
        // The last page's timer is not stopped on this path. After a tap it may still call in
        // here, and left_ turns that call into nothing.
        leave();
        return;
    }
    // Cancels the wait of the page before. Without this, a tap 0.5 s into page 1 would leave its
    // timer running, and 1.5 s later that timer would cut page 2 short.
    if (pageIndex_ > 0) pages_[static_cast<std::size_t>(pageIndex_ - 1)]->stopAllActions();
    pages_[static_cast<std::size_t>(pageIndex_)]->runAction(
        engine::Sequence::create({engine::Show::create(), engine::Delay::create(kPageSeconds),
                                  engine::Call::create([this] { playCartoon(); })}));
    // Moves on only after the page has been started: the first call shows slot 0 and leaves 1, the
    // sixth shows slot 5 and leaves 6, and the seventh leaves the comic.
    ++pageIndex_;
}

void CartoonLayer::leave() {
    // One switch is enough: a tap landing in the frame the switch waits for is not another.
    if (left_) return;
    left_ = true;
    QZSystem::getInstance()->sendEvent(QZEventMainMenu, nullptr);
}

void CartoonLayer::passButtonOnTouch(engine::ui::Widget*, engine::ui::TouchEventType type) {
    if (type != engine::ui::TouchEventType::Ended) return;
    SoundBLL::getInstance()->playEffect(kClick);
    leave();
}

bool CartoonLayer::onTouchBegan(const engine::Touch&) {
    engine::log("CartoonLayer::onTouchBegan");
    // The page turns as the finger goes down; moving and lifting it are only logged.
    playCartoon();
    return true;
}

void CartoonLayer::onTouchMoved(const engine::Touch&) {
    engine::log("CartoonLayer::onTouchMoved");
}

void CartoonLayer::onTouchEnded(const engine::Touch&) {
    engine::log("CartoonLayer::onTouchEnded");
}
