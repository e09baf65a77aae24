#pragma once

#include "State.h"

class GameBLL;

// The hero is transformed: world, hero and boss only (no hits, no pickups, no respawn).
class GameStateRoleMack : public State<GameBLL> {
public:
    static GameStateRoleMack* instance();

    void enter(GameBLL* battle) override;
    void execute(GameBLL* battle) override;
    void exit(GameBLL* battle) override;
    void executeTime(GameBLL* battle, float dt) override;

private:
    GameStateRoleMack() = default;
};
