/*
 * Builds the main menu and turns its button taps into actions. init() picks a battlefield, puts a
 * world with the current hero behind the buttons and binds layout widgets by name to member
 * handlers; onEnter() then starts the music and the frame updates that drive the world. Play sends
 * the battlefield's number out as a game event, while the gallery, store, wheel and gift handlers
 * add a pop-up as a child of the menu. Only the gallery reports back, and its report refreshes the
 * hero.
 */
#include "MainMenuLayer.h"

#include "GameBLL.h"
#include "GameLayer.h"
#include "GameUILayer.h"
#include "PlayRole.h"
#include "PlayRoleFactory.h"
#include "PopGiftLayer.h"
#include "PopGoodLuckLayer.h"
#include "PopMessageBoxLayer.h"
#include "PopRoleLayer.h"
#include "PopStoreLayer.h"
#include "QZEvent.h"
#include "QZGeometry.h"
#include "QZSounds.h"
#include "QZSystem.h"
#include "QZTools.h"
#include "SoundBLL.h"
#include "ToolsBLL.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"

namespace {
const char* const kLayout = "data/ui/game_paly_ui_1.ExportJson";
const char* const kMusic = QZSound::kMenuMusic;
const char* const kClick = QZSound::kClick;
const char* const kSettingNotSaved = "设置无法保存，下次启动将恢复原设置！";

using engine::ui::TouchEventType;
using engine::ui::Widget;

void click() {
    SoundBLL::getInstance()->playEffect(kClick);
}
}  // namespace

engine::Scene* MainMenuLayer::createScene() {
    engine::Scene* scene = engine::Scene::create();
    MainMenuLayer* layer = create();
    // If the layer could not be made, the caller still gets a scene, only an empty one.
    if (scene && layer) scene->addChild(layer);
    return scene;
}

MainMenuLayer* MainMenuLayer::create() {
    auto* layer = new MainMenuLayer();
    if (!layer->init()) {
        // Not yet autoreleased at this point, so a failed layer has to be deleted by hand.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

MainMenuLayer::MainMenuLayer() {
    // The game-over screen pauses the music for its life; coming back here resumes it.
    SoundBLL::getInstance()->setMusicResume();
}

MainMenuLayer::~MainMenuLayer() {
    unscheduleUpdate();
}

// Returns false only when the base layer fails. A missing world or layout leaves a reduced menu,
// so the code below checks both pointers before use.
bool MainMenuLayer::init() {
    if (!BaseLayer::init()) return false;
    // Drawn once per menu and kept, since playButtonOnTouch() must send the same number as the
    // world shown here.
    battlefieldId_ = QZTools::getRand(1, 3);
    // What "play" would otherwise read in its tap, read here instead: not in the menu's
    // first frames, which have the menu to show, and retried while a file is still
    // downloading (the browser), so nothing missing is cached for the battle.
    schedule(
        "prepare-battle",
        [this](float) {
            engine::Files& files = engine::Files::shared();
            // Both files must be there before either is read. If one is missing, the timer stays
            // scheduled and the next run tries again.
            if (!files.fileExists(files.fullPath(GameUILayer::kCountFont)) ||
                !files.fileExists(files.fullPath(ToolsModelBLL::seedName())))
                return;
            battleFont_.reset(engine::BitmapFont::load(GameUILayer::kCountFont));
            // The upgrades (on a first run also copied from the seed, a save): the first
            // battle of the process uses this table. A later one reads the file again once
            // the last battle's controller retires, as does every store visit.
            if (!GameBLL::peekInstance()) ToolsBLL::getInstance();
            // Both reads have been made, so the timer has no more work.
            unschedule("prepare-battle");
        },
        0.5f);

    world_ = GameLayer::create(battlefieldId_);
    if (world_) addChild(world_);
    // Needs world_ to be set already, because the hero is added as its child.
    showCurrentHero();

    root_ = engine::ui::LayoutReader::load(kLayout);
    if (root_) {
        addChild(root_);
        QZTools::PrintUIWidgetChildrenInfo(root_);
    } else {
        engine::log("MainMenuLayer: no layout %s; the menu shows only its battlefield", kLayout);
    }

    struct Binding {
        const char* name;
        void (MainMenuLayer::*handler)(Widget*, TouchEventType);
    };
    const Binding bindings[] = {
        {"Button_paly_anniou", &MainMenuLayer::playButtonOnTouch},
        {"Button_tuichu_1", &MainMenuLayer::playButtonOnExit},
        {"Button_juese_anniou", &MainMenuLayer::roleButtonOnTouch},
        {"Button_shangcheng_anniou", &MainMenuLayer::storeButtonOnTouch},
        {"Button_shezhi_anniou", &MainMenuLayer::setButtonOnTouch},
        {"Button_shengyin_anniou", &MainMenuLayer::soundButtonOnTouch},
        {"Button_guanyu_anniou", &MainMenuLayer::aboutButtonOnTouch},
        {"Button_paihangbang_anniou", &MainMenuLayer::orderButtonOnTouch},
        {"Button_fenxiang", &MainMenuLayer::shareButtonOnTouch},
        {"choujiang", &MainMenuLayer::goodLuckButtonOnTouch},
        {"libao", &MainMenuLayer::giftButtonOnTouch},
    };
    for (const Binding& b : bindings) {
        // A name the layout lacks is skipped, and so is every name when there is no layout; the
        // other buttons still work.
        Widget* w = root_ ? root_->findByName(b.name) : nullptr;
        if (!w) continue;
        // The listener takes its own copy of the member pointer, as the table is local to init()
        // and is gone when a touch arrives.
        auto handler = b.handler;
        w->addTouchEventListener(
            [this, handler](Widget* s, TouchEventType t) { (this->*handler)(s, t); });
    }
    soundButton_ =
        root_ ? root_->findByName<engine::ui::Button>("Button_shengyin_anniou") : nullptr;
    ENGINE_ASSERT(soundButton_ != nullptr, "the menu layout has the sound button");
    // Highlighted means muted, so a mute already in force has to show from the start.
    if (soundButton_ && SoundBLL::getInstance()->isMusicMute()) soundButton_->setHighlighted(true);
    return true;
}

void MainMenuLayer::onEnter() {
    BaseLayer::onEnter();
    SoundBLL::getInstance()->playbackground(kMusic);
    scheduleUpdate();
}

void MainMenuLayer::update(float dt) {
    // Passes the menu's own frame time on to the world.
    if (world_) world_->update(dt);
}

void MainMenuLayer::showCurrentHero() {
    if (hero_) {
        hero_->removeFromParent(true);
        // Cleared at once, because either return below would otherwise leave a pointer to a hero
        // that may have been freed.
        hero_ = nullptr;
    }
    if (!world_) return;
    hero_ = PlayRoleFactory::getCurrPlayRole();
    if (!hero_) return;
    hero_->setPosition(QZVec2Make(0.5f, 0.5f));
    world_->addChild(hero_, kHeroZOrder);
}

void MainMenuLayer::popLayerCallback(engine::Object* popup, std::int32_t) {
    // Only a node can be removed from a parent. Anything else, null included, is passed over and
    // the hero is still refreshed.
    if (auto* node = dynamic_cast<engine::Node*>(popup)) node->removeFromParent(true);
    showCurrentHero();
}

void MainMenuLayer::playButtonOnTouch(Widget*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    click();
    // The number travels boxed as an engine object, the form in which the event carries its data.
    QZSystem::getInstance()->sendEvent(QZEventGame, engine::Integer::create(battlefieldId_));
}

void MainMenuLayer::playButtonOnExit(Widget*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    exitGame();
}

void MainMenuLayer::roleButtonOnTouch(Widget*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    click();
    PopRoleLayer* gallery = PopRoleLayer::create();
    if (!gallery) return;
    // The gallery can change the current hero, so it needs a way back to popLayerCallback(), which
    // also takes the pop-up away.
    gallery->setCallback(
        [this](engine::Object* popup, std::int32_t code) { popLayerCallback(popup, code); });
    addChild(gallery, kPopZOrder);
}

void MainMenuLayer::storeButtonOnTouch(Widget*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    click();
    // No callback is set here, so closing the store does not refresh the hero.
    if (PopStoreLayer* store = PopStoreLayer::create()) addChild(store, kPopZOrder);
}

void MainMenuLayer::setButtonOnTouch(Widget*, TouchEventType type) {
    if (type == TouchEventType::Ended) click();
}

void MainMenuLayer::aboutButtonOnTouch(Widget*, TouchEventType type) {
    if (type == TouchEventType::Ended) click();
}

void MainMenuLayer::orderButtonOnTouch(Widget*, TouchEventType type) {
    if (type == TouchEventType::Ended) click();
}

void MainMenuLayer::shareButtonOnTouch(Widget*, TouchEventType type) {
    if (type == TouchEventType::Ended) click();
}

void MainMenuLayer::soundButtonOnTouch(Widget*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    click();
    SoundBLL* sound = SoundBLL::getInstance();
    // Read before the change, because the old state decides both the new mute and the highlight:
    // from unmuted, the music is muted and the button lights up.
    const bool wasMuted = sound->isMusicMute();
    const bool musicSaved = sound->setMusicMute(!wasMuted);
    // Both results are stored before they are tested, so a failed save of the music setting does
    // not keep the effects from being switched.
    const bool effectsSaved = sound->setEffectMute(!sound->isEffectMute());
    if (soundButton_) soundButton_->setHighlighted(!wasMuted);
    // One tip covers either failure; the button already shows the new state by then.
    if (!musicSaved || !effectsSaved) PopMessageBoxLayer::showTip(this, kSettingNotSaved);
}

void MainMenuLayer::goodLuckButtonOnTouch(Widget*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    click();
    // A wheel that could not be created leaves the menu as it was, with only the click heard.
    if (PopGoodLuckLayer* wheel = PopGoodLuckLayer::create()) addChild(wheel, kPopZOrder);
}

void MainMenuLayer::giftButtonOnTouch(Widget*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    click();
    if (PopGiftLayer* gift = PopGiftLayer::create()) addChild(gift, kPopZOrder);
}
