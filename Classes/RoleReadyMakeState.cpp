#include "RoleReadyMakeState.h"

#include "Enemy.h"
#include "EnemyReadyFearState.h"
#include "GameBLL.h"
#include "GameLayer.h"
#include "GameStateRoleMack.h"
#include "RoleMackState.h"
#include "engine/actions/Actions.h"

RoleReadyMakeState* RoleReadyMakeState::instance() {
    static RoleReadyMakeState state;
    return &state;
}

void RoleReadyMakeState::enter(PlayRole* hero) {
    hero->makeAnimate();
    // The hero is placed for the transformation: a jump still rising would carry it on.
    hero->stopJump();
    hero->initPosition();

    // The entry flash: a burst over the hero as the demon form appears. It plays once and
    // goes, and is not part of the timing of the opening.
    engine::ArmatureDataCache::shared().addFile("data/guge/bianshen.ExportJson");
    if (engine::Armature* flash = engine::Armature::create("bianshen")) {
        flash->getAnimation()->play("bianshen");
        flash->setPosition(0, 0);
        hero->addChild(flash, 1);
        flash->runAction(
            engine::Sequence::create({engine::Delay::create(0.6f), engine::RemoveSelf::create()}));
    }

    engine::ArmatureDataCache::shared().addFile("data/guge/wuliao1.ExportJson");
    if (engine::Armature* lines = engine::Armature::create("wuliao1")) {
        lines->getAnimation()->play("suduxian");
        lines->setPosition(200, 0);
        lines->setTag(PlayRole::kMakeEffectTag);
        hero->addChild(lines);
    }

    GameBLL* bll = hero->getOwnerBLL();
    GameLayer* world = bll ? bll->getGameLayer() : nullptr;
    // The zoom on the hero; its end is the transformation proper. Without a world layer
    // the hero still waits the same 1.9 s.
    engine::Retained<PlayRole> held(hero);
    engine::Action* toMack = engine::Call::create([held] {
        if (held->getFSM()->isInState(RoleReadyMakeState::instance())) {
            held->getFSM()->changeState(RoleMackState::instance());
            return;
        }
        // A hit cut the opening short (the hero is blinking or dying; the collision pass lets
        // bullets pass once the orb is taken, so this is the safety net): call the
        // transformation off, or the battle would stay in its transformation state, with no
        // collisions and no pickups, for good.
        GameBLL* owner = held->getOwnerBLL();
        if (owner && owner->getFSM()->isInState(GameStateRoleMack::instance()))
            owner->getFSM()->backState();
    });
    if (world) {
        world->runAction(engine::Sequence::create({
            engine::Spawn::create({engine::MoveTo::create(0.2f, engine::Vec2(120, -100)),
                                   engine::ScaleTo::create(0.2f, 1.5f)}),
            engine::Delay::create(1.5f),
            engine::Spawn::create({engine::MoveTo::create(0.2f, engine::Vec2(0, 0)),
                                   engine::ScaleTo::create(0.2f, 1.0f)}),
            static_cast<engine::FiniteTimeAction*>(toMack),
        }));
    } else {
        hero->runAction(engine::Sequence::create(
            {engine::Delay::create(1.9f), static_cast<engine::FiniteTimeAction*>(toMack)}));
    }

    if (!bll) return;
    if (Enemy* boss = bll->getCurrEnemy())
        boss->getFSM()->changeState(EnemyReadyFearState::instance());
    bll->getFSM()->changeState(GameStateRoleMack::instance());
}

void RoleReadyMakeState::execute(PlayRole*) {}

void RoleReadyMakeState::exit(PlayRole* hero) {
    hero->removeChildByTag(PlayRole::kMakeEffectTag, true);
}

void RoleReadyMakeState::executeTime(PlayRole*, float) {}
