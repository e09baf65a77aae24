#pragma once

#include "State.h"

class Enemy;

// The hero is transformed: the boss cowers for 3 seconds, then goes back to the state before.
class EnemyFearState : public State<Enemy> {
public:
    static EnemyFearState* instance();

    void enter(Enemy* boss) override;
    void execute(Enemy* boss) override;
    void exit(Enemy* boss) override;
    void executeTime(Enemy* boss, float dt) override;

    // The fear clock is one value for the whole game, not one per boss; it is reset only
    // when it reaches 3 seconds.
    static float getFearClock();
    static void setFearClock(float seconds);

private:
    EnemyFearState() = default;
    EnemyFearState(const EnemyFearState&) = delete;
    EnemyFearState& operator=(const EnemyFearState&) = delete;
};
