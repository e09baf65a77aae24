/*
 * Shows a gallery with a hero tab and an enemy tab that share one scroll list, one preview frame
 * and one description text. The constructor fetches both record lists from their stores; init()
 * loads the layout and opens the hero tab. Changing the tab empties the list and rebuilds it, and
 * each row carries the index of its record as its tag. Pressing a hero row writes the choice to
 * the player's record and saves it, while pressing an enemy row only changes the preview. Closing
 * is reported through the callback, and removing the layer is up to the opener.
 */
#include "PopRoleLayer.h"

#include <algorithm>
#include <string>

#include "Enemy.h"
#include "EnemyBLL.h"
#include "PlayRole.h"
#include "PlayRoleFactory.h"
#include "PlayerBLL.h"
#include "PopMessageBoxLayer.h"
#include "QZGeometry.h"
#include "QZRecordText.h"
#include "QZSounds.h"
#include "RoleBLL.h"
#include "SoundBLL.h"
#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

namespace {
const char* const kLayout = "data/ui/emoxuanze_ui_1.ExportJson";
const char* const kClick = QZSound::kClick;
const char* const kChoiceNotSaved = "进度无法保存，英雄未能更换！";
const char* const kMark = "data/imgs/duihao_tubiao.png";
constexpr int kPreviewZOrder = 10000000;

using engine::ui::Button;
using engine::ui::TouchEventType;
using engine::ui::Widget;

void click() {
    SoundBLL::getInstance()->playEffect(kClick);
}

// x and y are fractions of the row's size: 0.2 and 0.5 mean a fifth of the way across and half way
// up.
engine::Sprite* rowSprite(const std::string& path, engine::Node* row, float x, float y) {
    engine::Sprite* s = engine::Sprite::create(path);
    s->setPosition(QZVec2RateMake(row, x, y));
    row->addChild(s);
    return s;
}
}  // namespace

// Gives null when init() fails. Otherwise the layer is autoreleased, so the caller has to add it
// to a parent or retain it.
PopRoleLayer* PopRoleLayer::create() {
    auto* layer = new PopRoleLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Both lists are read here once, so a hero bought or an enemy unlocked later appears only in a
// newly created gallery. A store that cannot be made leaves its list empty. The stores stay
// retained for as long as the records fetched from them are in use.
PopRoleLayer::PopRoleLayer() {
    roleStore_ = RoleBLL::create();
    if (roleStore_) {
        roleStore_->getBuyRole(roles_);
        roleStore_->retain();
    }
    enemyStore_ = EnemyBLL::create();
    if (enemyStore_) {
        enemyStore_->retain();
        enemyStore_->getUnLockEnemy(enemies_);
    }
}

PopRoleLayer::~PopRoleLayer() {
    // The lists are emptied first, so that no record is still listed once the store that supplied
    // it is released.
    roles_.clear();
    enemies_.clear();
    if (enemyStore_) enemyStore_->release();
    if (roleStore_) roleStore_->release();
}

bool PopRoleLayer::init() {
    if (!QZPopLayer::init()) return false;
    addChild(engine::ColorLayer::create(engine::Rgba(0, 0, 0, kPopDimAlpha)));
    root_ = engine::ui::LayoutReader::load(kLayout);
    if (!root_) {
        // Without its layout there would be no close button: a dimmed screen for good.
        engine::log("PopRoleLayer: no layout %s; the gallery does not open", kLayout);
        return false;
    }
    addChild(root_);

    // Accepts null, so a layout without one of these widgets merely loses that button; root_ is
    // the only part init() insists on.
    const auto bind = [this](Widget* w, void (PopRoleLayer::*h)(Widget*, TouchEventType)) {
        if (w)
            w->addTouchEventListener([this, h](Widget* s, TouchEventType t) { (this->*h)(s, t); });
    };
    bind(root_->findByName("Button_exit_anniou"), &PopRoleLayer::closeButtonOnTouch);

    // The balances are written once, while the layer is being built; the handlers below do not
    // refresh them.
    PlayerBLL* player = PlayerBLL::create();
    if (const PlayerModel* m = player ? player->getPlayerModel() : nullptr) {
        if (auto* t = root_->findByName<engine::ui::Text>("Label_zuanshi"))
            t->setString(std::to_string(m->Diamond));
        if (auto* t = root_->findByName<engine::ui::Text>("Label_jinbi"))
            t->setString(std::to_string(m->Gold));
    }

    roleTab_ = root_->findByName<Button>("Button_juese_xinxi");
    bind(roleTab_, &PopRoleLayer::roleInfoButtonOnTouch);
    // The highlight marks the open tab, so it has to agree with the hero list that init() fills in
    // below.
    if (roleTab_) roleTab_->setHighlighted(true);
    enemyTab_ = root_->findByName<Button>("Button_boss_xinxi");
    bind(enemyTab_, &PopRoleLayer::enemyInfoButtonOnTouch);
    useButton_ = root_->findByName<Button>("Button_shiyong");
    bind(useButton_, &PopRoleLayer::useButtonOnTouch);
    list_ = root_->findByName<engine::ui::ScrollView>("ScrollView_xuanze_huadongceng");
    frame_ = root_->findByName<engine::ui::ImageView>("Image_juese_kuang");
    desc_ = root_->findByName<engine::ui::Text>("Label_juese");

    // Comes after the lookups above, because both calls return early while list_ or frame_ is null
    // and would leave the tab blank.
    setRoleDataView();
    showPlayRole();
    return true;
}

void PopRoleLayer::onEnter() {
    QZPopLayer::onEnter();
    // The drop plays on the first entrance only; adding the layer to a scene again shows it in
    // place.
    if (dropped_) return;
    dropped_ = true;
    QZPopLayer::dropIn(root_);
}

// Makes the scroll area at least `height` tall and returns the height from which the rows hang.
// The present height is the lower limit: with 500 in place, a need of 300 returns 500 and a need
// of 900 returns 900. A short list therefore starts at the top edge and not part of the way down.
float PopRoleLayer::scrollInitialize(float height) {
    if (!list_) return height;
    const engine::Size inner = list_->getInnerContainerSize();
    const float h = std::max(height, inner.height);
    list_->setInnerContainerSize(engine::Size(inner.width, h));
    return h;
}

// Rows hang down from `top`, and y is the row's centre: row 0 lies 0.5 x kRowHeight below the top,
// row 2 lies 2.5 x kRowHeight below it. The tag is the index into roles_ or enemies_ that the
// handler reads back, so rows must be added in list order. list_ is not tested here; the callers
// do that.
Button* PopRoleLayer::addRow(int index, float top,
                             void (PopRoleLayer::*handler)(Widget*, TouchEventType)) {
    Button* row = Button::create(index % 2 == 0 ? "data/imgs/xiao_xuanze_tiao.png"
                                                : "data/imgs/xiao_xuanze_tiao_2.png");
    row->setPosition(engine::Vec2(list_->getContentSize().width / 2,
                                  top - kRowHeight / 2 - static_cast<float>(index) * kRowHeight));
    row->setTag(index);
    row->addTouchEventListener(
        [this, handler](Widget* s, TouchEventType t) { (this->*handler)(s, t); });
    list_->addChild(row);
    return row;
}

// Rebuilds the whole list instead of moving the tick, so the same method serves for opening the
// tab and for showing a new choice.
void PopRoleLayer::setRoleDataView() {
    if (!list_) return;
    list_->removeAllChildren(true);
    PlayerBLL* player = PlayerBLL::create();
    const PlayerModel* m = player ? player->getPlayerModel() : nullptr;
    // The height has to be settled before the first row, since every row is placed relative to it.
    const float top = scrollInitialize(static_cast<float>(roles_.size()) * kRowHeight);
    for (std::size_t i = 0; i < roles_.size(); ++i) {
        const RoleModel* hero = roles_[i];
        Button* row = addRow(static_cast<int>(i), top, &PopRoleLayer::showRoleButtonOnTouch);
        rowSprite(QZRecordText(hero->HeadPath), row, 0.2f, 0.5f);
        rowSprite(QZRecordText(hero->LabelPath), row, 0.5f, 0.5f);
        // Only the row whose id equals the player's current one gets the tick and supplies the
        // description. Without a player record no row is marked.
        if (m && hero->RoleID == m->CurrRoleID) {
            rowSprite(kMark, row, 0.85f, 0.5f);
            if (desc_) desc_->setString(QZRecordText(hero->Desc));
        }
    }
}

// The frame is emptied before the hero is fetched, so a null hero leaves it blank instead of
// showing the previous preview. The new one grows from 0.1 to 2.0 times its size in 0.3 s.
void PopRoleLayer::showPlayRole() {
    if (!frame_) return;
    frame_->removeAllChildren(true);
    PlayRole* hero = PlayRoleFactory::getCurrPlayRole();
    if (!hero) return;
    hero->setPosition(QZVec2RateMake(frame_, 0.5f, 0.5f));
    hero->setScale(0.1f);
    frame_->addChild(hero, kPreviewZOrder);
    hero->runAction(engine::ScaleTo::create(0.3f, 2.0f));
}

void PopRoleLayer::setEnemyDataView() {
    // Each opening of the tab goes back to the first enemy. The reset stands before the list test
    // because showEnemy() reads the index even when the layout has no list.
    selectedEnemy_ = 0;
    if (!list_) return;
    list_->removeAllChildren(true);
    const float top = scrollInitialize(static_cast<float>(enemies_.size()) * kRowHeight);
    for (std::size_t i = 0; i < enemies_.size(); ++i) {
        Button* row = addRow(static_cast<int>(i), top, &PopRoleLayer::showEnemyButtonOnTouch);
        rowSprite(QZRecordText(enemies_[i]->HeadPath), row, 0.5f, 0.5f);
    }
}

// Works from selectedEnemy_ alone, so callers set that first. The frame is cleared before the
// range check, which also removes a hero left there by the other tab when enemies_ is empty.
void PopRoleLayer::showEnemy() {
    if (!frame_) return;
    frame_->removeAllChildren(true);
    // No boss met yet: an empty frame and no description rather than a read past the list.
    if (selectedEnemy_ < 0 || static_cast<std::size_t>(selectedEnemy_) >= enemies_.size()) {
        if (desc_) desc_->setString("");
        return;
    }
    EnemyModel* record = enemies_[static_cast<std::size_t>(selectedEnemy_)];
    if (desc_) desc_->setString(QZRecordText(record->Desc));
    Enemy* boss = Enemy::create(record);
    if (!boss) return;
    boss->setPosition(QZVec2RateMake(frame_, 0.5f, 0.5f));
    boss->setScale(0.1f);
    frame_->addChild(boss, kPreviewZOrder);
    // Enemies end at half size, where heroes end at double size.
    boss->runAction(engine::ScaleTo::create(0.3f, 0.5f));
}

// Like the other handlers, this acts only on Ended, so the earlier events of the same press do
// nothing. With no callback set the button just clicks and the gallery stays open.
void PopRoleLayer::closeButtonOnTouch(Widget*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    click();
    if (!callback_) return;
    // The opener removes the gallery from inside this call: keep it, and the callback, alive
    // until the call returns.
    engine::Retained<PopRoleLayer> keep(this);
    PopLayerCallback callback = callback_;
    callback(this, kCodeClosed);
}

void PopRoleLayer::roleInfoButtonOnTouch(Widget*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    click();
    if (roleTab_) roleTab_->setHighlighted(true);
    if (enemyTab_) enemyTab_->setHighlighted(false);
    setRoleDataView();
    showPlayRole();
}

void PopRoleLayer::enemyInfoButtonOnTouch(Widget*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    click();
    if (enemyTab_) enemyTab_->setHighlighted(true);
    if (roleTab_) roleTab_->setHighlighted(false);
    // The order matters: setEnemyDataView() resets selectedEnemy_, which showEnemy() then reads.
    setEnemyDataView();
    showEnemy();
}

void PopRoleLayer::useButtonOnTouch(Widget*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    click();
}

void PopRoleLayer::showRoleButtonOnTouch(Widget* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    click();
    // A null sender becomes -1 and fails the range check. The id is copied out before the list is
    // rebuilt, because the rebuild removes the very row that sent this event.
    const int i = sender ? sender->getTag() : -1;
    if (i < 0 || static_cast<std::size_t>(i) >= roles_.size()) return;
    const int id = roles_[static_cast<std::size_t>(i)]->RoleID;
    PlayerBLL* player = PlayerBLL::create();
    PlayerModel* m = player ? player->getPlayerModel() : nullptr;
    if (!m) return;
    // The record has to change before the list is rebuilt: setRoleDataView() looks up CurrRoleID
    // again to place the tick and pick the description.
    m->CurrRoleID = id;
    if (!player->saveData()) {
        engine::log("PopRoleLayer: the choice of hero %d could not be saved", id);
        PopMessageBoxLayer::showTip(this, kChoiceNotSaved);
    }
    setRoleDataView();
    showPlayRole();
}

void PopRoleLayer::showEnemyButtonOnTouch(Widget* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    click();
    const int i = sender ? sender->getTag() : -1;
    if (i < 0 || static_cast<std::size_t>(i) >= enemies_.size()) return;
    // Nothing is saved and the list is not rebuilt; the new index matters only to the preview and
    // the description.
    selectedEnemy_ = i;
    showEnemy();
}
