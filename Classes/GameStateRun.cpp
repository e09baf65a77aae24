#include "GameStateRun.h"

#include "Enemy.h"
#include "EnemyWaitState.h"
#include "GameBLL.h"
#include "GameLayer.h"
#include "PlayRole.h"

GameStateRun* GameStateRun::instance() {
    static GameStateRun state;
    return &state;
}

void GameStateRun::enter(GameBLL* battle) {
    if (Enemy* boss = battle->getCurrEnemy())
        boss->getFSM()->changeState(EnemyWaitState::instance());
}

void GameStateRun::execute(GameBLL*) {}

void GameStateRun::exit(GameBLL*) {}

void GameStateRun::executeTime(GameBLL* battle, float dt) {
    if (GameLayer* world = battle->getGameLayer()) world->update(dt);
    if (PlayRole* hero = battle->getCurrPlayRole()) hero->update(dt);
    if (Enemy* boss = battle->getCurrEnemy()) {
        boss->update(dt);
    } else {
        const float timer = GameBLL::getRespawnTimer() + dt;
        GameBLL::setRespawnTimer(timer);
        if (timer >= kRespawnSeconds) {
            GameBLL::setRespawnTimer(0);
            battle->buildEnemy();
        }
    }
    battle->collision();
    battle->putTools(dt);
}
