#pragma once

#include "CollisionBase.h"

// The Devil pickup ("data/imgs/gongji_2.png"). Touching it uses it up; the hero's side of
// the effect is PlayRole::collision.
class DevilCollision : public CollisionBase {
public:
    static DevilCollision* create();

    DevilCollision();
    ~DevilCollision() override;

    bool init() override;
    void collision(CollisionBase* other) override;
};
