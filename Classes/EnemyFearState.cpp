/*
 * Starts the boss's fear animation and adds up frame time until the machine is sent back to its
 * previous state.
 */
#include "EnemyFearState.h"

#include "Enemy.h"

namespace {
float fearClock = 0;
}

EnemyFearState* EnemyFearState::instance() {
    static EnemyFearState state;
    return &state;
}

float EnemyFearState::getFearClock() {
    return fearClock;
}
void EnemyFearState::setFearClock(float seconds) {
    fearClock = seconds;
}

void EnemyFearState::enter(Enemy* boss) {
    boss->fearAnimate();
}
void EnemyFearState::execute(Enemy*) {}
// The clock is left as it is: a fear cut short at 2 seconds makes the next last 1.
void EnemyFearState::exit(Enemy*) {}

void EnemyFearState::executeTime(Enemy* boss, float dt) {
    fearClock += dt;
    if (fearClock >= 3.0f) {
        fearClock = 0;
        boss->getFSM()->backState();
    }
}
