#pragma once

#include "CollisionBase.h"

// The Stunt pickup ("data/imgs/gongji_1.png"). Touching it uses it up; the hero's side of
// the effect is PlayRole::collision.
class StuntCollision : public CollisionBase {
public:
    static StuntCollision* create();

    StuntCollision();
    ~StuntCollision() override;

    bool init() override;
    void collision(CollisionBase* other) override;
};
