#include "GameStateRoleMack.h"

#include "Enemy.h"
#include "GameBLL.h"
#include "GameLayer.h"
#include "PlayRole.h"

GameStateRoleMack* GameStateRoleMack::instance() {
    static GameStateRoleMack state;
    return &state;
}

void GameStateRoleMack::enter(GameBLL*) {}

void GameStateRoleMack::execute(GameBLL*) {}

void GameStateRoleMack::exit(GameBLL*) {}

// No collision pass, no pickups, no respawn timer while the hero is transformed.
void GameStateRoleMack::executeTime(GameBLL* battle, float dt) {
    if (GameLayer* world = battle->getGameLayer()) world->update(dt);
    if (PlayRole* hero = battle->getCurrPlayRole()) hero->update(dt);
    if (Enemy* boss = battle->getCurrEnemy()) boss->update(dt);
}
