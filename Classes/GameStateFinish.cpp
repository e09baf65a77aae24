#include "GameStateFinish.h"

GameStateFinish* GameStateFinish::instance() {
    static GameStateFinish state;
    return &state;
}

void GameStateFinish::enter(GameBLL*) {}
void GameStateFinish::execute(GameBLL*) {}
void GameStateFinish::exit(GameBLL*) {}
void GameStateFinish::executeTime(GameBLL*, float) {}
