#pragma once

#include "State.h"

class GameBLL;

// Before the first touch of a battle: nothing runs.
class GameStateStart : public State<GameBLL> {
public:
    static GameStateStart* instance();

    void enter(GameBLL* battle) override;
    void execute(GameBLL* battle) override;
    void exit(GameBLL* battle) override;
    void executeTime(GameBLL* battle, float dt) override;

private:
    GameStateStart() = default;
};
