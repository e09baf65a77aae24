#pragma once

#include "State.h"

class Enemy;

// Hit points gone: waits until the hero is no longer transformed, then the boss spins off.
class EnemyDieWaitState : public State<Enemy> {
public:
    static EnemyDieWaitState* instance();

    void enter(Enemy* boss) override;
    void execute(Enemy* boss) override;
    void exit(Enemy* boss) override;
    void executeTime(Enemy* boss, float dt) override;

private:
    EnemyDieWaitState() = default;
    EnemyDieWaitState(const EnemyDieWaitState&) = delete;
    EnemyDieWaitState& operator=(const EnemyDieWaitState&) = delete;
};
