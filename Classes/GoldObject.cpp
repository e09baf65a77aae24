#include "GoldObject.h"

#include "GameBLL.h"
#include "QZSounds.h"
#include "SoundBLL.h"

GoldObject* GoldObject::create() {
    return engine::makeNode<GoldObject>();
}

GoldObject::GoldObject() = default;
GoldObject::~GoldObject() = default;

bool GoldObject::init() {
    return initPickup("data/imgs/qian.png");
}

void GoldObject::collision(CollisionBase*) {
    setIsRemove(true);
    if (GameBLL* bll = getOwnerBLL()) bll->setAddGold(bll->getAddGold() + 1);
    SoundBLL::getInstance()->playEffect(QZSound::kCoin);
}
