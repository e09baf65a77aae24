/*
 * Makes the missile pickup, which only marks itself for removal when touched; PlayRole::collision
 * fires the missile at the boss.
 */
#include "MissiteCollision.h"

MissiteCollision* MissiteCollision::create() {
    return engine::makeNode<MissiteCollision>();
}

MissiteCollision::MissiteCollision() = default;
MissiteCollision::~MissiteCollision() = default;

bool MissiteCollision::init() {
    return initPickup("data/imgs/gongji_3.png");
}

void MissiteCollision::collision(CollisionBase*) {
    setIsRemove(true);
}
