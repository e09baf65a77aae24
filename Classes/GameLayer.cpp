#include "GameLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "CollisionBase.h"
#include "GameBLL.h"
#include "QZGeometry.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatch.h"

namespace {
constexpr float kScrollStep = 2.5f;
constexpr std::size_t kTileCapacity = 29;

// The three pictures of a battlefield: two backgrounds and the ground tile.
const char* const kPictures[3] = {"data/imgs/beijing%d_1.png", "data/imgs/beijing%d_2.png",
                                  "data/imgs/beijing%d_3.png"};

// Each battlefield's ambient layer (embers, mist, snow): one 640 x 960 picture repeating in
// both directions, drifting at its own speed, points per second. Slower than the ground's
// 150, so it reads as the air between the far scenery and the fight.
const engine::Vec2 kAmbientDrift[3] = {{-24, 38}, {-18, 0}, {-40, -62}};
constexpr float kAmbientW = 640, kAmbientH = 960;

std::string picture(int battlefield, int part) {
    char path[64];
    std::snprintf(path, sizeof path, kPictures[part - 1], battlefield);
    return path;
}
}  // namespace

GameLayer* GameLayer::create(int battlefieldId) {
    auto* layer = new GameLayer();
    if (!layer->init(battlefieldId)) {
        delete layer;
        return nullptr;
    }
    return engine::autoreleased(layer);
}

GameLayer::~GameLayer() {
    // A finished battle's controller outlives its scene (until the next battle is built).
    if (GameBLL* bll = GameBLL::peekInstance()) bll->onSceneGone(this);
    tools_.clear();
    tiles_.clear();
}

bool GameLayer::init(int battlefieldId) {
    if (!BaseLayer::init()) return false;
    battlefieldId_ = battlefieldId;

    for (int part = 1; part <= 2; ++part) {
        auto* back = engine::Sprite::create(picture(battlefieldId, part));
        back->setPosition(QZVec2Make(0.5f, 0.5f));
        addChild(back);
    }

    // Behind the actors and the ground; pure scenery that nothing in the battle reads.
    ambient_ = engine::Node::create();
    for (int i = 0; i < 4; ++i) {
        char path[40];
        std::snprintf(path, sizeof path, "data/imgs/ambient_%d.png", battlefieldId);
        auto* tile = engine::Sprite::create(path);
        tile->setAnchorPoint(engine::Vec2(0, 0));
        tile->setPosition((i % 2) * kAmbientW, (i / 2) * kAmbientH);
        ambient_->addChild(tile);
    }
    addChild(ambient_);
    const engine::Vec2 drift = kAmbientDrift[(battlefieldId - 1) % 3];
    ambient_->schedule("drift", [this, drift](float dt) {
        engine::Vec2 p = ambient_->getPosition() + drift * dt;
        // Four tiles cover the screen from any offset in (-640, 0] x (-960, 0].
        p.x = std::fmod(p.x, kAmbientW);
        if (p.x > 0) p.x -= kAmbientW;
        p.y = std::fmod(p.y, kAmbientH);
        if (p.y > 0) p.y -= kAmbientH;
        ambient_->setPosition(p);
    });

    mapNode_ = engine::Node::create();
    addChild(mapNode_);

    batch_ = engine::SpriteBatch::create(picture(battlefieldId, 3), kTileCapacity);
    batch_->setAnchorPoint(engine::Vec2(0, 0));
    batch_->setPosition(engine::Vec2(0, 0));
    mapNode_->addChild(batch_);

    engine::Texture* texture = batch_->getTexture();
    tileWidth_ = texture ? float(texture->getWidth()) : 0;
    tileHeight_ = texture ? float(texture->getHeight()) : 0;
    for (int i = 0; i < 3; ++i) {
        auto* tile = engine::Sprite::createWithTexture(texture);
        tile->setPosition(i * tileWidth_, tileHeight_ / 2);
        batch_->addChild(tile);
        tiles_.push_back(tile);
    }
    return true;
}

void GameLayer::onEnter() {
    BaseLayer::onEnter();
}

engine::Vec2 GameLayer::getMapPosition() {
    return mapNode_->getPosition();
}

void GameLayer::update(float) {
    mapNode_->setPosition(mapNode_->getPosition() + engine::Vec2(-kScrollStep, 0));
    const float offset = std::fabs(mapNode_->getPositionX());
    if (tiles_.empty()) return;
    engine::Sprite* front = tiles_.front();
    if (front->getPositionX() < offset - tileWidth_) {
        front->setPositionX(tiles_.back()->getPositionX() + tileWidth_);
        tiles_.pop_front();
        tiles_.push_back(front);
    }
}

void GameLayer::addTools(CollisionBase* pickup) {
    if (!pickup) return;
    mapNode_->addChild(pickup, pickup->getLocalZOrder());
    tools_.emplace_back(pickup);
}

void GameLayer::removeTools(CollisionBase* pickup) {
    if (!pickup) return;
    engine::Retained<CollisionBase> keep(pickup);
    if (pickup->getParent()) pickup->removeFromParent(true);
    auto it = std::find_if(
        tools_.begin(), tools_.end(),
        [pickup](const engine::Retained<CollisionBase>& p) { return p.get() == pickup; });
    if (it != tools_.end()) tools_.erase(it);
}
