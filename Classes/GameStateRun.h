#pragma once

#include "State.h"

class GameBLL;

// Normal play: world scroll, hero, boss (or the respawn timer), collision pass, pickup spawner.
class GameStateRun : public State<GameBLL> {
public:
    static GameStateRun* instance();

    // With no boss on stage, the next one is built after this long.
    static constexpr float kRespawnSeconds = 6.0f;

    void enter(GameBLL* battle) override;
    void execute(GameBLL* battle) override;
    void exit(GameBLL* battle) override;
    void executeTime(GameBLL* battle, float dt) override;

private:
    GameStateRun() = default;
};
