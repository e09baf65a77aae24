#pragma once

#include "CollisionBase.h"

// The Heart pickup ("data/imgs/shengming.png"). Touching it uses it up; the hero's side of
// the effect is PlayRole::collision.
class HeartObject : public CollisionBase {
public:
    static HeartObject* create();

    HeartObject();
    ~HeartObject() override;

    bool init() override;
    void collision(CollisionBase* other) override;
};
