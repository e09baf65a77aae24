/*
 * Runs a waiting boss: animation on entry, then its ai on every timed update.
 */
#include "EnemyWaitState.h"

#include "Enemy.h"
#include "EnemyDieWaitState.h"

EnemyWaitState* EnemyWaitState::instance() {
    static EnemyWaitState state;
    return &state;
}

void EnemyWaitState::enter(Enemy* boss) {
    boss->waitAnimate();
}
void EnemyWaitState::execute(Enemy*) {}
void EnemyWaitState::exit(Enemy*) {}

void EnemyWaitState::executeTime(Enemy* boss, float dt) {
    // The ai runs before the health check, even on the update that leaves this state.
    boss->ai(dt);
    if (boss->getPercent() <= 0) boss->getFSM()->changeState(EnemyDieWaitState::instance());
}
