#pragma once

#include "State.h"

class GameBLL;

// Pauses the whole director on entry and resumes it on exit. Nothing leads to it.
class GameStatePause : public State<GameBLL> {
public:
    static GameStatePause* instance();

    void enter(GameBLL* battle) override;
    void execute(GameBLL* battle) override;
    void exit(GameBLL* battle) override;
    void executeTime(GameBLL* battle, float dt) override;

private:
    GameStatePause() = default;
};
