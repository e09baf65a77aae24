#include "GameStateStart.h"

GameStateStart* GameStateStart::instance() {
    static GameStateStart state;
    return &state;
}

void GameStateStart::enter(GameBLL*) {}
void GameStateStart::execute(GameBLL*) {}
void GameStateStart::exit(GameBLL*) {}
void GameStateStart::executeTime(GameBLL*, float) {}
