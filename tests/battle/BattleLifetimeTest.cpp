// A new battle is built while the old scene still runs to the next frame's switch: nothing
// of the old battle may reach its retired controller's successor (or freed memory).

#include "../GameTestSupport.h"
#include "Enemy.h"
#include "GameBLL.h"
#include "GameStateRun.h"
#include "GameStateStart.h"
#include "GameUILayer.h"
#include "PlayRole.h"
#include "PopLoseLayer.h"
#include "QZNotifications.h"
#include "QZSystem.h"
#include "engine/armature/ArmatureData.h"
#include "engine/render/Texture.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/Director.h"
#include "engine/scene/Notifications.h"

TEST_F(BattleTest, OldBattlesCallActionInTheSwitchFrameDoesNothing) {
    // The boss's entrance smoke calls back 0.2 s after the first touch. Build the next
    // battle from inside that very frame's updates, before the actions run.
    engine::Object probe;
    auto& scheduler = engine::Director::shared().scheduler();
    scheduler.schedule(
        &probe, "next battle",
        [](float) { QZSystem::getInstance()->sendEvent(QZEventGame, engine::Integer::create(2)); },
        0, 0, 0.2f, false);
    GameBLL* old = bll();
    harness_->touchDown(engine::Vec2(320, 480));
    engine::Retained<Enemy> oldBoss(boss());
    ASSERT_NE(oldBoss.get(), nullptr);
    step(11);
    ASSERT_NE(bll(), old);
    EXPECT_FALSE(oldBoss->isVisible());  // the old smoke's call found its battle retired
    GameBLL* fresh = bll();
    step(30);
    EXPECT_EQ(bll(), fresh);
    EXPECT_EQ(fresh->getBattlefieldId(), 2);
    EXPECT_TRUE(fresh->getFSM()->isInState(GameStateStart::instance()));
    EXPECT_EQ(fresh->getCurrEnemy(), nullptr);
    EXPECT_FALSE(fresh->isUpdateScheduled());
    scheduler.unscheduleAllFor(&probe);
}

TEST_F(BattleTest, OldBattlesPostsAreIgnoredByTheNewOne) {
    startBattle();
    engine::Retained<PlayRole> oldHero(hero());
    engine::Retained<GameUILayer> oldHud(hud());
    const std::weak_ptr<const void> oldToken = bll()->getLifeToken();
    QZSystem::getInstance()->sendEvent(QZEventGame, nullptr);
    EXPECT_TRUE(oldToken.expired());
    EXPECT_EQ(oldHero->getOwnerBLL(), nullptr);
    step(1);

    auto& center = engine::Notifications::shared();
    center.post(QZNotifications::kGameLose, oldHero.get());
    center.post(QZNotifications::kStartGame, oldHud.get());
    center.post(QZNotifications::kPlayerInput, oldHud.get());
    step(5);
    EXPECT_EQ(losePopup(), nullptr);
    EXPECT_TRUE(bll()->getFSM()->isInState(GameStateStart::instance()));
    EXPECT_EQ(boss(), nullptr);

    // Its own HUD's posts still start it, and its own hero's end still ends it.
    tap();
    EXPECT_TRUE(bll()->getFSM()->isInState(GameStateRun::instance()));
    center.post(QZNotifications::kGameLose, hero());
    EXPECT_NE(losePopup(), nullptr);
    EXPECT_FALSE(bll()->isUpdateScheduled());
}

TEST_F(BattleTest, ReplacedBattleIsFreedWithItsScene) {
    auto playAndReplace = [this] {
        tap();
        step(400);  // a boss, volleys, a pickup or two
        QZSystem::getInstance()->sendEvent(QZEventGame, engine::Integer::create(1));
        step(2);
    };
    // Counted without the caches, which keep what any battle has shown so far.
    auto liveObjects = [] {
        engine::TextureCache::shared().purge();
        engine::BitmapFont::purgeCache();
        engine::ArmatureDataCache::shared().clear();
        return engine::Object::liveCount();
    };
    keepAloft_ = true;
    playAndReplace();
    const std::size_t live = liveObjects();
    for (int i = 0; i < 4; ++i) playAndReplace();
    EXPECT_EQ(liveObjects(), live);
}

TEST_F(BattleTest, FinishedBattleLeftForTheMenuForgetsItsScene) {
    startBattle();
    loseTheBattle();
    GameBLL* finished = bll();
    hud()->popLayerCallback(losePopup(), 1);  // back to the main menu
    step(2);
    ASSERT_EQ(GameBLL::peekInstance(), finished);  // it waits for the next battle
    EXPECT_EQ(finished->getGameLayer(), nullptr);
    EXPECT_EQ(finished->getCurrPlayRole(), nullptr);
    EXPECT_EQ(finished->getCurrEnemy(), nullptr);
    EXPECT_TRUE(finished->getLifeToken().expired());
    // Stray posts on the menu reach nothing.
    for (const char* name : {QZNotifications::kStartGame, QZNotifications::kPlayerInput,
                             QZNotifications::kGameLose, QZNotifications::kRelive})
        engine::Notifications::shared().post(name, nullptr);
    step(2);
    EXPECT_FALSE(finished->isUpdateScheduled());
}
