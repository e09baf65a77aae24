/*
 * Runs the end-of-battle screen as a chain of timed actions and turns its buttons into result
 * codes for the opener. After create(), the opener supplies the callback and calls setData, which
 * fills the numbers the chain reads later. The first onEnter starts the chain: the revival bar
 * drains, four tallies count up in turn, then the cup appears and canRelive_ turns false. A
 * revival is paid through PlayerBLL before it is reported, while refusals open a message box on
 * this layer. The layer does not remove itself; that is left to whoever receives the code.
 */
#include "PopLoseLayer.h"

#include <cstdio>

#include "PlayerBLL.h"
#include "PopMessageBoxLayer.h"
#include "QZDynamicLabel.h"
#include "QZGeometry.h"
#include "QZSounds.h"
#include "QZUILoadingBarFromTo.h"
#include "SoundBLL.h"
#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/Text.h"

namespace {

constexpr const char* kLayout = "data/ui/youxi_jiesu_ui_1.ExportJson";
constexpr const char* kClickSound = QZSound::kClick;
constexpr const char* kCupSound = QZSound::kCup;
constexpr const char* kCupParticles = "data/imgs/jiangbei_lizi.plist";
constexpr float kReliveSeconds = 3.0f;
// Applies to each of the four tallies, so together they take 4 x 0.1 = 0.4 s, however large the
// numbers are.
constexpr float kCountSeconds = 0.1f;
constexpr float kCupScale = 1.3f;
constexpr float kCupSeconds = 0.1f;

void clickSound() {
    SoundBLL::getInstance()->playEffect(kClickSound);
}

}  // namespace

// The hold starts here rather than in init(), so the destructor's release matches it even when
// init() fails and create() deletes the layer.
PopLoseLayer::PopLoseLayer() {
    SoundBLL::getInstance()->holdMusicPaused();
}

PopLoseLayer::~PopLoseLayer() {
    SoundBLL::getInstance()->releaseMusicPaused();
}

// Gives null when init() fails. Otherwise the layer is autoreleased, so the caller has to add it
// to a parent or retain it before the pool is drained.
PopLoseLayer* PopLoseLayer::create() {
    PopLoseLayer* layer = new PopLoseLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    return engine::autoreleased(layer);
}

bool PopLoseLayer::init() {
    if (!QZPopLayer::init()) return false;
    addChild(engine::ColorLayer::create(engine::Rgba(0, 0, 0, kPopDimAlpha)));

    root_ = engine::ui::LayoutReader::load(kLayout);
    if (!root_) return false;
    addChild(root_);

    using engine::ui::Button;
    using engine::ui::TouchEventType;
    using engine::ui::Widget;
    // A button that the layout lacks is skipped without failing the screen, unlike the widgets
    // checked further down. The lambda captures a plain `this`, which relies on the buttons living
    // inside root_, a child of this layer.
    auto bind = [this](const char* name, void (PopLoseLayer::*handler)(Widget*, TouchEventType)) {
        if (auto* button = root_->findByName<Button>(name)) {
            button->addTouchEventListener([this, handler](Widget* sender, TouchEventType type) {
                (this->*handler)(sender, type);
            });
        }
    };
    bind("Button_manxuefuhuo", &PopLoseLayer::reliveButtonOnTouch);
    bind("Button_paihangbang_anniou", &PopLoseLayer::orderButtonOnTouch);
    bind("Button_fenxiang", &PopLoseLayer::shareButtonOnTouch);
    bind("Button_jixuyouxi_anniou", &PopLoseLayer::continueButtonOnTouch);
    bind("Button_fanhui_yoxui", &PopLoseLayer::backButtonOnTouch);

    // Hidden until setButtonBg() shows it as the last step of the animation. It is optional, so
    // both places test it for null.
    buttonBacking_ = root_->findByName<engine::ui::ImageView>("Image_annioubeiban");
    if (buttonBacking_) buttonBacking_->setVisible(false);
    reliveBar_ = root_->findByName<engine::ui::ProgressBar>("ProgressBar_22");
    cup_ = root_->findByName<engine::ui::ImageView>("jiangbei");
    killsText_ = root_->findByName<engine::ui::Text>("zhanmo_0");
    coinsText_ = root_->findByName<engine::ui::Text>("jinbi_0");
    comboText_ = root_->findByName<engine::ui::Text>("lianji_0");
    scoreText_ = root_->findByName<engine::ui::Text>("defen_0");
    reliveCostText_ = root_->findByName<engine::ui::Text>("Label_fuhuo_shuzi");
    goldIcon_ = root_->findByName<engine::ui::ImageView>("Image_fuhuo_jinbi");
    gemIcon_ = root_->findByName<engine::ui::ImageView>("Image_fuhuo_zuanshi");
    // The steps below need every one of these; a layout without them is not this screen.
    if (!reliveBar_ || !cup_ || !killsText_ || !coinsText_ || !comboText_ || !scoreText_ ||
        !reliveCostText_ || !goldIcon_ || !gemIcon_) {
        engine::log("Game-over screen: %s lacks a widget it needs", kLayout);
        return false;
    }
    return true;
}

void PopLoseLayer::onEnter() {
    QZPopLayer::onEnter();
    if (entered_) return;  // the result animation runs once, on the first entrance
    entered_ = true;
    // The bar must not drain while the layout is still dropping, so the first step is handed to
    // dropIn instead of being called here.
    dropIn(root_, [this] { loadingBarAction(); });
}

// Call this after create() and before the layer enters the scene: it uses the icons and the label
// that init() found, and each count-up reads its tally when its own step starts. Until it runs,
// the price is the initial 0.
void PopLoseLayer::setData(std::int32_t killCount, std::int32_t coinCount, std::int32_t comboCount,
                           std::int32_t score, std::int32_t reliveCount) {
    killCount_ = killCount;
    coinCount_ = coinCount;
    comboCount_ = comboCount;
    score_ = score;
    reliveCount_ = reliveCount;
    // Zero revivals used means the first one, at 30 gold. After that the price is in gems: a
    // reliveCount of 1 costs 2, and 3 costs 6. reliveButtonOnTouch and isReliveInDiamond repeat
    // this test to tell the currency, so all three must change together.
    if (reliveCount_ != 0) {
        // Twice the revivals already used; clamped so an absurd count cannot overflow.
        std::int64_t cost = static_cast<std::int64_t>(reliveCount_) * 2;
        reliveCost_ = cost > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(cost);
        gemIcon_->setVisible(true);
        goldIcon_->setVisible(false);
    } else {
        reliveCost_ = kFirstReliveGold;
        goldIcon_->setVisible(true);
        gemIcon_->setVisible(false);
    }
    // The longest result is X, a sign, ten digits and the terminator, 13 characters in all.
    char text[24];
    std::snprintf(text, sizeof text, "X%d", reliveCost_);
    reliveCostText_->setString(text);
}

void PopLoseLayer::report(std::int32_t code) {
    if (callback_) callback_(this, code);
}

// The box does not retain its target, which is this layer; as a child of the layer it stays tied
// to it until messageBoxCallback takes it down.
void PopLoseLayer::showTip(const char* content) {
    PopMessageBoxLayer* box = PopMessageBoxLayer::createTipLayer(
        QZString::create("提示"), QZString::create(content), QZString::create("确定"), nullptr,
        this, PopMessageBoxLayer::messageBoxHandler(&PopLoseLayer::messageBoxCallback));
    if (box) addChild(box, kPopLayerZOrder);
}

// The time limit is checked first, then the balance, then the payment. kCodeRelive goes out only
// after the spend call has returned true, so the opener must not charge again.
void PopLoseLayer::reliveButtonOnTouch(engine::ui::Widget*, engine::ui::TouchEventType type) {
    if (type != engine::ui::TouchEventType::Ended) return;
    clickSound();
    if (!canRelive_) {
        showTip("您已错过最佳复活时间！");
        return;
    }
    PlayerBLL* player = PlayerBLL::create();
    PlayerModel* model = player ? player->getPlayerModel() : nullptr;
    if (!model) return;
    const bool inGold = reliveCount_ == 0;
    const char* currency = inGold ? "金币" : "钻石";
    const std::int32_t balance = inGold ? model->Gold : model->Diamond;
    // A balance equal to the price is enough: exactly 30 gold buys the first revival and leaves 0.
    if (balance >= reliveCost_) {
        // The player store spends and saves in one step; a failed save puts the balance back,
        // and a revival whose payment is not on disk is not given.
        if (inGold ? player->spendGold(reliveCost_) : player->spendDiamond(reliveCost_)) {
            report(kCodeRelive);
        } else {
            engine::log("Game over: the revival's payment could not be saved; nothing was taken");
            showTip("复活失败，进度无法保存，未扣除任何费用！");
        }
        return;
    }
    char content[128];
    std::snprintf(content, sizeof content, "您的%s不足，无法复活！", currency);
    showTip(content);
}

void PopLoseLayer::orderButtonOnTouch(engine::ui::Widget*, engine::ui::TouchEventType type) {
    if (type == engine::ui::TouchEventType::Ended) clickSound();
}

void PopLoseLayer::shareButtonOnTouch(engine::ui::Widget*, engine::ui::TouchEventType type) {
    if (type == engine::ui::TouchEventType::Ended) clickSound();
}

void PopLoseLayer::continueButtonOnTouch(engine::ui::Widget*, engine::ui::TouchEventType type) {
    if (type != engine::ui::TouchEventType::Ended) return;
    clickSound();
    report(kCodeContinue);
}

void PopLoseLayer::backButtonOnTouch(engine::ui::Widget*, engine::ui::TouchEventType type) {
    if (type != engine::ui::TouchEventType::Ended) return;
    clickSound();
    report(kCodeBack);
}

// Climbs from the pressed item instead of keeping a pointer to the box. The number of steps must
// match the tree that PopMessageBoxLayer::onEnter builds. A null on the way, or a box that has
// already left its parent, means nothing is removed.
void PopLoseLayer::messageBoxCallback(engine::Node* button) {
    // item -> menu -> background -> box
    engine::Node* menu = button ? button->getParent() : nullptr;
    engine::Node* background = menu ? menu->getParent() : nullptr;
    engine::Node* box = background ? background->getParent() : nullptr;
    if (box && box->getParent()) box->removeFromParent(true);
}

// Nominal timing from here: 3.0 s of bar and 4 x 0.1 s of counting, so cupAction() starts at 3.4 s
// and the backing shows 0.2 s later. It is the cup step that ends the offer, so a revival can
// still be bought while the tallies count.
void PopLoseLayer::loadingBarAction() {
    reliveBar_->runAction(
        engine::Sequence::create({QZUILoadingBarFromTo::create(kReliveSeconds, 100, 0),
                                  engine::Call::create([this] { killEnemyLabelAction(); })}));
}

// `next` is called on this layer once the label's count is done, which lets one helper link all
// four tallies. Each step is started by the action before it, so stopping a label's action would
// end the chain there.
void PopLoseLayer::countUp(engine::ui::Text* label, std::int32_t to, void (PopLoseLayer::*next)()) {
    label->runAction(
        engine::Sequence::create({QZDynamicLabel::create(kCountSeconds, 0, to),
                                  engine::Call::create([this, next] { (this->*next)(); })}));
}

void PopLoseLayer::killEnemyLabelAction() {
    countUp(killsText_, killCount_, &PopLoseLayer::goldLabelAction);
}

void PopLoseLayer::goldLabelAction() {
    countUp(coinsText_, coinCount_, &PopLoseLayer::attacLabelkAction);
}

void PopLoseLayer::attacLabelkAction() {
    countUp(comboText_, comboCount_, &PopLoseLayer::scoreLabelAction);
}

void PopLoseLayer::scoreLabelAction() {
    countUp(scoreText_, score_, &PopLoseLayer::cupAction);
}

void PopLoseLayer::cupAction() {
    SoundBLL::getInstance()->playEffect(kCupSound);
    // From here on reliveButtonOnTouch answers with the too-late tip, whatever the balance.
    canRelive_ = false;
    // ScaleBy multiplies, so growing by 1.3 and then reversing brings the cup back to the scale it
    // had. Show comes first so that the cup is visible while it grows.
    auto* grow = engine::ScaleBy::create(kCupSeconds, kCupScale);
    cup_->runAction(engine::Sequence::create({engine::Show::create(), grow, grow->reverse(),
                                              engine::Call::create([this] { setButtonBg(); })}));
    // The sequence is already running at this point, so a particle file that cannot be loaded
    // costs only the sparks, not the final step.
    if (engine::ParticleSystem* sparks = engine::ParticleSystem::create(kCupParticles)) {
        sparks->setPosition(QZVec2RateMake(cup_, 0.5f, 0.5f));
        cup_->addChild(sparks);
    }
}

void PopLoseLayer::setButtonBg() {
    if (buttonBacking_) buttonBacking_->setVisible(true);
}
