#include "GameUILayer.h"

#include <cstdio>

#include "PopLoseLayer.h"
#include "QZEvent.h"
#include "QZGeometry.h"
#include "QZNotifications.h"
#include "QZSystem.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureData.h"
#include "engine/input/Input.h"
#include "engine/scene/BitmapTextLabel.h"
#include "engine/scene/Burst.h"
#include "engine/scene/Notifications.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Streak.h"
#include "engine/ui/BitmapText.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ProgressBar.h"

namespace {
constexpr int kTopZOrder = 10000000;
// Feedback sits under the tap-to-start picture and any pop-up.
constexpr int kFeedbackZOrder = 1000;
constexpr int kPulseTag = 7301;
// Where the lives icon sits in the layout (Image_shengming_tubiao), the coin counter clear
// of the hit counter and the health bar.
const engine::Vec2 kLivesIcon(44, 810);
const engine::Vec2 kCoinCounter(548, 846);

// A quick pop to `scale` and back, restarted when it comes again before it is over.
void pulse(engine::Node* node, float scale, float base = 1.0f) {
    if (!node) return;
    node->stopActionByTag(kPulseTag);
    node->setScale(base);
    auto* pop = engine::Sequence::create({
        engine::ScaleTo::create(0.06f, base * scale),
        engine::EaseSineOut::create(engine::ScaleTo::create(0.14f, base)),
    });
    pop->setTag(kPulseTag);
    node->runAction(pop);
}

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

    hitLabel_ = engine::BitmapTextLabel::create("0", kCountFont, engine::TextHAlign::Left, 0,
                                                engine::Vec2());
    if (hitLabel_) {
        hitLabel_->setPosition(QZVec2RateMake(hitPicture_, 0.5f, 0.5f));
        hitPicture_->addChild(hitLabel_);
    }

    hurt_ = engine::Sprite::create("data/imgs/fx_vignette.png");
    if (hurt_ && hurt_->getTexture()) {
        hurt_->setPosition(QZVec2Make(0.5f, 0.5f));
        hurt_->setScale(640.0f / float(hurt_->getTexture()->getWidth()),
                        960.0f / float(hurt_->getTexture()->getHeight()));
        hurt_->setVisible(false);
        addChild(hurt_, kFeedbackZOrder);
    }

    coinCounter_ = engine::Node::create();
    coinCounter_->setPosition(kCoinCounter);
    coinCounter_->setCascadeOpacityEnabled(true);
    addChild(coinCounter_, kFeedbackZOrder);
    auto* coinIcon = engine::Sprite::create("data/imgs/qian.png");
    coinIcon->setScale(0.7f);
    coinCounter_->addChild(coinIcon);
    coinLabel_ = engine::BitmapTextLabel::create("0", kCountFont, engine::TextHAlign::Left, 0,
                                                 engine::Vec2());
    if (coinLabel_) {
        coinLabel_->setAnchorPoint(engine::Vec2(0, 0.5f));
        coinLabel_->setPosition(engine::Vec2(24, 0));
        coinLabel_->setScale(0.6f);
        coinCounter_->addChild(coinLabel_);
    }
    // Nothing to count before the first coin.
    coinCounter_->setVisible(false);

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
    // A change the player should see; the first number of the battle is not one.
    if (shownLives_ >= 0 && lives != shownLives_) pulse(lifeLabel_, 1.3f);
    shownLives_ = lives;
}

void GameUILayer::showHurt() {
    if (!hurt_) return;
    hurt_->stopAllActions();
    hurt_->setVisible(true);
    hurt_->setOpacity(255);
    hurt_->runAction(
        engine::Sequence::create({engine::FadeOut::create(0.2f), engine::Hide::create()}));
}

void GameUILayer::flyHeart(const engine::Vec2& worldPoint) {
    auto* heart = engine::Sprite::create("data/imgs/shengming.png");
    heart->setPosition(worldPoint);
    addChild(heart, kFeedbackZOrder);
    heart->runAction(engine::Sequence::create({
        engine::Spawn::create(
            {engine::EaseSineIn::create(engine::MoveTo::create(0.45f, kLivesIcon)),
             engine::ScaleTo::create(0.45f, 0.6f)}),
        engine::Call::create([this] { pulse(lifeLabel_, 1.3f); }),
        engine::RemoveSelf::create(),
    }));
}

void GameUILayer::setCoinCount(int coins) {
    if (!coinCounter_ || coins == shownCoins_) return;
    shownCoins_ = coins;
    coinCounter_->setVisible(coins > 0);
    if (coinLabel_) coinLabel_->setString(number(coins));
    pulse(coinCounter_, 1.25f);
}

void GameUILayer::showWorth(const engine::Vec2& worldPoint, int coins) {
    if (coins <= 0) return;
    auto* worth = engine::BitmapTextLabel::create("+" + number(coins), kCountFont,
                                                  engine::TextHAlign::Left, 0, engine::Vec2());
    if (!worth) return;
    worth->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    worth->setPosition(worldPoint);
    worth->setScale(0.2f);
    worth->setCascadeOpacityEnabled(true);
    addChild(worth, kFeedbackZOrder);
    worth->runAction(engine::Sequence::create({
        engine::EaseElasticOut::create(engine::ScaleTo::create(0.5f, 1.2f)),
        engine::Spawn::create({engine::MoveBy::create(0.9f, engine::Vec2(0, 90)),
                               engine::Sequence::create(
                                   {engine::Delay::create(0.4f), engine::FadeOut::create(0.5f)})}),
        engine::RemoveSelf::create(),
    }));
}

void GameUILayer::sparkle(const engine::Vec2& worldPoint, int count, const engine::Rgb& tint) {
    engine::BurstConfig glints;
    glints.count = count;
    glints.speedMin = 70;
    glints.speedMax = 170;
    glints.life = 0.35f;
    glints.lifeVariance = 0.1f;
    glints.gravity = engine::Vec2(0, -120);
    glints.startSize = 22;
    glints.endSize = 4;
    glints.spin = 240;
    glints.color = engine::Rgba(tint, 255);
    glints.seed = 0x51u + std::uint32_t(++sparkles_);
    auto* burst = engine::Burst::create("data/imgs/fx_sparkle.png", glints);
    burst->setPosition(convertToNodeSpace(worldPoint));
    addChild(burst, kFeedbackZOrder);
}

void GameUILayer::setBossAvatar(const std::string& picture) {
    if (!rageAvatar_ || picture.empty()) return;
    // The head keeps the frame's size whatever the picture's own.
    const float frame = avatarSize_ > 0 ? avatarSize_ : rageAvatar_->getContentSize().width;
    avatarSize_ = frame;
    rageAvatar_->loadTexture(picture);
    const float own = rageAvatar_->getContentSize().width;
    if (own > 0 && frame > 0) rageAvatar_->setScale(frame / own);
}

void GameUILayer::setLoadingPercent(float percent) {
    if (bossBar_) bossBar_->setPercent(percent);
}

void GameUILayer::showHitNum(bool show, int count) {
    if (hitPicture_) hitPicture_->setVisible(show);
    if (hitLabel_) hitLabel_->setString(number(count));
    // Every hit pops the count, also after the boss's bar has run empty.
    if (show && hitPicture_) pulse(hitPicture_, count % 5 == 0 ? 1.35f : 1.18f);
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
