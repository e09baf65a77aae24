#include "HeartObject.h"

#include "QZSounds.h"
#include "SoundBLL.h"

HeartObject* HeartObject::create() {
    return engine::makeNode<HeartObject>();
}

HeartObject::HeartObject() = default;
HeartObject::~HeartObject() = default;

bool HeartObject::init() {
    return initPickup("data/imgs/shengming.png");
}

void HeartObject::collision(CollisionBase*) {
    setIsRemove(true);
    SoundBLL::getInstance()->playEffect(QZSound::kHeart);
}
