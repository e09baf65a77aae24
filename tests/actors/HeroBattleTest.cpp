// The hero inside a running battle: the transformation with the boss's and the battle's
// states on each side, kill hits and combo, a pickup met on the scrolling map, and an old
// battle's hero that must not reach the next battle.
#include "../GameTestSupport.h"
#include "CollisionFactory.h"
#include "Enemy.h"
#include "EnemyFearState.h"
#include "EnemyReadyFearState.h"
#include "EnemyWaitState.h"
#include "GameBLL.h"
#include "GameLayer.h"
#include "GameStateRoleMack.h"
#include "GameStateRun.h"
#include "GameStateStart.h"
#include "GameUILayer.h"
#include "PlayRole.h"
#include "RoleDieState.h"
#include "RoleFlyState.h"
#include "RoleInvincibleState.h"
#include "RoleMackState.h"
#include "RoleReadyMakeState.h"
#include "engine/actions/Actions.h"
#include "engine/scene/BitmapTextLabel.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ProgressBar.h"

namespace {

template <typename S, typename Owner>
bool in(Owner* owner) {
    return owner && owner->getFSM()->isInState(S::instance());
}

}  // namespace

class HeroBattleTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        savedGoldAtStart_ = savedGold();
    }
    int savedGoldAtStart_ = 0;

    // A pickup of `type` on the map right where the hero is.
    CollisionBase* dropOnHero(int type) {
        CollisionBase* p = CollisionFactory::createObject(type);
        const engine::Vec2 at = hero()->getRoleMapPosition() + engine::Vec2(-10, -10);
        p->setPosition(at);
        p->setCollisionRect(engine::Rect(at.x, at.y, 64, 64));
        p->setLocalZOrder(100000);
        world()->addTools(p);
        return p;
    }
};

TEST_F(HeroBattleTest, TheTransformationFromTheOrbToTheEndOfTheBlink) {
    startBattle();
    step(8);  // the first jump is over
    ASSERT_TRUE(in<RoleFlyState>(hero()));
    ASSERT_TRUE(in<EnemyWaitState>(boss()));
    ASSERT_FALSE(hero()->getIsJump());
    hero()->setPosition(40, 700);
    dropOnHero(CollisionBase::Stunt);
    step(1);

    // The opening: the hero snaps back, the world zooms in, the boss and the battle freeze.
    EXPECT_TRUE(in<RoleReadyMakeState>(hero()));
    EXPECT_EQ(hero()->getPosition(), engine::Vec2(40, 450));
    EXPECT_NE(hero()->getChildByTag(PlayRole::kMakeEffectTag), nullptr);
    EXPECT_TRUE(in<GameStateRoleMack>(bll()));
    EXPECT_TRUE(in<EnemyReadyFearState>(boss()));
    EXPECT_EQ(boss()->getNumberOfRunningActions(), 0u) << "the patrol has stopped";
    EXPECT_TRUE(world()->getToolsList().empty()) << "the orb is used up";
    step(12);
    EXPECT_NEAR(world()->getScale(), 1.5f, 1e-4);
    EXPECT_NEAR(world()->getPositionX(), 120, 1e-3);
    EXPECT_NEAR(world()->getPositionY(), -100, 1e-3);
    const int hp = boss()->getCurrHp();
    tap();  // nothing yet: neither a jump nor a kill hit
    EXPECT_EQ(boss()->getCurrHp(), hp);
    EXPECT_EQ(hero()->getPosition(), engine::Vec2(40, 450));

    const int frames = stepUntil([&] { return in<RoleMackState>(hero()); }, 200);
    EXPECT_LE(frames, 110);
    EXPECT_TRUE(in<RoleMackState>(hero()));
    EXPECT_EQ(hero()->getChildByTag(PlayRole::kMakeEffectTag), nullptr);
    EXPECT_TRUE(in<EnemyFearState>(boss()));
    EXPECT_NE(hud()->getChildByTag(GameUILayer::kTouchScreenTag), nullptr);
    EXPECT_NEAR(world()->getScale(), 1.0f, 1e-4);
    EXPECT_EQ(world()->getPosition(), engine::Vec2(0, 0));

    // Every touch is a kill hit: damage, hit counter and combo.
    const int killAttack = hero()->getAttackKill();
    tap();
    tap();
    EXPECT_EQ(boss()->getCurrHp(), hp - 2 * killAttack);
    EXPECT_EQ(hero()->getAttackNum(), 2);
    EXPECT_EQ(bll()->getComboHits(), 2);
    EXPECT_TRUE(hud()->getHitPicture()->isVisible());
    EXPECT_EQ(hud()->getHitLabel()->getString(), "2");
    EXPECT_EQ(hero()->getPosition(), engine::Vec2(40, 450)) << "a transformed hero hangs";

    // The end: invincible, the battle running again, the boss back on patrol, the HUD clean.
    stepUntil([&] { return !in<RoleMackState>(hero()); }, hero()->getCurrMackOverTime() * 60 + 10);
    EXPECT_TRUE(in<RoleInvincibleState>(hero()));
    EXPECT_TRUE(in<GameStateRun>(bll()));
    EXPECT_TRUE(in<EnemyWaitState>(boss()));
    EXPECT_EQ(hud()->getChildByTag(GameUILayer::kTouchScreenTag), nullptr);
    EXPECT_FALSE(hud()->getHitPicture()->isVisible());
    EXPECT_EQ(hud()->getHitLabel()->getString(), "0");
    EXPECT_FALSE(hud()->getStreakShow());
    EXPECT_EQ(hero()->getArmature()->getAnimation()->getCurrentMovementID(), "fly");

    tap();  // the blinking hero jumps again
    EXPECT_TRUE(hero()->getIsJump());
    EXPECT_EQ(boss()->getCurrHp(), hp - 2 * killAttack);
    hero()->setIsJump(true);  // hold it up through the blink
    stepUntil([&] { return in<RoleFlyState>(hero()); }, 130);
    EXPECT_TRUE(in<RoleFlyState>(hero()));
    EXPECT_EQ(bll()->getComboHits(), 2);
}

TEST_F(HeroBattleTest, AMissilePickupAheadScrollsToTheHeroAndHitsTheBoss) {
    startBattle();
    CollisionBase* p = CollisionFactory::createObject(CollisionBase::Missite);
    const engine::Vec2 at(hero()->getRoleMapPosition().x + 600, 480);
    p->setPosition(at);
    p->setCollisionRect(engine::Rect(at.x, at.y, 64, 64));
    world()->addTools(p);
    engine::Retained<CollisionBase> held(p);
    const int hp = boss()->getCurrHp();

    const int frames = stepUntil(
        [&] {
            hero()->setPosition(40, 500);  // held at the pickup's height
            hero()->setAcceleration(0);
            return p->getIsRemove();
        },
        400);
    // The map brings it 2.5 points a frame; the hero's box reaches 40 points right of it.
    EXPECT_NEAR(frames, (600 - 40) / 2.5, 2);
    EXPECT_FALSE(p->getIsCollision());
    EXPECT_EQ(p->getParent(), nullptr);
    EXPECT_EQ(boss()->getCurrHp(), hp);
    step(30);
    EXPECT_EQ(boss()->getCurrHp(), hp - hero()->getAttack());
    EXPECT_LT(hud()->getBossBar()->getPercent(), 100);
}

TEST_F(HeroBattleTest, TheOldBattlesDyingHeroNeverReachesTheNextBattle) {
    startBattle();
    PlayRole* oldHero = hero();
    GameBLL* oldBll = bll();
    GameBLL* newBll = nullptr;
    // "Play again" lands in the very frame in which the old hero's death ends: the next
    // battle is built first, then the old scene's actions of that frame still run. (The
    // button's timer runs on the HUD, as the game-over screen's buttons do: the lost world
    // itself stands still.)
    hud()->runAction(engine::Sequence::create({
        engine::Delay::create(1.7f),
        engine::Call::create([&] {
            engine::Director::shared().replaceScene(
                GameBLL::createGameScene(engine::Integer::create(2)));
            newBll = bll();
        }),
    }));
    oldHero->attacMissile(boss());  // effects in flight too: a missile, a lightning bolt
    oldHero->attackLightning(boss());
    oldHero->setHpCurr(1);
    oldHero->die();
    ASSERT_TRUE(in<RoleDieState>(oldHero));
    step(102);
    ASSERT_NE(newBll, nullptr);
    EXPECT_NE(newBll, oldBll);
    EXPECT_EQ(bll(), newBll);
    step(120);
    EXPECT_TRUE(in<GameStateStart>(bll())) << "the new battle waits for its first touch";
    EXPECT_EQ(losePopup(), nullptr);
    EXPECT_EQ(savedGold(), savedGoldAtStart_);
    startBattle();
    EXPECT_TRUE(in<RoleFlyState>(hero()));
    EXPECT_EQ(hero()->getHpCurr(), hero()->getHpInit());
}

TEST_F(HeroBattleTest, AHitDuringTheOpeningCallsTheTransformationOff) {
    startBattle();
    step(8);
    hero()->setPosition(40, 700);
    dropOnHero(CollisionBase::Stunt);
    const int lives = hero()->getHpCurr();
    step(1);
    ASSERT_TRUE(in<RoleReadyMakeState>(hero()));
    ASSERT_TRUE(in<GameStateRoleMack>(bll()));
    // The collision pass now lets bullets pass once the orb is taken; should a hit still
    // reach the hero in its opening, the battle must not stay transformed for good.
    hero()->die();
    EXPECT_EQ(hero()->getHpCurr(), lives - 1);
    EXPECT_TRUE(in<RoleInvincibleState>(hero()));
    EXPECT_EQ(hero()->getChildByTag(PlayRole::kMakeEffectTag), nullptr);

    step(114);  // the zoom is over: the battle runs again and the boss patrols
    EXPECT_TRUE(in<GameStateRun>(bll()));
    EXPECT_TRUE(in<EnemyWaitState>(boss()));
    EXPECT_FALSE(in<RoleMackState>(hero()));
    EXPECT_NEAR(world()->getScale(), 1.0f, 1e-4);
}
