/*
 * Ties the hero's transformation to the battle: enter turns on the HUD's touch screen and puts the
 * current boss in its fear state, exit clears the HUD and sends the battle back to its previous
 * state.
 */
#include "RoleMackState.h"

#include "Enemy.h"
#include "EnemyFearState.h"
#include "GameBLL.h"
#include "GameUILayer.h"
#include "RoleInvincibleState.h"

RoleMackState* RoleMackState::instance() {
    static RoleMackState state;
    return &state;
}

void RoleMackState::enter(PlayRole* hero) {
    hero->makeAnimate();
    GameBLL* bll = hero->getOwnerBLL();
    // Without a battle the hero still transforms; only the HUD and boss steps are skipped.
    if (!bll) return;
    if (GameUILayer* hud = bll->getGameUI()) hud->showTouchScreen(true);
    if (Enemy* boss = bll->getCurrEnemy()) boss->getFSM()->changeState(EnemyFearState::instance());
}

void RoleMackState::execute(PlayRole*) {}

void RoleMackState::exit(PlayRole* hero) {
    if (GameBLL* bll = hero->getOwnerBLL()) {
        if (GameUILayer* hud = bll->getGameUI()) {
            hud->showTouchScreen(false);
            hud->setStreakShow(false);
            hud->showHitNum(false, 0);
        }
        bll->getFSM()->backState();
    }
    hero->flyAnimate();
}

void RoleMackState::executeTime(PlayRole* hero, float dt) {
    // The way out leads through the blink, not straight to RoleFlyState.
    if (hero->makeFinish(dt)) hero->getFSM()->changeState(RoleInvincibleState::instance());
}
