#include "EnemyReadyFearState.h"

#include "Enemy.h"

EnemyReadyFearState* EnemyReadyFearState::instance() {
    static EnemyReadyFearState state;
    return &state;
}

void EnemyReadyFearState::enter(Enemy* boss) {
    // A transformation that begins on the frame a boss was found dead has just started
    // the boss's exit (leaving its death state); stopping it would leave the boss on
    // screen for good.
    if (boss->isLeaving()) return;
    boss->initPosition();
    boss->stopAllActions();
}
void EnemyReadyFearState::execute(Enemy*) {}
void EnemyReadyFearState::exit(Enemy*) {}
void EnemyReadyFearState::executeTime(Enemy*, float) {}
