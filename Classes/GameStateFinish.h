#pragma once

#include "State.h"

class GameBLL;

// A finished battle; does nothing. Nothing leads to it.
class GameStateFinish : public State<GameBLL> {
public:
    static GameStateFinish* instance();

    void enter(GameBLL* battle) override;
    void execute(GameBLL* battle) override;
    void exit(GameBLL* battle) override;
    void executeTime(GameBLL* battle, float dt) override;

private:
    GameStateFinish() = default;
};
