// Each pickup touched in a running battle, and the transformation from the orb to the end
// of the blink, with the boss's and the battle's states on each side.

#include <string>

#include "../GameTestSupport.h"
#include "../NodeQuery.h"
#include "BulletBase.h"
#include "BulletMissite.h"
#include "CollisionFactory.h"
#include "Enemy.h"
#include "EnemyFearState.h"
#include "EnemyReadyFearState.h"
#include "EnemyWaitState.h"
#include "GameBLL.h"
#include "GameLayer.h"
#include "GameStateRoleMack.h"
#include "GameStateRun.h"
#include "GameUILayer.h"
#include "PlayRole.h"
#include "QZSounds.h"
#include "RoleFlyState.h"
#include "RoleInvincibleState.h"
#include "RoleMackState.h"
#include "RoleReadyMakeState.h"
#include "engine/audio/Audio.h"
#include "engine/scene/BitmapTextLabel.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Streak.h"
#include "engine/ui/ProgressBar.h"

// Places pickups straight from the factory, so a test chooses the type and the moment instead of
// waiting for the spawner. The collision pass of the next frame, or a direct call to it, then does
// the rest.
class BattlePickupTest : public BattleTest {
protected:
    // A pickup of `type` on the map where the hero is, as the spawner would place it.
    CollisionBase* dropOnHero(int type) {
        CollisionBase* pickup = CollisionFactory::createObject(type);
        EXPECT_NE(pickup, nullptr);
        // A failed EXPECT does not end the function, so the null has to be turned away before it
        // is used.
        if (!pickup) return nullptr;
        // Map coordinates, not the hero's position on screen. With the hero at (300, 400) on the
        // map the pickup covers 280 to 344 across and 380 to 444 up, so the hero's point lies 20
        // inside its corner.
        const engine::Vec2 at = hero()->getRoleMapPosition() + engine::Vec2(-20, -20);
        pickup->setPosition(at);
        // The rectangle is set apart from the node's position, and the two must be given the same
        // corner to agree.
        pickup->setCollisionRect(engine::Rect(at.x, at.y, 64, 64));
        pickup->setLocalZOrder(100000);
        world()->addTools(pickup);
        return pickup;
    }
    bool onMap(CollisionBase* pickup) const {
        // Compares addresses and never reads through the argument, so it can be asked about a
        // pickup the map has already released.
        for (const auto& p : world()->getToolsList())
            if (p.get() == pickup) return true;
        return false;
    }
};

// Runs one full battle per pickup type: the pickup is dropped on the hero, one frame collects it,
// and the switch checks the effect that belongs to that type alone.
TEST_F(BattlePickupTest, EachPickupDoesItsOwnThing) {
    struct Case {
        int type;
        const char* name;
    };
    const Case cases[] = {{CollisionBase::Missite, "missile"}, {CollisionBase::Devil, "devil"},
                          {CollisionBase::Light, "lightning"}, {CollisionBase::Heart, "heart"},
                          {CollisionBase::Gold, "coin"},       {CollisionBase::Stunt, "orb"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new battle for each case keeps the damage, lives, coins and states of the last one out
        // of the next.
        launchBattle(1);
        startBattle();
        // Cleared after the start, so the sound counts below hold only what this case plays.
        engine::Audio::shared().recorder()->clear();
        ASSERT_NE(boss(), nullptr);
        boss()->setVolleyClock(-1000);  // keep the boss's own volleys out of the way
        // Puts bullets in the air for the lightning case to clear.
        boss()->launch4(hero());
        const int hp = boss()->getCurrHp();
        const int attack = hero()->getAttack();
        // One life short of full leaves room for the heart to add one.
        hero()->setHpCurr(hero()->getHpInit() - 1);
        const int lives = hero()->getHpCurr();

        CollisionBase* pickup = dropOnHero(c.type);
        if (c.type == CollisionBase::Gold) pickup->setOwnerBLL(bll());  // as GoldFactory does
        // Collecting the pickup takes it off the map, and its parent is read after that, so the
        // test needs its own hold on it.
        engine::Retained<CollisionBase> keep(pickup);
        step(1);
        EXPECT_FALSE(onMap(pickup));
        EXPECT_EQ(pickup->getParent(), nullptr);

        switch (c.type) {
            case CollisionBase::Missite:
            case CollisionBase::Devil: {
                // Both types launch one missile with the same sound, flight and damage; only the
                // picture tells them apart.
                ASSERT_EQ(childrenOf<BulletMissite>(world()).size(), 1u);
                EXPECT_EQ(effectsPlayed(QZSound::kMissile), 1);
                BulletMissite* m = childrenOf<BulletMissite>(world())[0];
                const std::string picture =
                    c.type == CollisionBase::Devil ? "zidanfashe.png" : "daodanfashe.png";
                ASSERT_NE(m->getPicture(), nullptr);
                EXPECT_NE(m->getPicture()->getTexture()->getPath().find(picture),
                          std::string::npos);
                // Half a second is 30 frames; one more lets the hit at the end of the flight take
                // effect.
                step(31);  // 0.5 s of flight
                EXPECT_EQ(boss()->getCurrHp(), hp - attack);
                EXPECT_FLOAT_EQ(hud()->getBossBar()->getPercent(), boss()->getPercent());
                break;
            }
            case CollisionBase::Light:
                // Cleared bullets are hidden, and those still in the boss's list must all be so in
                // the very frame of the pickup, before the boss loses any health.
                for (const auto& b : boss()->getBullets()) EXPECT_FALSE(b->isVisible());
                EXPECT_EQ(effectsPlayed(QZSound::kLightning), 1);
                // 0.2 s is 12 frames, and the thirteenth makes sure the damage has followed.
                step(13);  // the 0.2 s blink, then the damage
                EXPECT_EQ(boss()->getCurrHp(), hp - attack);
                EXPECT_FLOAT_EQ(hud()->getBossBar()->getPercent(), boss()->getPercent());
                break;
            case CollisionBase::Heart:
                EXPECT_EQ(hero()->getHpCurr(), lives + 1);
                EXPECT_EQ(effectsPlayed(QZSound::kHeart), 1);
                // At full lives another heart is used up and changes nothing.
                dropOnHero(CollisionBase::Heart);
                step(1);
                EXPECT_EQ(hero()->getHpCurr(), hero()->getHpInit());
                EXPECT_TRUE(world()->getToolsList().empty());
                break;
            case CollisionBase::Gold:
                // The coin goes to the battle's own count.
                EXPECT_EQ(bll()->getAddGold(), 1);
                EXPECT_EQ(effectsPlayed(QZSound::kCoin), 1);
                break;
            case CollisionBase::Stunt:
                // One orb moves three state machines together: the hero's, the battle's and the
                // boss's. A change to one of them has to keep the others in step.
                EXPECT_TRUE(hero()->getFSM()->isInState(RoleReadyMakeState::instance()));
                EXPECT_TRUE(bll()->getFSM()->isInState(GameStateRoleMack::instance()));
                EXPECT_TRUE(boss()->getFSM()->isInState(EnemyReadyFearState::instance()));
                break;
        }
        // The other four types must not launch a missile as a side effect.
        if (c.type != CollisionBase::Missite && c.type != CollisionBase::Devil) {
            EXPECT_TRUE(childrenOf<BulletMissite>(world()).empty());
        }
    }
}

// Covers the gap after a defeat, when pickups can still be touched but there is no target: they
// leave the map without sound, missile or combo.
TEST_F(BattlePickupTest, PowerPickupWithoutABossIsUsedUpForNothing) {
    startBattle();
    boss()->setCurrHp(0);
    // The boss is let go some frames after its health reaches zero, so the test waits up to 30
    // frames and then asserts it is gone.
    stepUntil([this] { return boss() == nullptr; }, 30);
    ASSERT_EQ(boss(), nullptr);
    // The recorder is not cleared in this test, so the missile sounds are compared with the count
    // so far.
    const int before = effectsPlayed(QZSound::kMissile);
    for (int type : {CollisionBase::Missite, CollisionBase::Devil, CollisionBase::Light}) {
        CollisionBase* p = dropOnHero(type);
        step(1);
        EXPECT_FALSE(onMap(p));
    }
    // A kill hit without a boss must be ignored too, leaving the combo at zero and its picture
    // hidden.
    bll()->enemyBeingAttack(hero());
    EXPECT_TRUE(childrenOf<BulletMissite>(world()).empty());
    EXPECT_EQ(effectsPlayed(QZSound::kMissile), before);
    EXPECT_EQ(effectsPlayed(QZSound::kLightning), 0);
    EXPECT_EQ(bll()->getComboHits(), 0);
    EXPECT_FALSE(hud()->getHitPicture()->isVisible());
}

// Follows one transformation through its phases: the zoom, the kill hits, the return to normal
// play and the blink. At each change it checks that hero, battle, boss and HUD moved on together.
TEST_F(BattlePickupTest, TransformationFromOrbToTheEndOfTheBlink) {
    startBattle();
    ASSERT_NE(boss(), nullptr);
    tap();
    step(20);
    // Read before the orb is touched. The kill value sizes the health below, and the duration
    // limits the wait for the end, so both must be above zero.
    const int hp = boss()->getCurrHp();
    const int kill = hero()->getAttackKill();
    const int seconds = hero()->getCurrMackOverTime();
    ASSERT_GT(seconds, 0);
    ASSERT_GT(kill, 0);
    boss()->setCurrHp(hp + 100 * kill);  // survives the kill hits

    dropOnHero(CollisionBase::Stunt);
    step(1);
    ASSERT_TRUE(hero()->getFSM()->isInState(RoleReadyMakeState::instance()));
    EXPECT_EQ(hero()->getPosition(), engine::Vec2(40, 450));
    EXPECT_TRUE(bll()->getFSM()->isInState(GameStateRoleMack::instance()));
    EXPECT_TRUE(boss()->getFSM()->isInState(EnemyReadyFearState::instance()));

    // The zoom: touches do nothing, pickups and the spawner are frozen.
    const float toolsTimer = GameBLL::getToolsTimer();
    tap();
    // The touch is swallowed: it counts neither as a kill hit nor as a jump.
    EXPECT_EQ(hero()->getAttackNum(), 0);
    EXPECT_FALSE(hero()->getIsJump());
    // This coin overlaps the hero just as the orb did, so its staying on the map shows that the
    // pass itself is stopped.
    CollisionBase* frozen = dropOnHero(CollisionBase::Gold);
    step(1);
    EXPECT_TRUE(onMap(frozen));  // overlapping, but no collision pass while transformed
    // The wait gives up after 200 frames, so the state is asserted again afterwards.
    stepUntil([this] { return hero()->getFSM()->isInState(RoleMackState::instance()); }, 200);
    ASSERT_TRUE(hero()->getFSM()->isInState(RoleMackState::instance()));
    // The same value as before the zoom, though many frames have run: the spawner's clock stood
    // still.
    EXPECT_EQ(GameBLL::getToolsTimer(), toolsTimer);
    EXPECT_TRUE(boss()->getFSM()->isInState(EnemyFearState::instance()));
    EXPECT_NE(hud()->getChildByTag(GameUILayer::kTouchScreenTag), nullptr);
    EXPECT_TRUE(hud()->getStreakShow());

    // Transformed: every touch is a kill hit; the streak follows the finger.
    for (int i = 1; i <= 3; ++i) {
        // The three touches land at 310, 320 and 330 across; each must raise the hero's count, the
        // battle's combo and the label by one.
        tap(engine::Vec2(300 + 10 * i, 500));
        EXPECT_EQ(hero()->getAttackNum(), i);
        EXPECT_EQ(bll()->getComboHits(), i);
        EXPECT_EQ(hud()->getHitLabel()->getString(), std::to_string(i));
    }
    EXPECT_TRUE(hud()->getHitPicture()->isVisible());
    // Health was set to hp + 100 * kill, and three hits take 3 * kill, which leaves hp + 97 *
    // kill.
    EXPECT_EQ(boss()->getCurrHp(), hp + 97 * kill);
    // The finger is put down and moved in separate calls, so the streak can be checked in
    // mid-drag. Putting it down is itself a fourth hit, which the combo check further down relies
    // on.
    harness_->touchDown(engine::Vec2(100, 200));
    harness_->touchMove(engine::Vec2(150, 260));
    EXPECT_EQ(hud()->getStreak()->getPosition(), engine::Vec2(150, 260));
    harness_->touchUp(engine::Vec2(150, 260));

    // The end: back to normal play, boss on patrol, the HUD cleared; then the 2 s blink.
    stepUntil([this] { return !hero()->getFSM()->isInState(RoleMackState::instance()); },
              60 * seconds + 60);
    // The wait allowed one second more than the hero's own duration, so a transformation that runs
    // on too long fails here.
    EXPECT_TRUE(hero()->getFSM()->isInState(RoleInvincibleState::instance()));
    EXPECT_TRUE(bll()->getFSM()->isInState(GameStateRun::instance()));
    EXPECT_TRUE(boss()->getFSM()->isInState(EnemyWaitState::instance()));
    EXPECT_EQ(hud()->getChildByTag(GameUILayer::kTouchScreenTag), nullptr);
    EXPECT_FALSE(hud()->getStreakShow());
    EXPECT_FALSE(hud()->getHitPicture()->isVisible());
    // The label is reset while the battle keeps its combo, so the two differ from here on.
    EXPECT_EQ(hud()->getHitLabel()->getString(), "0");
    EXPECT_EQ(bll()->getComboHits(), 4);  // the hit of the touch-down above
    // With the transformation over, a moving finger must no longer drag the streak along.
    harness_->touchMove(engine::Vec2(400, 400));
    EXPECT_NE(hud()->getStreak()->getPosition(), engine::Vec2(400, 400));
    // Dropped during the blink: invincibility does not keep the hero from collecting pickups.
    CollisionBase* coin = dropOnHero(CollisionBase::Gold);
    step(1);
    EXPECT_FALSE(onMap(coin));  // the collision pass runs again
    // 200 frames leave ample room for the blink's 2 s, which is 120.
    stepUntil([this] { return hero()->getFSM()->isInState(RoleFlyState::instance()); }, 200);
    EXPECT_TRUE(hero()->getFSM()->isInState(RoleFlyState::instance()));
}

// Lays an orb and a bullet on the hero and calls the collision pass directly, so both overlap in
// the same pass with no frame between them.
TEST_F(BattlePickupTest, OrbAndBulletInOnePassTransformAndCostNoLife) {
    startBattle();
    ASSERT_NE(boss(), nullptr);
    boss()->launch3(hero());
    BulletBase* bullet = boss()->getBullets()[0].get();
    // Ends the bullet's flight, so it stays where the test puts it.
    bullet->stopAllActions();
    const int lives = hero()->getHpCurr();
    dropOnHero(CollisionBase::Stunt);
    bullet->setPosition(hero()->getPosition());
    bll()->collision();
    EXPECT_EQ(hero()->getHpCurr(), lives);
    // A bullet that hits is hidden, so one still visible was not spent on the hero.
    EXPECT_TRUE(bullet->isVisible());
    EXPECT_TRUE(hero()->getFSM()->isInState(RoleReadyMakeState::instance()));
    // The bullet still lies over the hero, and the change must nevertheless run to its end instead
    // of being broken off by a hit.
    stepUntil([this] { return hero()->getFSM()->isInState(RoleMackState::instance()); }, 200);
    EXPECT_TRUE(hero()->getFSM()->isInState(RoleMackState::instance()));
    EXPECT_TRUE(bll()->getFSM()->isInState(GameStateRoleMack::instance()));
}
