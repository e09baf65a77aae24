#include "GameStateGlobal.h"

GameStateGlobal* GameStateGlobal::instance() {
    static GameStateGlobal state;
    return &state;
}

void GameStateGlobal::enter(GameBLL*) {}
void GameStateGlobal::execute(GameBLL*) {}
void GameStateGlobal::exit(GameBLL*) {}
void GameStateGlobal::executeTime(GameBLL*, float) {}
