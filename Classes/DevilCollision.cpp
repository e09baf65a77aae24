/*
 * A pickup that, once touched, only marks itself for removal and leaves the taking away to other
 * code.
 */
#include "DevilCollision.h"

DevilCollision* DevilCollision::create() {
    return engine::makeNode<DevilCollision>();
}

DevilCollision::DevilCollision() = default;
DevilCollision::~DevilCollision() = default;

bool DevilCollision::init() {
    return initPickup("data/imgs/gongji_2.png");
}

void DevilCollision::collision(CollisionBase*) {
    setIsRemove(true);
}
