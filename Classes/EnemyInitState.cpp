/*
 * Supplies a shared idle state with empty handlers, so leaving it takes an outside call.
 */
#include "EnemyInitState.h"

#include "Enemy.h"

EnemyInitState* EnemyInitState::instance() {
    static EnemyInitState state;
    return &state;
}

void EnemyInitState::enter(Enemy*) {}
void EnemyInitState::execute(Enemy*) {}
void EnemyInitState::exit(Enemy*) {}
void EnemyInitState::executeTime(Enemy*, float) {}
