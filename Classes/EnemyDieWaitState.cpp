/*
 * Keeps a beaten boss waiting while the hero's machine is in RoleMackState, then changes to
 * EnemyInitState. The send-off sits in exit, so it runs on leaving this state.
 */
#include "EnemyDieWaitState.h"

#include "Enemy.h"
#include "EnemyInitState.h"
#include "GameBLL.h"
#include "PlayRole.h"
#include "QZSounds.h"
#include "RoleMackState.h"
#include "SoundBLL.h"

EnemyDieWaitState* EnemyDieWaitState::instance() {
    static EnemyDieWaitState state;
    return &state;
}

void EnemyDieWaitState::enter(Enemy*) {
    SoundBLL::getInstance()->playEffect(QZSound::kBossDeath);
}

void EnemyDieWaitState::execute(Enemy*) {}

void EnemyDieWaitState::executeTime(Enemy* boss, float) {
    // A boss beaten during the transformation stays until the hero changes back.
    GameBLL* bll = boss->getOwnerBLL();
    PlayRole* hero = bll ? bll->getCurrPlayRole() : nullptr;
    // With no controller or no hero there is nothing to wait for.
    if (hero && hero->getFSM()->isInState(RoleMackState::instance())) return;
    boss->getFSM()->changeState(EnemyInitState::instance());
}

void EnemyDieWaitState::exit(Enemy* boss) {
    if (GameBLL* bll = boss->getOwnerBLL()) {
        // Clears the slot only if it still names this boss, so a successor is not dropped.
        if (bll->getCurrEnemy() == boss) bll->setCurrEnemy(nullptr);
        bll->putMoney(boss);
    }
    boss->overAnimate();
}
