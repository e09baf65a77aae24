#pragma once

#include "State.h"

class Enemy;

// Before the entrance and after the death sequence: the boss does nothing.
class EnemyInitState : public State<Enemy> {
public:
    static EnemyInitState* instance();

    void enter(Enemy* boss) override;
    void execute(Enemy* boss) override;
    void exit(Enemy* boss) override;
    void executeTime(Enemy* boss, float dt) override;

private:
    EnemyInitState() = default;
    EnemyInitState(const EnemyInitState&) = delete;
    EnemyInitState& operator=(const EnemyInitState&) = delete;
};
