/*
 * Shows a missile as a single picture and, on boom, swaps it for an explosion armature at the same
 * spot. Both are children of this node, so they move with it.
 */
#include "BulletMissite.h"

#include "engine/armature/Armature.h"
#include "engine/scene/Sprite.h"

BulletMissite* BulletMissite::create() {
    return engine::makeNode<BulletMissite>();
}

BulletMissite::BulletMissite() = default;
BulletMissite::~BulletMissite() = default;

bool BulletMissite::init() {
    if (!GameObject::init()) return false;
    picture_ = engine::Sprite::create("data/imgs/daodanfashe.png");
    if (!picture_) return false;
    picture_->setPosition(0, 0);
    addChild(picture_);
    return true;
}

void BulletMissite::setTextureFile(const std::string& path) {
    if (picture_) picture_->setTexture(path);
}

void BulletMissite::boom() {
    // Hidden, not removed, so picture_ still points to a live child afterwards.
    if (picture_) picture_->setVisible(false);
    // The armature file is registered first because create finds the armature by name.
    engine::ArmatureDataCache::shared().addFile("data/guge/baozha_donghua.ExportJson");
    engine::Armature* blast = engine::Armature::create("baozha_donghua");
    if (!blast) return;
    blast->getAnimation()->play("baozha_donghua");
    blast->setPosition(0, 0);
    addChild(blast);
}
