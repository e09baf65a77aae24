#pragma once

#include "State.h"

class Enemy;

// The hero is transforming: back to the start position, every action stopped.
class EnemyReadyFearState : public State<Enemy> {
public:
    static EnemyReadyFearState* instance();

    void enter(Enemy* boss) override;
    void execute(Enemy* boss) override;
    void exit(Enemy* boss) override;
    void executeTime(Enemy* boss, float dt) override;

private:
    EnemyReadyFearState() = default;
    EnemyReadyFearState(const EnemyReadyFearState&) = delete;
    EnemyReadyFearState& operator=(const EnemyReadyFearState&) = delete;
};
