#pragma once

#include "CollisionBase.h"

// The Light pickup ("data/imgs/gongji_4.png"). Touching it uses it up; the hero's side of
// the effect is PlayRole::collision.
class LightCollision : public CollisionBase {
public:
    static LightCollision* create();

    LightCollision();
    ~LightCollision() override;

    bool init() override;
    void collision(CollisionBase* other) override;
};
