/*
 * Makes the coin pickup and handles its being taken, which uses it up, adds one to the battle's
 * coins and plays a sound.
 */
#include "GoldObject.h"

#include "GameBLL.h"
#include "GameUILayer.h"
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
    // Without a battle the coin still disappears and sounds, but nothing is counted.
    if (GameBLL* bll = getOwnerBLL()) {
        bll->setAddGold(bll->getAddGold() + 1);
        if (GameUILayer* hud = bll->getGameUI()) {
            hud->setCoinCount(bll->getAddGold());
            // getPosition() is relative to the parent, while the HUD expects a world point.
            const engine::Vec2 at =
                getParent() ? getParent()->convertToWorldSpace(getPosition()) : getPosition();
            hud->sparkle(at, 5, engine::Rgb(255, 226, 122));
        }
    }
    SoundBLL::getInstance()->playEffect(QZSound::kCoin);
}
