#include "GameUILayer.h"

#include <cstdio>

#include "PopLoseLayer.h"
#include "QZEvent.h"
#include "QZGeometry.h"
#include "QZNotifications.h"
#include "QZSystem.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureData.h"
#include "engine/input/Input.h"
#include "engine/scene/BitmapTextLabel.h"
#include "engine/scene/Notifications.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Streak.h"
#include "engine/ui/BitmapText.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ProgressBar.h"

namespace {
constexpr int kTopZOrder = 10000000;

std::string number(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    return text;
}
}  // namespace

GameUILayer* GameUILayer::create() {
    auto* layer = new GameUILayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    return engine::autoreleased(layer);
}

bool GameUILayer::init() {
    if (!engine::Layer::init()) return false;

    root_ = engine::ui::LayoutReader::load("data/ui/zhandou_ui_1.ExportJson");
    if (root_) {
        // Taps on the layout fall through to the HUD's own listener.
        root_->setTouchEnabled(false);
        addChild(root_);
        rageAvatar_ = root_->findByName<engine::ui::ImageView>("Image_nuqi_touxiang");
        bossBar_ = root_->findByName<engine::ui::ProgressBar>("ProgressBar_nuqi_jindutiao");
        lifeLabel_ = root_->findByName<engine::ui::BitmapText>("BitmapLabel_shengming_shuzi");
        if (bossBar_) bossBar_->setPercent(0);
        if (lifeLabel_) lifeLabel_->setString("1");
    }

    startPicture_ = engine::Sprite::create("data/imgs/dianjichufa.png");
    startPicture_->setPosition(QZVec2Make(0.5f, 0.5f));
    addChild(startPicture_, kTopZOrder);

    auto* touches = engine::TouchListener::create();
    touches->setSwallowTouches(true);
    touches->onBegan = [this](const engine::Touch& t) { return onTouchBegan(t); };
    touches->onMoved = [this](const engine::Touch& t) { onTouchMoved(t); };
    touches->onEnded = [this](const engine::Touch& t) { onTouchEnded(t); };
    engine::InputDispatcher::shared().addTouchListener(touches, this);

    hitPicture_ = engine::Sprite::create("data/imgs/jishu_1.png");
    hitPicture_->setPosition(QZVec2Make(0.48f, 0.88f));
    addChild(hitPicture_);
    hitPicture_->setVisible(false);

    hitLabel_ = engine::BitmapTextLabel::create("0", "data/font/jifentongji.fnt",
                                                engine::TextHAlign::Left, 0, engine::Vec2());
    if (hitLabel_) {
        hitLabel_->setPosition(QZVec2RateMake(hitPicture_, 0.5f, 0.5f));
        hitPicture_->addChild(hitLabel_);
    }

    streak_ =
        engine::Streak::create(0.5f, 3, 20, engine::Rgb(255, 255, 255), "data/imgs/daohen2.png");
    if (streak_) addChild(streak_);
    return true;
}

bool GameUILayer::onTouchBegan(const engine::Touch& touch) {
    if (streakShow_ && streak_) {
        // A new stroke starts where the finger lands, not where the last one ended.
        streak_->setPosition(touch.location);
        streak_->reset();
    }
    if (started_) {
        postNotification(QZNotifications::kPlayerInput, this);
    } else {
        startGame();
    }
    return true;
}

void GameUILayer::onTouchMoved(const engine::Touch& touch) {
    if (streakShow_ && streak_) streak_->setPosition(touch.location);
}

void GameUILayer::onTouchEnded(const engine::Touch&) {}

void GameUILayer::startGame() {
    started_ = true;
    if (startPicture_) startPicture_->setVisible(false);
    postNotification(QZNotifications::kStartGame, this);
    postNotification(QZNotifications::kPlayerInput, this);
}

void GameUILayer::postNotification(const std::string& name, engine::Object* object) {
    engine::Notifications::shared().post(name, object);
}

void GameUILayer::setLifeNumber(int lives) {
    if (lifeLabel_) lifeLabel_->setString(number(lives));
}

void GameUILayer::setLoadingPercent(float percent) {
    if (bossBar_) bossBar_->setPercent(percent);
}

void GameUILayer::showHitNum(bool show, int count) {
    if (hitPicture_) hitPicture_->setVisible(show);
    if (hitLabel_) hitLabel_->setString(number(count));
}

void GameUILayer::showTouchScreen(bool show) {
    if (getChildByTag(kTouchScreenTag)) removeChildByTag(kTouchScreenTag, true);
    if (!show) return;
    // While transformed every touch is a kill hit: the streak shows the strokes.
    setStreakShow(true);
    engine::ArmatureDataCache::shared().addFile("data/guge/yanwu.ExportJson");
    auto* hint = engine::Armature::create("yanwu");
    if (!hint) return;
    hint->getAnimation()->play("dianjipingmu");
    hint->setPosition(QZVec2Make(0.5f, 0.15f));
    hint->setTag(kTouchScreenTag);
    addChild(hint);
}

void GameUILayer::setStreakShow(bool show) {
    streakShow_ = show;
    // The trail fades on its own; forgetting it at the end keeps a stale stroke from
    // joining the next transformation's first one.
    if (!show && streak_) streak_->reset();
}

void GameUILayer::popLayerCallback(engine::Object* popup, int code) {
    engine::Retained<engine::Object> keep(popup);
    switch (code) {
        case PopLoseLayer::kCodeBack:
            QZSystem::getInstance()->sendEvent(QZEventMainMenu, nullptr);
            break;
        case PopLoseLayer::kCodeContinue:
            QZSystem::getInstance()->sendEvent(QZEventGame, nullptr);
            break;
        case PopLoseLayer::kCodeRelive:
            postNotification(QZNotifications::kRelive, this);
            break;
        default:
            break;
    }
    if (auto* node = dynamic_cast<engine::Node*>(popup)) {
        if (node->getParent()) node->removeFromParent(true);
    }
}
