#include "GameStateRun.h"

#include "GameBLL.h"

GameStateRun* GameStateRun::instance() {
    static GameStateRun state;
    return &state;
}

void GameStateRun::enter(GameBLL*) {}
void GameStateRun::execute(GameBLL*) {}
void GameStateRun::exit(GameBLL*) {}
void GameStateRun::executeTime(GameBLL*, float) {}
