/*
 * A pickup that loads its own picture and flags itself for removal on collision, whatever object
 * touched it.
 */
#include "StuntCollision.h"

StuntCollision* StuntCollision::create() {
    return engine::makeNode<StuntCollision>();
}

StuntCollision::StuntCollision() = default;
StuntCollision::~StuntCollision() = default;

bool StuntCollision::init() {
    return initPickup("data/imgs/gongji_1.png");
}

void StuntCollision::collision(CollisionBase*) {
    setIsRemove(true);
}
