#include "BulletBase.h"

#include "Enemy.h"
#include "engine/scene/Sprite.h"

BulletBase* BulletBase::create() {
    return engine::makeNode<BulletBase>();
}

BulletBase::BulletBase() = default;
BulletBase::~BulletBase() = default;

bool BulletBase::init() {
    if (!GameObject::init()) return false;
    picture_ = engine::Sprite::create("data/imgs/boss_zidan.png");
    if (!picture_) return false;
    picture_->setPosition(0, 0);
    addChild(picture_);
    power_ = false;
    return true;
}

void BulletBase::setTextureFile(const std::string& path) {
    if (picture_) picture_->setTexture(path);
}

void BulletBase::setRotation(float degrees) {
    if (picture_) picture_->setRotation(degrees);
}

engine::Rect BulletBase::getButtelRect() const {
    // Asked for every bullet every frame: a plain bullet's box is a fixed 5 x 5 at its
    // position, so its picture's box is worked out only for a power bullet.
    if (!power_) return engine::Rect(getPosition(), engine::Size(5, 5));
    engine::Rect box = picture_ ? picture_->getBoundingBox() : engine::Rect();
    box.origin = getPosition();
    return box;
}

void BulletBase::finishFlight() {
    if (ownerEnemy_) {
        ownerEnemy_->removeBullet(this);
    } else {
        // The boss has left the scene: nobody to tell, the bullet just goes.
        removeFromParent(true);
    }
}
