#include "QZSystem.h"

#include "BattlePictures.h"
#include "CartoonLayer.h"
#include "GameBLL.h"
#include "GameLogoLayer.h"
#include "MainMenuLayer.h"
#include "QZTools.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

QZSystem* QZSystem::instance_ = nullptr;

QZSystem* QZSystem::getInstance() {
    if (!instance_) instance_ = new QZSystem();
    return instance_;
}

void QZSystem::destroyInstance() {
    if (!instance_) return;
    instance_->release();
    instance_ = nullptr;
}

namespace {

// The game scene for `argument`, or for a battlefield drawn at random (1 or 2) when null.
engine::Scene* gameScene(engine::Object* argument, int* battlefield) {
    engine::Retained<engine::Object> boxed(argument);
    if (!argument) boxed.reset(engine::Integer::create(QZTools::getRand(1, 2)));
    auto* id = dynamic_cast<engine::Integer*>(boxed.get());
    *battlefield = id ? id->value() : 0;
    return GameBLL::createGameScene(boxed.get());
}

// Every switch is a plain replacement; the very first scene (start-up) runs at once.
void show(engine::Scene* scene) {
    if (!scene) return;
    auto& director = engine::Director::shared();
    if (!director.runningScene()) {
        director.runFirstScene(scene);
    } else {
        director.replaceScene(scene);
    }
}

}  // namespace

void QZSystem::sendEvent(QZEvent event, engine::Object* argument) {
    switch (event) {
        case QZEventLogo:
            show(GameLogoLayer::createScene());
            // The logo, the comic and the menu idle for seconds: time to decode a battle's
            // pictures, so that entering one does not wait for them.
            BattlePictures::prefetch();
            break;
        case QZEventMainMenu:
            show(MainMenuLayer::createScene());
            BattlePictures::prefetch();
            break;
        case QZEventComic:
            show(CartoonLayer::createScene());
            break;
        case QZEventGame:
            show(gameScene(argument, &lastBattlefield_));
            break;
        default:
            break;
    }
}
