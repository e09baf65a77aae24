#include "AppDelegate.h"

#include "PurchaseJournal.h"
#include "QZSystem.h"
#include "SoundBLL.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "engine/scene/Juice.h"

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() = default;

void AppDelegate::setStartBattle(int battlefieldId) {
    startInBattle_ = true;
    startBattlefield_ = battlefieldId;
}

bool AppDelegate::didFinishLaunching() {
    auto& director = engine::Director::shared();
    // The drivers own the window (titled kGameName) and the frame statistics are never drawn, so
    // the view steps reduce to the canvas: 640 x 960 stretched over the whole window.
    director.setDesignSize(engine::Size(640, 960));
    director.setFrameInterval(1.0f / 60.0f);
    engine::Files::shared().addSearchPath(resourceRoot_);
    // Before any record is read: a purchase a kill interrupted is finished (or discarded).
    PurchaseJournal::recover();
    // Shakes at a third and flashes as fades, by the player's setting (the browser has
    // already applied its own reduce-motion wish; the setting only adds to it).
    if (engine::Settings::shared().getInt(kReduceMotionKey) != 0)
        engine::Juice::shared().setReducedMotion(true);
    if (engine::Juice::shared().reducedMotion())
        engine::log("Reduced motion: shakes at a third, flashes as fades");

    QZSystem* router = QZSystem::getInstance();
    if (!startInBattle_) {
        router->sendEvent(QZEventLogo, nullptr);
        return true;
    }
    engine::Object* id =
        startBattlefield_ > 0 ? engine::Integer::create(startBattlefield_) : nullptr;
    router->sendEvent(QZEventGame, id);
    return true;
}

void AppDelegate::didEnterBackground() {
    engine::Director::shared().stopFrameLoop();
    SoundBLL::getInstance()->setMusicPause();
}

void AppDelegate::willEnterForeground() {
    engine::Director::shared().startFrameLoop();
    SoundBLL::getInstance()->setMusicResume();
}
