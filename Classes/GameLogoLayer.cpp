#include "GameLogoLayer.h"

#include <cmath>
#include <cstdio>

#include "QZEvent.h"
#include "QZGeometry.h"
#include "QZSystem.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatch.h"
#include "engine/scene/TextLabel.h"

namespace {
const char* const kBackground = "data/imgs/logo_bei_1.png";
const char* const kLogo = "data/imgs/qiye_logo.png";
const char* const kVersion = "1.00";
}  // namespace

engine::Scene* GameLogoLayer::createScene() {
    engine::Scene* scene = engine::Scene::create();
    GameLogoLayer* layer = create();
    if (scene && layer) scene->addChild(layer);
    return scene;
}

std::vector<std::string> GameLogoLayer::pictures() {
    return {kBackground, kLogo};
}

GameLogoLayer* GameLogoLayer::create() {
    auto* layer = new GameLogoLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

GameLogoLayer::~GameLogoLayer() {
    unscheduleUpdate();
}

bool GameLogoLayer::init() {
    if (!BaseLayer::init()) return false;

    scroll_ = engine::Node::create();
    addChild(scroll_);

    batch_ = engine::SpriteBatch::create(kBackground, 29);
    scroll_->addChild(batch_);
    engine::Texture* texture = batch_->getTexture();
    tileHeight_ = texture ? texture->getContentSize().height : 0.0f;
    for (int i = 0; i < 2; ++i) {
        engine::Sprite* tile = engine::Sprite::createWithTexture(texture);
        tile->setAnchorPoint(engine::Vec2(0, 0));
        tile->setPosition(engine::Vec2(0, static_cast<float>(i) * tileHeight_));
        batch_->addChild(tile);
        tiles_.push_back(tile);
    }

    logo_ = engine::Sprite::create(kLogo);
    logo_->setPosition(QZVec2Make(0.5f, 0.5f));
    addChild(logo_, kLogoZOrder);

    char version[64];
    std::snprintf(version, sizeof version, "版本:v.%s", kVersion);
    engine::TextLabel* label = engine::TextLabel::create(version, "", 32);
    label->setTextColor(engine::Rgba(255, 255, 255, 255));
    label->enableOutline(engine::Rgba(0, 0, 0, 255), 2);
    label->setPosition(QZVec2Make(0.2f, 0.9f));
    addChild(label);
    return true;
}

void GameLogoLayer::onEnter() {
    BaseLayer::onEnter();
    logo_->runAction(engine::Sequence::create(
        {engine::Delay::create(1.0f), engine::FadeOut::create(1.0f),
         engine::Call::create([] { QZSystem::getInstance()->sendEvent(QZEventComic, nullptr); })}));
    scheduleUpdate();
}

void GameLogoLayer::update(float) {
    scroll_->setPosition(scroll_->getPosition() + engine::Vec2(0, -kScrollPerFrame));
    const float scrolled = std::fabs(scroll_->getPositionY());
    if (tiles_.empty()) return;
    engine::Sprite* front = tiles_.front();
    if (front->getPositionY() < scrolled - tileHeight_) {
        front->setPositionY(tiles_.back()->getPositionY() + tileHeight_);
        tiles_.pop_front();
        tiles_.push_back(front);
    }
}
