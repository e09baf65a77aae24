#include "GameStatePause.h"

#include "engine/scene/Director.h"

GameStatePause* GameStatePause::instance() {
    static GameStatePause state;
    return &state;
}

void GameStatePause::enter(GameBLL*) {
    engine::Director::shared().pause();
}
void GameStatePause::execute(GameBLL*) {}
void GameStatePause::exit(GameBLL*) {
    engine::Director::shared().resume();
}
void GameStatePause::executeTime(GameBLL*, float) {}
