#include "PlayRole.h"

#include <cstring>

#include "BulletBase.h"
#include "BulletMissite.h"
#include "Enemy.h"
#include "GameBLL.h"
#include "GameLayer.h"
#include "GameUILayer.h"
#include "QZNotifications.h"
#include "QZRecordText.h"
#include "QZSounds.h"
#include "RoleDieState.h"
#include "RoleFlyState.h"
#include "RoleInitState.h"
#include "RoleInvincibleState.h"
#include "RoleMackState.h"
#include "RoleReadyMakeState.h"
#include "SoundBLL.h"
#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/scene/Juice.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Notifications.h"

using engine::Vec2;

namespace {

// Feedback (pictures only).
constexpr float kHurtShake = 5;
constexpr float kHurtShakeTime = 0.15f;
// While blinking, the hidden beats show the hero as a faint ghost.
constexpr std::uint8_t kGhostOpacity = 80;
// The lightning's white wash eases in and out over four frames each (at most about 0.2 of
// full-screen luminance a frame) instead of switching on and off; it ends before the bolt
// does, which is what removes it.
constexpr std::uint8_t kFlashOpacity = 200;
constexpr float kFlashEase = 4.0f / 60.0f;
constexpr float kBoltTime = 36.0f / 60.0f;

}  // namespace

PlayRole* PlayRole::create(void* roleRecord) {
    auto* hero = new PlayRole();
    if (!hero->init(roleRecord)) {
        delete hero;
        return nullptr;
    }
    hero->autorelease();
    return hero;
}

PlayRole::PlayRole() : fsm_(new StateMachine<PlayRole>(this)), model_(new RoleModel()) {
    std::memset(static_cast<void*>(model_), 0, sizeof(RoleModel));
    setCollisionRect(engine::Rect(-10, -10, 50, 50));
}

PlayRole::~PlayRole() {
    delete fsm_;
    delete model_;
}

bool PlayRole::init(void* roleRecord) {
    if (!CollisionBase::init()) return false;
    if (!roleRecord) {
        engine::log("PlayRole: no role record");
        return false;
    }
    std::memcpy(static_cast<void*>(model_), roleRecord, sizeof(RoleModel));
    isJump_ = false;
    acceleration_ = 0;
    attackNum_ = 0;
    hpInit_ = model_->Hp;
    hpCurr_ = model_->Hp;
    attack_ = model_->Attack;
    attackKill_ = model_->AttackKill;
    currMackOverTime_ = model_->MackOverTime;

    engine::ArmatureDataCache::shared().addFile(QZRecordText(model_->GugePath));
    armature_ = engine::Armature::create(QZRecordText(model_->AnimateName));
    if (armature_) {
        // The armature is our child, so it never outlives the hero it calls back.
        armature_->getAnimation()->setMovementEventCallback(
            [this](engine::Armature* a, engine::MovementEventType type, const std::string& id) {
                movementCallback(a, type, id);
            });
        armature_->getAnimation()->play(QZRecordText(model_->ActionFly));
        addChild(armature_);
    } else {
        // Still a hero that flies and fights, only an invisible one.
        engine::log("PlayRole: no armature \"%s\" in \"%s\"",
                    QZRecordText(model_->AnimateName).c_str(),
                    QZRecordText(model_->GugePath).c_str());
    }
    fsm_->setCurrState(RoleInitState::instance());
    return true;
}

void PlayRole::initPosition() {
    setPosition(40, 450);
}

void PlayRole::ready() {
    engine::Node* target = armature_ ? static_cast<engine::Node*>(armature_) : this;
    target->runAction(engine::Sequence::create({
        engine::FadeOut::create(0.3f),
        engine::Call::create([this] {
            // A tap in the first 0.3 s has started the flight: snapping back would cut its
            // jump short in mid-air.
            if (fsm_->isInState(RoleInitState::instance())) initPosition();
        }),
        engine::FadeIn::create(0.3f),
    }));
}

void PlayRole::start() {}

void PlayRole::flyAnimate() {
    if (armature_) armature_->getAnimation()->play(QZRecordText(model_->ActionFly));
}

void PlayRole::makeAnimate() {
    SoundBLL::getInstance()->playEffect(model_->RoleID == 14 ? QZSound::kTransformHero14
                                                             : QZSound::kTransform);
    if (armature_) armature_->getAnimation()->play(QZRecordText(model_->ActionMake));
}

void PlayRole::killAnimate() {
    const char* sound = QZSound::kKillMove;
    if (model_->RoleID == 12) sound = QZSound::kKillMoveHero12;
    if (model_->RoleID == 14) sound = QZSound::kKillMoveHero14;
    SoundBLL::getInstance()->playEffect(sound);
    if (!killReady_) return;
    killReady_ = false;
    if (armature_) armature_->getAnimation()->play(QZRecordText(model_->ActionKill));
}

void PlayRole::invincibleAnimate() {
    isBlink_ = true;
    engine::Node* target = armature_ ? static_cast<engine::Node*>(armature_) : this;
    // An earlier blink still running (its invincibility cut short) must not end this one early.
    target->stopActionByTag(kInvincibleBlinkTag);
    target->setGhostOpacity(kGhostOpacity);
    engine::Action* blink = engine::Sequence::create({
        engine::Blink::create(2.0f, 8),
        engine::Call::create([this, target] {
            isBlink_ = false;
            target->setGhostOpacity(0);
            if (armature_) {
                armature_->setOpacity(255);
                armature_->setVisible(true);
            }
        }),
    });
    blink->setTag(kInvincibleBlinkTag);
    target->runAction(blink);
}

void PlayRole::dieAnimate() {
    SoundBLL::getInstance()->playEffect(QZSound::kHeroDeath);
    runAction(engine::Sequence::create({
        engine::Spawn::create(
            {engine::MoveBy::create(1.2f, Vec2(-200, 0)), engine::RotateBy::create(1.2f, -1800)}),
        engine::Delay::create(0.5f),
        engine::Call::create([this] {
            if (armature_) armature_->getAnimation()->pause();
            // A hero whose battle has been replaced must not end the new one.
            if (isOwnerGone()) return;
            engine::Notifications::shared().post(QZNotifications::kGameLose, this);
        }),
    }));
}

void PlayRole::die() {
    if (fsm_->isInState(RoleInvincibleState::instance()) ||
        fsm_->isInState(RoleDieState::instance()))
        return;
    hpCurr_ -= 1;
    engine::Juice::shared().shake(kHurtShake, kHurtShakeTime);
    if (GameBLL* bll = getOwnerBLL())
        if (GameUILayer* hud = bll->getGameUI()) hud->showHurt();
    if (hpCurr_ > 0) {
        SoundBLL::getInstance()->playEffect(QZSound::kHeroHit);
        invincible();
    } else if (!fsm_->isInState(RoleDieState::instance())) {
        fsm_->changeState(RoleDieState::instance());
    }
    showLives();
}

void PlayRole::relive() {
    initPosition();
    hpCurr_ = hpInit_;
    showLives();
    setPositionY(480);
    // A paid revival starts from rest: the speed of the fall that killed the hero (over 27
    // points a frame after a low fall) would otherwise cost a life right after the blink.
    acceleration_ = 0;
    setIsCollision(true);
    if (armature_) armature_->getAnimation()->resume();
    fsm_->changeState(RoleInitState::instance());
    engine::Node* target = armature_ ? static_cast<engine::Node*>(armature_) : this;
    target->setGhostOpacity(kGhostOpacity);
    target->runAction(engine::Sequence::create({
        engine::Blink::create(1.2f, 3),
        engine::Call::create([this, target] {
            if (armature_) armature_->setVisible(true);
            // Only a hero still waiting flies on: an invincibility begun meanwhile (a bullet,
            // a fall) keeps its full 2 s, and its ghost.
            if (fsm_->isInState(RoleInitState::instance())) {
                target->setGhostOpacity(0);
                fsm_->changeState(RoleFlyState::instance());
            }
        }),
    }));
}

void PlayRole::invincible() {
    if (!fsm_->isInState(RoleInvincibleState::instance()))
        fsm_->changeState(RoleInvincibleState::instance());
}

void PlayRole::fall() {
    if (isJump_) return;
    if (getPositionY() < kFloor) {
        die();
        return;
    }
    setPosition(getPosition() + Vec2(0, -acceleration_));
    acceleration_ += kFallStep;
}

void PlayRole::jump() {
    if (getPositionY() >= kJumpCeiling) return;
    acceleration_ = 0;
    SoundBLL::getInstance()->playEffect(QZSound::kJump);
    isJump_ = true;
    stopActionByTag(kJumpActionTag);
    engine::Action* rise = engine::Sequence::create({
        engine::EaseSineOut::create(engine::MoveBy::create(kJumpTime, Vec2(0, kJumpHeight))),
        engine::Delay::create(kJumpRest),
        engine::Call::create([this] { jumpComplete(); }),
    });
    rise->setTag(kJumpActionTag);
    runAction(rise);
}

void PlayRole::stopJump() {
    stopActionByTag(kJumpActionTag);
    isJump_ = false;
}

void PlayRole::jumpComplete() {
    isJump_ = false;
}

void PlayRole::touch() {
    if (fsm_->isInState(RoleInitState::instance())) {
        fsm_->changeState(RoleFlyState::instance());
        jump();
    } else if (fsm_->isInState(RoleFlyState::instance()) ||
               fsm_->isInState(RoleInvincibleState::instance())) {
        jump();
    } else if (fsm_->isInState(RoleMackState::instance())) {
        killPending_ += 1;
        killAnimate();
        if (GameBLL* bll = getOwnerBLL()) bll->enemyBeingAttack(this);
    }
}

bool PlayRole::makeFinish(float dt) {
    mackClock_ += dt;
    if (mackClock_ > static_cast<float>(currMackOverTime_)) {
        killReady_ = true;
        killPending_ = 0;
        mackClock_ = 0;
        return true;
    }
    return false;
}

void PlayRole::update(float dt) {
    fsm_->updateTime(dt);
}

void PlayRole::collision(CollisionBase* other) {
    if (!other) return;
    const CollisionBase::type_id type = other->getOType();
    if (type == CollisionBase::Stunt) {
        if (fsm_->isInState(RoleFlyState::instance()))
            fsm_->changeState(RoleReadyMakeState::instance());
    }
    GameBLL* bll = getOwnerBLL();
    Enemy* boss = bll ? bll->getCurrEnemy() : nullptr;
    switch (type) {
        case CollisionBase::Missite:
            other->setIsCollision(false);
            attacMissile(boss);
            break;
        case CollisionBase::Light:
            other->setIsCollision(false);
            attackLightning(boss);
            break;
        case CollisionBase::Devil:
            other->setIsCollision(false);
            attacDevial(boss);
            break;
        case CollisionBase::Heart:
            other->setIsCollision(false);
            if (hpCurr_ < hpInit_) {
                hpCurr_ += 1;
                showLives();
            }
            break;
        default:
            break;
    }
}

engine::Rect PlayRole::getCollisionRect() {
    return getNodeToParentTransform().applyToRect(CollisionBase::getCollisionRect());
}

Vec2 PlayRole::getRoleMapPosition() const {
    Vec2 p = getPosition();
    // Asked several times a frame: the battle's own world layer first, without a cast.
    GameBLL* bll = getOwnerBLL();
    GameLayer* layer = bll ? bll->getGameLayer() : nullptr;
    if (!layer || layer != getParent()) layer = dynamic_cast<GameLayer*>(getParent());
    if (layer) {
        const float mapX = layer->getMapPosition().x;
        p.x += mapX < 0 ? -mapX : mapX;
    }
    return p;
}

void PlayRole::movementCallback(engine::Armature* armature, engine::MovementEventType type,
                                const std::string& movementId) {
    if (type == engine::MovementEventType::LoopComplete &&
        movementId == QZRecordText(model_->ActionKill)) {
        killReady_ = true;
        killPending_ -= 1;
        if (killPending_ <= 0 && model_->IsKillLoop == 0) makeAnimate();
    } else if (type == engine::MovementEventType::Complete && movementId == "heishandian") {
        // The lightning's armature: its parent is the flash layer, which goes with it.
        if (armature && armature->getParent()) armature->getParent()->removeFromParent(true);
    }
}

void PlayRole::showLives() {
    GameBLL* bll = getOwnerBLL();
    if (bll && bll->getGameUI()) bll->getGameUI()->setLifeNumber(hpCurr_);
}

// ---- the power attacks --------------------------------------------------------------

namespace {

// The HUD of the hero's battle, or null once that battle is over.
GameUILayer* battleHud(PlayRole* hero) {
    GameBLL* bll = hero->getOwnerBLL();
    return bll ? bll->getGameUI() : nullptr;
}

}  // namespace

void PlayRole::attacMissile(Enemy* boss) {
    fireMissile(boss, nullptr);
}

void PlayRole::attacDevial(Enemy* boss) {
    fireMissile(boss, "data/imgs/zidanfashe.png");
}

void PlayRole::fireMissile(Enemy* boss, const char* picture) {
    if (!boss) return;
    engine::Node* world = getParent();
    if (!world) return;
    SoundBLL::getInstance()->playEffect(QZSound::kMissile);
    const Vec2 target = boss->getPosition();
    const Vec2 start = target + Vec2(-500, 0);
    BulletMissite* missile = BulletMissite::create();
    if (!missile) return;
    if (picture) missile->setTextureFile(picture);
    missile->setPosition(start);
    world->addChild(missile);
    // The boss and the hero are held until impact: a boss removed meanwhile is hit
    // harmlessly, never freed under the missile.
    engine::Retained<Enemy> heldBoss(boss);
    engine::Retained<PlayRole> heldHero(this);
    missile->runAction(engine::Sequence::create({
        engine::MoveTo::create(0.5f, target),
        engine::Call::create([missile, heldBoss, heldHero] {
            missile->boom();
            heldBoss->runAction(engine::Blink::create(0.2f, 5));
            heldBoss->subHp(heldHero->getAttack());
            if (GameUILayer* hud = battleHud(heldHero.get()))
                hud->setLoadingPercent(heldBoss->getPercent());
        }),
        engine::Delay::create(2.0f),
        engine::RemoveSelf::create(),
    }));
}

void PlayRole::attackLightning(Enemy* boss) {
    if (!boss) return;
    engine::Node* world = getParent();
    if (!world) return;
    SoundBLL::getInstance()->playEffect(QZSound::kLightning);
    engine::ColorLayer* flash = engine::ColorLayer::create(engine::Rgba(255, 255, 255, 200));
    // The wash is translucent, the bolt in it is not.
    flash->setCascadeOpacityEnabled(false);
    flash->setOpacity(0);
    flash->runAction(engine::Sequence::create({
        engine::FadeTo::create(kFlashEase, engine::Juice::shared().reducedMotion()
                                               ? kFlashOpacity / 2
                                               : kFlashOpacity),
        engine::Delay::create(kBoltTime - 3 * kFlashEase),
        engine::FadeTo::create(kFlashEase, 0),
    }));
    world->addChild(flash);
    engine::ArmatureDataCache::shared().addFile("data/guge/shandian.ExportJson");
    engine::Armature* bolt = engine::Armature::create("shandian");
    if (bolt) {
        engine::Retained<PlayRole> heldHero(this);
        bolt->getAnimation()->setMovementEventCallback(
            [heldHero](engine::Armature* a, engine::MovementEventType type, const std::string& id) {
                heldHero->movementCallback(a, type, id);
            });
        bolt->getAnimation()->play("heishandian");
        flash->addChild(bolt);
        bolt->setPosition(boss->getPosition());
    } else {
        // Without the bolt nothing would ever end the flash.
        flash->runAction(
            engine::Sequence::create({engine::Delay::create(0.5f), engine::RemoveSelf::create()}));
    }
    for (const auto& bullet : boss->getBullets()) bullet->setVisible(false);
    // The boss runs it, so it is the boss's to stop; the hero is held to the end.
    engine::Retained<PlayRole> heldHero(this);
    boss->runAction(engine::Sequence::create({
        engine::Blink::create(0.2f, 5),
        engine::Call::create([boss, heldHero] {
            boss->subHp(heldHero->getAttack());
            if (GameUILayer* hud = battleHud(heldHero.get()))
                hud->setLoadingPercent(boss->getPercent());
        }),
    }));
}
