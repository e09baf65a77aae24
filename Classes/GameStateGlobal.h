#pragma once

#include "State.h"

class GameBLL;

// A battle-wide state that does nothing; never installed.
class GameStateGlobal : public State<GameBLL> {
public:
    static GameStateGlobal* instance();

    void enter(GameBLL* battle) override;
    void execute(GameBLL* battle) override;
    void exit(GameBLL* battle) override;
    void executeTime(GameBLL* battle, float dt) override;

private:
    GameStateGlobal() = default;
};
