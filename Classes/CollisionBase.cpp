/*
 * Gives battle objects a link to their controller that notices when it is gone, and gives pickups
 * their pulsing picture. Touching and pausing do nothing unless a subclass overrides them.
 */
#include "CollisionBase.h"

#include "GameBLL.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"

CollisionBase::CollisionBase() = default;
CollisionBase::~CollisionBase() = default;

bool CollisionBase::init() {
    return GameObject::init();
}

void CollisionBase::collision(CollisionBase*) {}

void CollisionBase::setPause(bool) {}

GameBLL* CollisionBase::getOwnerBLL() const {
    if (!ownerBLL_ || ownerAlive_.expired()) return nullptr;
    return ownerBLL_;
}

bool CollisionBase::isOwnerGone() const {
    // An object never given a controller is not counted as gone, though getOwnerBLL returns null
    // for it too.
    return ownerBLL_ && ownerAlive_.expired();
}

void CollisionBase::setOwnerBLL(GameBLL* bll) {
    ownerBLL_ = bll;
    ownerAlive_ = bll ? bll->getLifeToken() : std::weak_ptr<const void>();
}

bool CollisionBase::initPickup(const char* picturePath) {
    // The qualified name matters: a pickup's own init calls initPickup, so a virtual call here
    // would recurse without end.
    if (!CollisionBase::init()) return false;
    picture_ = engine::Sprite::create(picturePath);
    if (!picture_) return false;
    picture_->setPosition(0, 0);
    addChild(picture_);
    // Half a second up to 1.2 times and half a second back, so one pulse lasts a second.
    auto* grow = engine::ScaleBy::create(0.5f, 1.2f);
    picture_->runAction(
        engine::RepeatForever::create(engine::Sequence::create({grow, grow->reverse()})));
    return true;
}
