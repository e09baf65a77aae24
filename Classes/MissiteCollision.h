#pragma once

#include "CollisionBase.h"

// The Missite pickup ("data/imgs/gongji_3.png"). Touching it uses it up; the hero's side of
// the effect is PlayRole::collision.
class MissiteCollision : public CollisionBase {
public:
    static MissiteCollision* create();

    MissiteCollision();
    ~MissiteCollision() override;

    bool init() override;
    void collision(CollisionBase* other) override;
};
