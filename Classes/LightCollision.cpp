/*
 * Makes the light pickup, which only marks itself for removal when touched; PlayRole::collision
 * launches the lightning at the boss.
 */
#include "LightCollision.h"

LightCollision* LightCollision::create() {
    return engine::makeNode<LightCollision>();
}

LightCollision::LightCollision() = default;
LightCollision::~LightCollision() = default;

bool LightCollision::init() {
    return initPickup("data/imgs/gongji_4.png");
}

void LightCollision::collision(CollisionBase*) {
    setIsRemove(true);
}
