#include "GameStateRoleMack.h"

#include "GameBLL.h"

GameStateRoleMack* GameStateRoleMack::instance() {
    static GameStateRoleMack state;
    return &state;
}

void GameStateRoleMack::enter(GameBLL*) {}
void GameStateRoleMack::execute(GameBLL*) {}
void GameStateRoleMack::exit(GameBLL*) {}
void GameStateRoleMack::executeTime(GameBLL*, float) {}
