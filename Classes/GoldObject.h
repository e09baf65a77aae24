#pragma once

#include "CollisionBase.h"

// The Gold pickup ("data/imgs/qian.png"). Touching it uses it up; the hero's side of
// the effect is PlayRole::collision.
class GoldObject : public CollisionBase {
public:
    static GoldObject* create();

    GoldObject();
    ~GoldObject() override;

    bool init() override;
    void collision(CollisionBase* other) override;
};
