/*
 * Runs the shop screen: it fills one shared scroll list with heroes, upgrades or gold packs and
 * carries a touch on a buy button through to the refreshed view. A tab touch goes through openTab,
 * which resets the list and then calls the filler for that tab. Each buy button carries its row
 * index as its tag; the handler turns that back into an index, lets a store object do the purchase
 * and then shows a tip or the new state. The index is the only link between a row and its record,
 * so a vector must keep its order while its rows are on screen.
 */
#include "PopStoreLayer.h"

#include <algorithm>
#include <string>

#include "DiamondBLL.h"
#include "GoldBLL.h"
#include "PlayerBLL.h"
#include "PopMessageBoxLayer.h"
#include "QZGeometry.h"
#include "QZRecordText.h"
#include "QZSounds.h"
#include "QZString.h"
#include "RoleBLL.h"
#include "SoundBLL.h"
#include "ToolsBLL.h"
#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/scene/BitmapTextLabel.h"
#include "engine/scene/Burst.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

namespace {
const char* const kLayout = "data/ui/shangcheng_ui_1.ExportJson";
const char* const kClick = QZSound::kClick;
const char* const kNoGold = "购买失败，您的金币不足！";
const char* const kNoDiamond = "购买失败，您的宝石不足！";
const char* const kNotSaved = "购买失败，进度无法保存，未扣除任何费用！";
const char* const kPriceFont = "data/ui/jinbi_shuzi.fnt";
const char* const kAmountFont = "data/ui/wupin_shuzi.fnt";
const char* const kInUse = "使用中";
// What the player cannot afford is greyed, not hidden: the button still answers with the tip.
const engine::Rgb kUnaffordablePrice(255, 110, 100);
const engine::Rgb kUnaffordableButton(140, 140, 150);
constexpr std::uint8_t kUnaffordableOpacity = 150;
// The hero in use: its row warmed and marked in words, apart from the heroes merely owned.
const engine::Rgb kInUseRow(255, 236, 170);
const engine::Rgb kInUseText(255, 214, 64);
// Serves twice: as the z-order that puts the burst above the layout, and as the tag by which a
// running pop is found and stopped.
constexpr int kCelebrationZOrder = 1000;

using engine::ui::Button;
using engine::ui::TouchEventType;
using engine::ui::Widget;

void click() {
    SoundBLL::getInstance()->playEffect(kClick);
}

// The index a row's buy button carries, or -1 when it names no entry of `size`.
int rowIndex(Widget* sender, std::size_t size) {
    // With three entries the tags 0 to 2 pass and 3 gives -1. The sign is tested before the cast
    // to the unsigned size, and the buy handlers drop the touch on -1.
    const int i = sender->getTag();
    return i >= 0 && static_cast<std::size_t>(i) < size ? i : -1;
}

// Anchored at its left edge, so a longer price grows to the right, away from the coin in front of
// it.
engine::BitmapTextLabel* priceLabel(int price, engine::Node* row, float x, bool affordable = true) {
    engine::BitmapTextLabel* label = engine::BitmapTextLabel::create(
        std::to_string(price), kPriceFont, engine::TextHAlign::Left);
    label->setAnchorPoint(engine::Vec2(0, 0.5f));
    label->setScaleX(0.9f);
    label->setPosition(QZVec2RateMake(row, x, 0.5f));
    if (!affordable) {
        label->setCascadeColorEnabled(true);
        label->setColor(kUnaffordablePrice);
        label->setOpacity(kUnaffordableOpacity);
    }
    row->addChild(label);
    return label;
}

// The balances the views compare prices with (the saved record; 0 when there is none).
const PlayerModel* shownPlayer() {
    PlayerBLL* player = PlayerBLL::create();
    return player ? player->getPlayerModel() : nullptr;
}

// Changes only the look; the button keeps its handler. Either node may be null: the gold rows have
// no coin sprite and pass null for it.
void dimUnaffordable(engine::Node* coin, engine::Node* button) {
    if (coin) coin->setOpacity(kUnaffordableOpacity);
    if (button) button->setColor(kUnaffordableButton);
}

engine::Sprite* rowSprite(const std::string& path, engine::Node* row, float x, float y) {
    engine::Sprite* s = engine::Sprite::create(path);
    s->setPosition(QZVec2RateMake(row, x, y));
    row->addChild(s);
    return s;
}

// Returns the label so that the caller can go on to tint it, as the row of the hero in use does.
engine::TextLabel* rowText(const std::string& text, float size, engine::Node* row, float x,
                           float y) {
    engine::TextLabel* label = engine::TextLabel::create(
        text, "", size, engine::Size(), engine::TextHAlign::Left, engine::TextVAlign::Top);
    label->setAnchorPoint(engine::Vec2(0, 0.5f));
    label->setPosition(QZVec2RateMake(row, x, y));
    row->addChild(label);
    return label;
}

}  // namespace

// Gives null when init fails, so the opener has to check. The layer comes back autoreleased: it
// must be added to a parent, or retained, to outlive the current pool.
PopStoreLayer* PopStoreLayer::create() {
    auto* layer = new PopStoreLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// The lists are filled here because init already builds the hero rows. Upgrades and gold packs are
// fetched this once, the heroes again at every fill. The hero store is retained for the layer's
// whole life, as later purchases go through it.
PopStoreLayer::PopStoreLayer() {
    heroStore_ = RoleBLL::create();
    if (heroStore_) {
        heroStore_->retain();
        heroStore_->getAllRole(heroes_);
    }
    ToolsBLL::getInstance()->getAllTools(upgrades_);
    GoldBLL::getInstance()->getAllGold(goldPacks_);
}

PopStoreLayer::~PopStoreLayer() {
    if (heroStore_) heroStore_->release();
    // The next user of these tables reads their files afresh.
    ToolsBLL::destoryInstance();
    DiamondBLL::destoryInstance();
    GoldBLL::destoryInstance();
}

// A widget missing from the layout is skipped, which leaves that button out instead of stopping
// the store. The listener holds a plain pointer to this layer, so bind only widgets that live
// inside the layer's own tree.
void PopStoreLayer::bind(Widget* w, void (PopStoreLayer::*handler)(Widget*, TouchEventType)) {
    if (!w) return;
    w->addTouchEventListener(
        [this, handler](Widget* s, TouchEventType t) { (this->*handler)(s, t); });
}

bool PopStoreLayer::init() {
    if (!QZPopLayer::init()) return false;
    addChild(engine::ColorLayer::create(engine::Rgba(0, 0, 0, kPopDimAlpha)));

    root_ = engine::ui::LayoutReader::load(kLayout);
    if (!root_) {
        // Without its layout the store would be a dimmed screen with no way out.
        engine::log("PopStoreLayer: no layout %s; the store does not open", kLayout);
        return false;
    }
    addChild(root_);

    bind(root_->findByName("Button_exit_anniou"), &PopStoreLayer::closeButtonOnTouch);
    roleTab_ = root_->findByName<Button>("Button_juese_goumai");
    bind(roleTab_, &PopStoreLayer::roleButtonOnTouch);
    // Matches the hero list that the end of init fills in without any tab touch.
    if (roleTab_) roleTab_->setHighlighted(true);
    toolsTab_ = root_->findByName<Button>("Button_daoju_goumai");
    bind(toolsTab_, &PopStoreLayer::toolsButtonOnTouch);
    goldTab_ = root_->findByName<Button>("Button_jinbi_goumai");
    bind(goldTab_, &PopStoreLayer::goldButtonOnTouch);
    list_ = root_->findByName<engine::ui::ScrollView>("ScrollView_shangcheng_huadongceng");
    // Kept because the fillers may enlarge the inner container; initScrollView goes back to this
    // size at each change of tab.
    if (list_) listSize_ = list_->getContentSize();
    diamondLabel_ = root_->findByName<engine::ui::Text>("Label_zhuanshi");
    goldLabel_ = root_->findByName<engine::ui::Text>("Label_jinbi");

    // This first call finds -1 in both remembered balances, so it celebrates nothing and only sets
    // the starting point for later comparisons.
    setMoneyDataView();
    setRoleDataView();
    return true;
}

// Entering the scene can happen more than once for the same layer; the flag lets the drop-in
// animation play the first time only.
void PopStoreLayer::onEnter() {
    QZPopLayer::onEnter();
    if (dropped_) return;
    dropped_ = true;
    QZPopLayer::dropIn(root_);
}

// Purchases are recognised by comparing balances, not by being told. Going from 300 gold to 200
// celebrates the gold label. Going from 50 gems and 300 gold to 40 gems and 800 gold celebrates
// the gem label, then the gold label too. Without a player record the labels and the remembered
// balances stay as they were.
void PopStoreLayer::setMoneyDataView() {
    PlayerBLL* player = PlayerBLL::create();
    const PlayerModel* m = player ? player->getPlayerModel() : nullptr;
    if (!m) return;
    if (diamondLabel_) diamondLabel_->setString(std::to_string(m->Diamond));
    if (goldLabel_) goldLabel_->setString(std::to_string(m->Gold));
    // A balance that went down since it was last shown is a purchase made: celebrate it where
    // the money went from (and where it came to, for a gold pack).
    const bool spentGold = shownGold_ >= 0 && m->Gold < shownGold_;
    const bool spentGems = shownDiamond_ >= 0 && m->Diamond < shownDiamond_;
    if (spentGold || spentGems) {
        SoundBLL::getInstance()->playEffect(QZSound::kCoin);
        celebrate(spentGold ? goldLabel_ : diamondLabel_);
        if (spentGems && m->Gold > shownGold_) celebrate(goldLabel_);
    }
    // Stored only after the comparison above; stored earlier, the old and new balances would be
    // equal and no purchase would ever be noticed.
    shownGold_ = m->Gold;
    shownDiamond_ = m->Diamond;
}

// The label's position is relative to its own parent, while the burst becomes a child of this
// layer, so the point is converted through world space. A null or detached node gets no effect.
void PopStoreLayer::celebrate(engine::Node* at) {
    if (!at || !at->getParent()) return;
    const engine::Vec2 where =
        convertToNodeSpace(at->getParent()->convertToWorldSpace(at->getPosition()));
    engine::BurstConfig glints;
    glints.count = 14;
    glints.speedMin = 90;
    glints.speedMax = 260;
    glints.life = 0.55f;
    glints.lifeVariance = 0.15f;
    glints.gravity = engine::Vec2(0, -260);
    glints.startSize = 28;
    glints.endSize = 6;
    glints.spin = 200;
    glints.color = engine::Rgba(255, 226, 122, 255);
    // The counter goes up before it is used, so successive bursts get different seeds and do not
    // repeat the same scatter.
    glints.seed = 0xce1eu + std::uint32_t(++celebrations_);
    auto* burst = engine::Burst::create("data/imgs/fx_sparkle.png", glints);
    burst->setPosition(where);
    addChild(burst, kCelebrationZOrder);
    // The balance itself pops.
    at->stopActionByTag(kCelebrationZOrder);
    const float base = at->getScaleX();
    auto* pop = engine::Sequence::create(
        {engine::ScaleTo::create(0.08f, base * 1.3f), engine::ScaleTo::create(0.16f, base)});
    pop->setTag(kCelebrationZOrder);
    at->runAction(pop);
}

void PopStoreLayer::setMenuItemButtonState() {
    for (Button* tab : {roleTab_, toolsTab_, goldTab_})
        if (tab) tab->setHighlighted(false);
}

// Needed before a different list is filled: scrollInitialize only grows the container, so a short
// list opened after a long one would otherwise keep the long one's empty scroll range.
void PopStoreLayer::initScrollView() {
    if (!list_) return;
    list_->removeAllChildren(true);
    list_->jumpToTop();
    list_->setContentSize(listSize_);
    list_->setInnerContainerSize(listSize_);
}

// For an inner height of 400, eight rows of 95 need 760 and the container grows to 760. Three rows
// need 285, so it stays at 400 and the rows still hang from the top instead of sitting at the
// bottom.
float PopStoreLayer::scrollInitialize(float height) {
    if (!list_) return height;
    const engine::Size inner = list_->getInnerContainerSize();
    const float h = std::max(height, inner.height);
    list_->setInnerContainerSize(engine::Size(inner.width, h));
    return h;
}

engine::ui::Button* PopStoreLayer::addBuyButton(engine::Node* row, const std::string& image,
                                                std::size_t index, float x,
                                                void (PopStoreLayer::*handler)(Widget*,
                                                                               TouchEventType)) {
    Button* buy = Button::create(image);
    // rowIndex reads this tag back when the button is touched.
    buy->setTag(static_cast<int>(index));
    buy->setPosition(QZVec2RateMake(row, x, 0.5f));
    bind(buy, handler);
    row->addChild(buy);
    return buy;
}

// Rows run downwards as y falls. With top at 760, row 0 is placed at 712.5 and row 1 at 617.5,
// half a row in and then one full row apart. Uses the list unchecked; the fillers return early
// when there is none.
engine::Node* PopStoreLayer::addRow(const char* image, int index, float top) {
    engine::Sprite* row = engine::Sprite::create(image);
    row->setPosition(engine::Vec2(list_->getContentSize().width / 2,
                                  top - kRowHeight / 2 - static_cast<float>(index) * kRowHeight));
    list_->addChild(row);
    return row;
}

// Called at opening, on a touch of the hero tab and after a purchase, so it removes the old rows
// itself instead of relying on initScrollView.
void PopStoreLayer::setRoleDataView() {
    if (!list_) return;
    list_->removeAllChildren(true);
    // Emptied first so that getAllRole gets an empty vector, as in the constructor; the row tags
    // set below index this new content.
    heroes_.clear();
    if (heroStore_) heroStore_->getAllRole(heroes_);
    const PlayerModel* m = shownPlayer();
    const float top = scrollInitialize(static_cast<float>(heroes_.size()) * kRowHeight);
    for (std::size_t i = 0; i < heroes_.size(); ++i) {
        const RoleModel* hero = heroes_[i];
        engine::Node* row = addRow("data/imgs/shangcheng_tiao.png", static_cast<int>(i), top);
        rowSprite(QZRecordText(hero->HeadPath), row, 0.12f, 0.5f);
        rowSprite(QZRecordText(hero->LabelPath), row, 0.32f, 0.5f);
        // An owned hero gets a tick and neither price nor button. The coloured row and the words
        // are added only if it is also the player's current hero.
        if (hero->IsBuy == 1) {
            rowSprite("data/imgs/duihao_tubiao.png", row, 0.85f, 0.5f);
            if (m && hero->RoleID == m->CurrRoleID) {
                row->setColor(kInUseRow);
                rowText(kInUse, 26, row, 0.52f, 0.5f)->setColor(kInUseText);
            }
            continue;
        }
        // A price equal to the balance is affordable. Without a player record nothing is dimmed;
        // this is only a hint, and buyRole decides when the button is touched.
        const bool affordable = !m || hero->Price <= m->Gold;
        engine::Node* coin = rowSprite("data/imgs/qian.png", row, 0.5f, 0.5f);
        priceLabel(hero->Price, row, 0.56f, affordable);
        Button* buy = addBuyButton(row, "data/imgs/shangchenggoumai_anniou_1.png", i, 0.85f,
                                   &PopStoreLayer::roleBuyButtonOnTouch);
        if (!affordable) dimUnaffordable(coin, buy);
    }
}

// The upgrades are not fetched again, so a new level can show only through the ToolsModel objects
// the vector points to.
void PopStoreLayer::setToolsDataView() {
    if (!list_) return;
    list_->removeAllChildren(true);
    ToolsBLL* tools = ToolsBLL::getInstance();
    const PlayerModel* m = shownPlayer();
    const float top = scrollInitialize(static_cast<float>(upgrades_.size()) * kRowHeight);
    for (std::size_t i = 0; i < upgrades_.size(); ++i) {
        const ToolsModel* tool = upgrades_[i];
        engine::Node* row = addRow("data/imgs/shangcheng_tiao_1.png", static_cast<int>(i), top);
        rowSprite(QZRecordText(tool->HeadPath), row, 0.12f, 0.5f);
        rowText(QZRecordText(tool->Name), 20, row, 0.21f, 0.7f);
        rowText(QZRecordText(tool->Desc), 16, row, 0.21f, 0.3f);
        // At the top level the row ends with a picture instead of a buy button, and no price is
        // asked for.
        if (tool->Level >= tool->MaxLevel) {
            rowSprite("data/imgs/daoju_shengji_2.png", row, 0.87f, 0.5f);
            continue;
        }
        // Both this call and buyTools take the row index, so upgrades_ has to stay in the order of
        // the ToolsBLL table.
        const int price = tools->getToolsPrice(static_cast<int>(i));
        const bool affordable = !m || price <= m->Gold;
        engine::Node* coin = rowSprite("data/imgs/qian.png", row, 0.55f, 0.5f);
        priceLabel(price, row, 0.6f, affordable);
        Button* buy = addBuyButton(row, "data/imgs/daoju_shengji_1.png", i, 0.87f,
                                   &PopStoreLayer::toolsBuyButtonOnTouch);
        if (!affordable) dimUnaffordable(coin, buy);
    }
}

void PopStoreLayer::setGoldDataView() {
    if (!list_) return;
    list_->removeAllChildren(true);
    const PlayerModel* m = shownPlayer();
    const float top = scrollInitialize(static_cast<float>(goldPacks_.size()) * kRowHeight);
    for (std::size_t i = 0; i < goldPacks_.size(); ++i) {
        const GoldModel* pack = goldPacks_[i];
        engine::Node* row = addRow("data/imgs/shangcheng_tiao_1.png", static_cast<int>(i), top);
        rowSprite(QZRecordText(pack->HeadPath), row, 0.12f, 0.5f);
        // A pack of 5000 gold reads "*5000". No price label is made here; each pack brings its own
        // button picture.
        engine::BitmapTextLabel* amount =
            engine::BitmapTextLabel::create("*" + std::to_string(pack->Gold), kAmountFont);
        amount->setAnchorPoint(engine::Vec2(0, 0.5f));
        amount->setPosition(QZVec2RateMake(row, 0.25f, 0.5f));
        row->addChild(amount);
        Button* buy = addBuyButton(row, QZRecordText(pack->ButtonPath), i, 0.83f,
                                   &PopStoreLayer::goldBuyButtonOnTouch);
        // Packs are paid for in gems, so the price is compared with Diamond and not with Gold.
        if (m && pack->Price > m->Diamond) dimUnaffordable(nullptr, buy);
    }
}

void PopStoreLayer::closeButtonOnTouch(Widget*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    click();
    // Stays the last statement: leaving the parent can destroy this layer, after which no member
    // may be touched.
    removeFromParent(true);
}

// The order matters: all tabs go dark before the touched one is lit, and the list is reset before
// fillList, which measures the container through scrollInitialize. Touching the tab already open
// refills its list as well.
void PopStoreLayer::openTab(Widget* sender, TouchEventType type,
                            void (PopStoreLayer::*fillList)()) {
    if (type != TouchEventType::Ended) return;
    click();
    auto* tab = dynamic_cast<Button*>(sender);
    if (!tab) return;
    setMenuItemButtonState();
    tab->setHighlighted(true);
    initScrollView();
    (this->*fillList)();
}

void PopStoreLayer::roleButtonOnTouch(Widget* sender, TouchEventType type) {
    openTab(sender, type, &PopStoreLayer::setRoleDataView);
}

void PopStoreLayer::toolsButtonOnTouch(Widget* sender, TouchEventType type) {
    openTab(sender, type, &PopStoreLayer::setToolsDataView);
}

void PopStoreLayer::goldButtonOnTouch(Widget* sender, TouchEventType type) {
    openTab(sender, type, &PopStoreLayer::setGoldDataView);
}

// The box is added to this layer above the store's own content, and its button comes back through
// messageBoxCallback, which removes it.
void PopStoreLayer::showTip(const char* content) {
    PopMessageBoxLayer* box = PopMessageBoxLayer::createTipLayer(
        QZString::create("提示"), QZString::create(content), QZString::create("确定"), nullptr,
        this, PopMessageBoxLayer::messageBoxHandler(&PopStoreLayer::messageBoxCallback));
    if (box) addChild(box, kPopLayerZOrder);
}

// Climbs three levels from the button: its parent, that node's parent, and then the box itself. A
// change in how deeply the message box nests its button must be matched here. A missing level ends
// the climb and nothing is removed.
void PopStoreLayer::messageBoxCallback(engine::Node* button) {
    engine::Node* box = button ? button->getParent() : nullptr;
    if (box) box = box->getParent();
    if (box) box = box->getParent();
    if (box) box->removeFromParent(true);
}

// Every purchase is one operation of the stores (RoleBLL::buyRole, ToolsBLL::buyTools,
// PlayerBLL::exchangeDiamondForGold), which save all of it or none of it; this layer
// only shows the result. The player record is read afresh for each purchase.

void PopStoreLayer::showResult(PurchaseResult result, const char* tooPoor) {
    // A successful purchase gets no tip; the new rows and balances speak for it.
    if (result == PurchaseResult::TooPoor) showTip(tooPoor);
    if (result == PurchaseResult::NotSaved) showTip(kNotSaved);
}

// The click sounds for every finished touch, even one that the checks below then drop.
void PopStoreLayer::roleBuyButtonOnTouch(Widget* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    click();
    if (!dynamic_cast<Button*>(sender) || !heroStore_) return;
    const int i = rowIndex(sender, heroes_.size());
    PlayerBLL* player = PlayerBLL::create();
    if (i < 0 || !player) return;
    const PurchaseResult result = heroStore_->buyRole(i, *player);
    showResult(result, kNoGold);
    // A purchase that was not saved refreshes the views too, so they follow what the stores now
    // hold. After any other failure the rows and balances are left alone.
    if (result != PurchaseResult::Bought && result != PurchaseResult::NotSaved) return;
    // This removes the row whose button sent the touch, so sender must not be used from here on.
    setRoleDataView();
    // Comes after the purchase because the lower balance found here is what sets off the sound and
    // the glints.
    setMoneyDataView();
}

void PopStoreLayer::toolsBuyButtonOnTouch(Widget* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    click();
    if (!dynamic_cast<Button*>(sender)) return;
    const int i = rowIndex(sender, upgrades_.size());
    PlayerBLL* player = PlayerBLL::create();
    if (i < 0 || !player) return;
    const PurchaseResult result = ToolsBLL::getInstance()->buyTools(i, *player);
    showResult(result, kNoGold);
    if (result != PurchaseResult::Bought && result != PurchaseResult::NotSaved) return;
    // Rebuilds the rows for the new level and price; as with the heroes, sender is not to be used
    // afterwards.
    setToolsDataView();
    setMoneyDataView();
}

void PopStoreLayer::goldBuyButtonOnTouch(Widget* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    click();
    if (!dynamic_cast<Button*>(sender)) return;
    const int i = rowIndex(sender, goldPacks_.size());
    PlayerBLL* player = PlayerBLL::create();
    if (i < 0 || !player) return;
    const GoldModel* pack = goldPacks_[static_cast<std::size_t>(i)];
    // The first argument is what the player pays in gems, the second the gold received. Gems are
    // what can run short here, hence the gem tip below.
    const PurchaseResult result = player->exchangeDiamondForGold(pack->Price, pack->Gold);
    showResult(result, kNoDiamond);
    if (result != PurchaseResult::Bought && result != PurchaseResult::NotSaved) return;
    setMoneyDataView();
}
