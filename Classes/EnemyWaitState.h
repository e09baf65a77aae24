#pragma once

#include "State.h"

class Enemy;

// On patrol: the volley clock runs, and zero hit points start the death sequence.
class EnemyWaitState : public State<Enemy> {
public:
    static EnemyWaitState* instance();

    void enter(Enemy* boss) override;
    void execute(Enemy* boss) override;
    void exit(Enemy* boss) override;
    void executeTime(Enemy* boss, float dt) override;

private:
    EnemyWaitState() = default;
    EnemyWaitState(const EnemyWaitState&) = delete;
    EnemyWaitState& operator=(const EnemyWaitState&) = delete;
};
