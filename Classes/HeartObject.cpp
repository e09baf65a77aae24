/*
 * Makes the heart pickup and plays its feedback when taken; the life itself is added in
 * PlayRole::collision.
 */
#include "HeartObject.h"

#include "GameBLL.h"
#include "GameUILayer.h"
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

void HeartObject::collision(CollisionBase* taker) {
    setIsRemove(true);
    // The battle is found through the taker, so a null taker skips only the HUD effects. The heart
    // flies even when lives are full.
    GameBLL* bll = taker ? taker->getOwnerBLL() : nullptr;
    if (GameUILayer* hud = bll ? bll->getGameUI() : nullptr) {
        const engine::Vec2 at =
            getParent() ? getParent()->convertToWorldSpace(getPosition()) : getPosition();
        hud->sparkle(at, 6, engine::Rgb(255, 150, 170));
        hud->flyHeart(at);
    }
    SoundBLL::getInstance()->playEffect(QZSound::kHeart);
}
