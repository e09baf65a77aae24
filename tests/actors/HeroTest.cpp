// The hero on its own: the jump and the fall, lives, death and revival, kill hits and the
// transformation's clock. Battles around it are in HeroBattleTest.cpp.
#include <vector>

#include "HeroTestEnv.h"
#include "PlayRoleFactory.h"
#include "PlayerBLL.h"
#include "QZNotifications.h"
#include "QZSounds.h"
#include "RoleDieState.h"
#include "RoleFlyState.h"
#include "RoleInitState.h"
#include "RoleInvincibleState.h"
#include "RoleMackState.h"
#include "RoleReadyMakeState.h"
#include "StuntCollision.h"
#include "engine/scene/Notifications.h"

namespace {
const char* kJumpSound = QZSound::kJump;
const char* kHitSound = QZSound::kHeroHit;
const char* kDeathSound = QZSound::kHeroDeath;
}  // namespace

// The numbers rest on the 1/60 s frame: a touch raises the hero by 110 points from its waiting
// height, 450 to 560, and the fall starts only after the rise and a short rest at the top.
TEST_F(HeroTest, HangsUntilTheFirstTouchThenJumps110AndFallsFasterEveryFrame) {
    PlayRole* hero = makeHero();
    ASSERT_NE(hero, nullptr);
    step(30);
    EXPECT_TRUE(in<RoleInitState>(hero));
    EXPECT_EQ(hero->getPosition(), engine::Vec2(40, 450));

    hero->touch();
    EXPECT_TRUE(in<RoleFlyState>(hero));
    EXPECT_TRUE(hero->getIsJump());
    EXPECT_EQ(effects(kJumpSound), 1);
    step(15);  // 0.25 s of rise, sine-eased
    EXPECT_NEAR(hero->getPositionY(), 560, 1e-3);
    // The rise and the rest take 0.25 + 0.06 = 0.31 s, or 18.6 frames, so the jump still holds at
    // frame 18 and is over at frame 19.
    step(3);
    EXPECT_TRUE(hero->getIsJump()) << "the 0.06 s rest at the top still holds the fall";
    step(1);
    EXPECT_FALSE(hero->getIsJump());
    EXPECT_NEAR(hero->getPositionY(), 560, 1e-3);

    std::vector<float> drops;
    for (int i = 0; i < 5; ++i) {
        const float before = hero->getPositionY();
        step();
        drops.push_back(before - hero->getPositionY());
    }
    // A fall moves the hero by the current acceleration and then adds 0.7 to it, so the first drop
    // is 0 and the fifth is 4 * 0.7 = 2.8. The 3.5 left afterwards is the size of the sixth drop.
    const float expected[] = {0, 0.7f, 1.4f, 2.1f, 2.8f};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(drops[i], expected[i], 1e-4) << "frame " << i;
    EXPECT_NEAR(hero->getAcceleration(), 3.5f, 1e-4);
}

// Movements on the hero add up, so a second touch has to stop the first jump. Otherwise what was
// left of the old rise would be added to the new 110 points.
TEST_F(HeroTest, ATouchDuringAJumpRestartsItFromTheCurrentHeight) {
    PlayRole* hero = makeHero();
    hero->touch();
    step(6);
    const float midway = hero->getPositionY();
    hero->setAcceleration(4);  // whatever it was, a jump starts it again from 0
    hero->touch();
    EXPECT_EQ(hero->getAcceleration(), 0);
    step(15);
    EXPECT_NEAR(hero->getPositionY(), midway + 110, 1e-3) << "only the new rise, no leftover";
    EXPECT_EQ(effects(kJumpSound), 2);
}

// The limit is 910 itself: a touch there is refused, one at 909 still jumps, although the rise
// then carries the hero past the limit.
TEST_F(HeroTest, NoJumpAtOrAboveTheCeiling) {
    PlayRole* hero = makeHero();
    hero->touch();
    // Twenty frames outlast the 19 of a jump, so the flag and the action checked below can't be
    // left over from this first touch.
    step(20);
    clearSounds();
    hero->setPosition(40, 910);
    // A nonzero speed shows that a refused touch leaves the fall as it was, since an accepted one
    // would reset it to 0.
    hero->setAcceleration(2);
    hero->touch();
    EXPECT_FALSE(hero->getIsJump());
    EXPECT_EQ(hero->getAcceleration(), 2);
    EXPECT_EQ(effects(kJumpSound), 0);
    EXPECT_EQ(hero->getActionByTag(PlayRole::kJumpActionTag), nullptr);
    hero->setPosition(40, 909);
    hero->touch();
    EXPECT_TRUE(hero->getIsJump());
}

// The first half calls fall() by hand to count single falls; the second half schedules update()
// and lets the frames do it.
TEST_F(HeroTest, FallingBelow60CostsALifeAndTheHeroWaitsOutTheBlinkWhereItIs) {
    PlayRole* hero = makeHero(1, false);
    ASSERT_EQ(hero->getHpCurr(), 3);
    hero->getFSM()->changeState(RoleFlyState::instance());
    // The floor itself is safe; only below it is too low.
    hero->setPosition(40, 60);
    hero->setAcceleration(0);
    // The height is checked before the move. With speed 0 the first fall stays at 60, the second
    // goes to 59.3 without a loss, and the third finds the hero below 60 and takes the life.
    hero->fall();
    EXPECT_EQ(hero->getHpCurr(), 3);
    EXPECT_EQ(hero->getPositionY(), 60);
    hero->fall();
    EXPECT_EQ(hero->getHpCurr(), 3);
    EXPECT_LT(hero->getPositionY(), 60);
    hero->fall();
    EXPECT_EQ(hero->getHpCurr(), 2);
    // The third fall cost a life and made the hero invincible, so lives and state are put back
    // before the run with real frames.
    hero->setHpCurr(3);
    hero->getFSM()->changeState(RoleFlyState::instance());
    clearSounds();
    world_->schedule("hero", [hero](float dt) { hero->update(dt); });
    hero->setPosition(40, 100);
    int frames = 0;
    // The frame limit keeps a hero that never loses its life from hanging the test; the assertion
    // after the loop then reports it.
    while (!in<RoleInvincibleState>(hero) && frames < 200) {
        step();
        ++frames;
    }
    ASSERT_TRUE(in<RoleInvincibleState>(hero));
    const float low = hero->getPositionY();
    EXPECT_LT(low, 60);
    EXPECT_EQ(hero->getHpCurr(), 2);
    EXPECT_EQ(effects(kHitSound), 1);
    EXPECT_TRUE(hero->getIsBlink());

    step(110);  // the 2 s blink: neither moves nor loses another life
    EXPECT_TRUE(in<RoleInvincibleState>(hero));
    EXPECT_EQ(hero->getPositionY(), low);
    EXPECT_EQ(hero->getHpCurr(), 2);

    // 110 + 15 = 125 frames pass the blink's 120. Nothing lifts the hero back above the floor, so
    // the low height costs a second life, 2 to 1, and starts the next blink.
    step(15);  // blink over: flying again, and its first fall finds the hero too low
    EXPECT_EQ(hero->getHpCurr(), 1);
    EXPECT_TRUE(in<RoleInvincibleState>(hero));
    EXPECT_EQ(effects(kHitSound), 2);
}

// die() works according to the state: flying it takes a life, in the blink and after death it does
// nothing. The last life leads to the death state instead of the blink, and the loss is posted
// once its movement and a pause are over.
TEST_F(HeroTest, BulletHitsCostOneLifeEachOutsideTheBlinkAndTheLastOneKills) {
    PlayRole* hero = makeHero();
    hero->touch();
    step(20);
    std::vector<engine::Object*> losses;
    engine::Notifications::shared().addObserver(
        world_, QZNotifications::kGameLose,
        [&](engine::Object* sender) { losses.push_back(sender); });

    hero->die();
    hero->die();  // the same volley: the blink has already begun
    EXPECT_EQ(hero->getHpCurr(), 2);
    EXPECT_TRUE(in<RoleInvincibleState>(hero));
    EXPECT_EQ(effects(kHitSound), 1);
    hero->setIsJump(true);  // hold it in the air: falling is suspended while jumping
    step(125);
    EXPECT_TRUE(in<RoleFlyState>(hero));

    hero->setIsJump(false);
    hero->setHpCurr(1);
    hero->setPosition(40, 500);
    clearSounds();
    hero->die();
    EXPECT_EQ(hero->getHpCurr(), 0);
    EXPECT_TRUE(in<RoleDieState>(hero));
    EXPECT_EQ(effects(kHitSound), 0) << "the last life makes only the death sound";
    EXPECT_EQ(effects(kDeathSound), 1);
    // A further hit on a dead hero must not take the count below 0 or start the death again.
    hero->die();
    EXPECT_EQ(hero->getHpCurr(), 0);

    // The loss is due at frame 72 + 30 = 102, so frame 101 must still be silent and the next one
    // posts it and pauses the animation.
    step(72 + 29);  // 1.2 s slide and spin, then 0.5 s
    EXPECT_TRUE(losses.empty());
    EXPECT_FALSE(hero->getArmature()->getAnimation()->isPaused());
    step(1);
    ASSERT_EQ(losses.size(), 1u);
    EXPECT_EQ(losses[0], hero);
    // The slide is 200 points to the left, 40 to -160, and the spin of -1800 degrees is five full
    // turns.
    EXPECT_NEAR(hero->getPositionX(), -160, 1e-3);
    EXPECT_NEAR(hero->getPositionY(), 500, 1e-3) << "the dead hero does not fall";
    EXPECT_NEAR(hero->getRotation(), -1800, 1e-2);
    EXPECT_TRUE(hero->getArmature()->getAnimation()->isPaused());
    // Another second of frames shows that the loss is posted once and not repeated while the hero
    // lies dead.
    step(60);
    EXPECT_EQ(losses.size(), 1u);
}

TEST_F(HeroTest, ReliveStandsAt40x480WithFullLivesAndFliesAfterTheBlink) {
    PlayRole* hero = makeHero();
    hero->touch();
    step(20);
    hero->setHpCurr(1);
    hero->die();
    // The death takes 102 frames, so after 110 the animation is paused and the revival has
    // something to resume.
    step(110);
    ASSERT_TRUE(hero->getArmature()->getAnimation()->isPaused());

    hero->relive();
    EXPECT_EQ(hero->getPosition(), engine::Vec2(40, 480));
    EXPECT_EQ(hero->getHpCurr(), hero->getHpInit());
    EXPECT_TRUE(hero->getIsCollision());
    EXPECT_FALSE(hero->getArmature()->getAnimation()->isPaused());
    EXPECT_TRUE(in<RoleInitState>(hero));
    // The revival blink lasts 1.2 s, 72 frames: the hero still waits at frame 70 and flies at 73.
    step(70);
    EXPECT_TRUE(in<RoleInitState>(hero));
    EXPECT_EQ(hero->getPosition(), engine::Vec2(40, 480));
    step(3);  // 1.2 s
    EXPECT_TRUE(in<RoleFlyState>(hero));
    EXPECT_TRUE(hero->getArmature()->isVisible());
    // One frame would not be enough here, because the first drop of a fresh fall is 0.
    step(5);
    EXPECT_LT(hero->getPositionY(), 480);
}

// A bullet or a low fall inside the revival's 1.2 s blink starts an invincibility that runs
// its full 2 s; so does one begun while an earlier, cut-short one still blinks.
TEST_F(HeroTest, AnInvincibilityAlwaysRunsItsFull2s) {
    PlayRole* hero = makeHero();
    hero->touch();
    step(20);
    hero->setHpCurr(1);
    hero->die();
    step(110);
    hero->relive();
    hero->setIsJump(true);  // hold it in the air: only the blink's clock matters here
    // With 30 of the revival blink's 72 frames gone, its end would come 42 frames into the new
    // invincibility, well inside the 119 frames checked next.
    step(30);
    hero->die();
    ASSERT_TRUE(in<RoleInvincibleState>(hero));
    step(119);  // past the revival blink's end at 1.2 s
    EXPECT_TRUE(in<RoleInvincibleState>(hero)) << "the revival's end cut the invincibility short";
    step(2);
    EXPECT_TRUE(in<RoleFlyState>(hero));

    hero->setHpCurr(3);
    hero->die();
    // The cut-short blink has 80 of its 120 frames left. If its end still counted, it would finish
    // the second invincibility at frame 80 instead of 120.
    step(40);
    hero->getFSM()->changeState(RoleFlyState::instance());  // cut short, its blink still runs
    hero->die();
    ASSERT_TRUE(in<RoleInvincibleState>(hero));
    step(119);
    EXPECT_TRUE(in<RoleInvincibleState>(hero)) << "the earlier blink's end cut this one short";
    EXPECT_TRUE(hero->getIsBlink());
}

// The entry effect puts a waiting hero back at the start after its fade; a hero that has
// already started flying (a tap in the first 0.3 s) keeps its jump.
TEST_F(HeroTest, TheEntryEffectLeavesAFlyingHeroWhereItIs) {
    PlayRole* waiting = makeHero();
    // Moved away from the start so that being put back to 450 can be seen.
    waiting->setPosition(40, 300);
    waiting->ready();
    PlayRole* flying = makeHero();
    flying->ready();
    // Frame 10 lies before the fade's end at 0.3 s, frame 18, and the 15 frames after the touch
    // run past it. A reset would therefore hit the flying hero in mid-rise.
    step(10);
    flying->touch();
    step(15);
    EXPECT_EQ(waiting->getPosition(), engine::Vec2(40, 450));
    EXPECT_NEAR(flying->getPositionY(), 560, 1e-3) << "the jump's full 110 points";
}

TEST_F(HeroTest, ARevivalAfterALowFallStartsFromRest) {
    PlayRole* hero = makeHero();
    hero->touch();
    hero->setHpCurr(1);
    // From 560 it takes 39 falls to get below 60, and by then the acceleration is about 39 * 0.7 =
    // 27.
    step(150);  // the jump ends, then the hero falls below the floor and dies there
    ASSERT_GT(hero->getAcceleration(), 20.0f);

    hero->relive();
    EXPECT_EQ(hero->getAcceleration(), 0.0f);
    // If the old speed of about 27 were kept, ten frames would drop the hero by more than 270
    // points, far beyond the 40 allowed below.
    step(73 + 10);  // the 1.2 s blink, then ten frames of flight
    EXPECT_TRUE(in<RoleFlyState>(hero));
    EXPECT_EQ(hero->getHpCurr(), hero->getHpInit());
    EXPECT_GT(hero->getPositionY(), 480 - 40) << "ten frames of a fresh fall drop about 30 points";
}

TEST_F(HeroTest, AHeroOfAReplacedBattleNeverPostsItsLoss) {
    PlayRole* hero = makeHero();
    hero->setOwnerBLL(GameBLL::getInstance());
    int losses = 0;
    engine::Notifications::shared().addObserver(world_, QZNotifications::kGameLose,
                                                [&](engine::Object*) { ++losses; });
    hero->touch();
    step(20);
    hero->setHpCurr(1);
    hero->die();
    // Destroying the battle clears the hero's pointer to it and marks the owner as gone, while the
    // death's actions keep running on the hero. The 120 frames that follow pass the moment, frame
    // 102, at which the loss would be posted.
    GameBLL::destroyInstance();  // the next battle is being built
    EXPECT_EQ(hero->getOwnerBLL(), nullptr);
    EXPECT_TRUE(hero->isOwnerGone());
    step(120);
    EXPECT_EQ(losses, 0);
}

// Each touch adds one pending move and each finished loop of the kill movement takes one off. The
// hero goes back to the transformation movement, with its sound, only when none are left.
TEST_F(HeroTest, KillHitsCountPendingMovesAndReturnToTheTransformationMovement) {
    PlayRole* hero = makeHero(1);  // IsKillLoop 0
    hero->getFSM()->changeState(RoleMackState::instance());
    step();
    clearSounds();
    hero->touch();
    hero->touch();
    EXPECT_EQ(effects(QZSound::kKillMove), 2);
    EXPECT_EQ(effects(kJumpSound), 0);
    EXPECT_EQ(hero->getKillPending(), 2);
    EXPECT_FALSE(hero->getKillReady());
    EXPECT_EQ(hero->getArmature()->getAnimation()->getCurrentMovementID(), "kill");

    int frames = 0;
    while (hero->getKillPending() == 2 && frames < 100) {
        step();
        ++frames;
    }
    EXPECT_EQ(frames, 24) << "one loop of the 24-frame kill movement";
    EXPECT_EQ(hero->getKillPending(), 1);
    // Ready comes back after the first loop although a move is still pending and the kill movement
    // goes on.
    EXPECT_TRUE(hero->getKillReady());
    EXPECT_EQ(hero->getArmature()->getAnimation()->getCurrentMovementID(), "kill");
    clearSounds();
    step(24);
    EXPECT_EQ(hero->getKillPending(), 0);
    EXPECT_EQ(hero->getArmature()->getAnimation()->getCurrentMovementID(), "make");
    EXPECT_EQ(effects(QZSound::kTransform), 1);
}

TEST_F(HeroTest, AKillLoopHeroStaysInItsKillMovement) {
    PlayRole* hero = makeHero(2);  // IsKillLoop 1
    hero->getFSM()->changeState(RoleMackState::instance());
    hero->touch();
    step(24 * 3);
    // The movement keeps looping after the single hit is used up, so the check asks only that
    // nothing is left pending, not for exactly 0.
    EXPECT_LE(hero->getKillPending(), 0);
    EXPECT_EQ(hero->getArmature()->getAnimation()->getCurrentMovementID(), "kill");
}

TEST_F(HeroTest, EachHeroHasItsOwnTransformationAndKillSounds) {
    struct Case {
        int roleId;
        const char* make;
        const char* kill;
    };
    const Case cases[] = {
        {1, QZSound::kTransform, QZSound::kKillMove},
        {12, QZSound::kTransform, QZSound::kKillMoveHero12},
        {14, QZSound::kTransformHero14, QZSound::kKillMoveHero14},
    };
    for (const Case& c : cases) {
        PlayRole* hero = makeHero(c.roleId, false);
        clearSounds();
        hero->makeAnimate();
        hero->killAnimate();
        hero->killAnimate();
        EXPECT_EQ(effects(c.make), 1) << c.roleId;
        EXPECT_EQ(effects(c.kill), 2) << c.roleId;
        // One transformation sound and two kill sounds make three requests, which rules out
        // another hero's sound playing along with the right one.
        EXPECT_EQ(engine::Audio::shared().recorder()->requests().size(), 3u) << c.roleId;
    }
}

TEST_F(HeroTest, TheTransformationLastsItsTimeThenBlinks) {
    PlayRole* hero = makeHero(1);  // MackOverTime 5 s
    hero->getFSM()->changeState(RoleMackState::instance());
    // 5 s are 300 frames, so the checks stand one frame before the end and one after it.
    step(299);
    EXPECT_TRUE(in<RoleMackState>(hero));
    step(2);
    EXPECT_TRUE(in<RoleInvincibleState>(hero));
    // The clock and the ready flag must be reset on the way out, or the next transformation would
    // start with this one's values.
    EXPECT_EQ(hero->getMackClock(), 0);
    EXPECT_TRUE(hero->getKillReady());
    EXPECT_EQ(hero->getArmature()->getAnimation()->getCurrentMovementID(), "fly");
    hero->setIsJump(true);
    step(125);
    EXPECT_TRUE(in<RoleFlyState>(hero));
}

TEST_F(HeroTest, TheOrbOpensTheTransformationOnlyWhileFlying) {
    PlayRole* hero = makeHero();
    // The orb is on no node here, so the test holds a reference to it over the many frames between
    // the two collisions.
    engine::Retained<StuntCollision> held(StuntCollision::create());
    StuntCollision* orb = held.get();
    orb->setOType(CollisionBase::Stunt);

    hero->getFSM()->changeState(RoleInvincibleState::instance());
    hero->collision(orb);
    EXPECT_TRUE(in<RoleInvincibleState>(hero));
    hero->setIsJump(true);
    step(125);
    hero->setIsJump(false);
    ASSERT_TRUE(in<RoleFlyState>(hero));

    hero->setPosition(40, 600);
    hero->touch();  // the orb is taken in mid-jump
    // Five frames into a 15-frame rise the jump is still running, so the snap has to stop it or
    // the hero would drift up from 450.
    step(5);
    clearSounds();
    hero->collision(orb);
    EXPECT_TRUE(in<RoleReadyMakeState>(hero));
    EXPECT_EQ(hero->getPosition(), engine::Vec2(40, 450)) << "snapped back to the start";
    EXPECT_FALSE(hero->getIsJump()) << "the running jump ends with the snap";
    EXPECT_EQ(effects(QZSound::kTransform), 1);
    engine::Node* lines = hero->getChildByTag(PlayRole::kMakeEffectTag);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->getPosition(), engine::Vec2(200, 0));
    // Counts the hero's direct children that are armatures playing the flash movement; the cast
    // skips children of other types.
    auto entryFlashes = [&] {
        int n = 0;
        for (engine::Node* c : hero->getChildren())
            if (auto* a = dynamic_cast<engine::Armature*>(c))
                n += a->getAnimation()->getCurrentMovementID() == "bianshen";
        return n;
    };
    EXPECT_EQ(entryFlashes(), 1);
    step(36);
    EXPECT_EQ(entryFlashes(), 0) << "the entry flash plays once and goes";

    step(24);
    hero->touch();  // touches do nothing while the world zooms in
    EXPECT_EQ(effects(kJumpSound), 0);
    EXPECT_EQ(hero->getKillPending(), 0);
    EXPECT_EQ(hero->getPosition(), engine::Vec2(40, 450)) << "and the hero hangs in place";
    // 36 + 24 + 53 = 113 frames, one short of the 1.9 s (114 frames) that the opening takes.
    step(53);
    EXPECT_TRUE(in<RoleReadyMakeState>(hero));
    step(1);  // the zoom's 0.2 + 1.5 + 0.2 s after the orb
    EXPECT_TRUE(in<RoleMackState>(hero));
    EXPECT_EQ(hero->getChildByTag(PlayRole::kMakeEffectTag), nullptr);
}

TEST_F(HeroTest, AChosenHeroThatDoesNotExistFallsBackToAnOwnedOneThenTheFirst) {
    // An ASSERT inside these lambdas leaves only the lambda, so after a failed save the test
    // records the failure and carries on.
    auto choose = [](int id) {
        PlayerBLL* player = PlayerBLL::create();
        player->getPlayerModel()->CurrRoleID = id;
        ASSERT_TRUE(player->saveData());
    };
    auto own = [](int id, int owned) {
        RoleBLL* roles = RoleBLL::create();
        roles->getRoleModel(id)->IsBuy = owned;
        ASSERT_TRUE(roles->saveData());
    };
    choose(5);
    PlayRole* chosen = PlayRoleFactory::getCurrPlayRole();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->getModel()->RoleID, 5) << "a valid choice is used as it is";
    EXPECT_FALSE(logged("PlayRoleFactory"));

    // With hero 1 taken away, 3 and 7 are both owned and the lower one is picked. Had 1 stayed
    // owned, this step could not be told from the last fallback.
    own(1, 0);
    own(3, 1);
    own(7, 1);
    choose(999);
    PlayRole* owned = PlayRoleFactory::getCurrPlayRole();
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(owned->getModel()->RoleID, 3);
    EXPECT_TRUE(logged("no hero with RoleID 999"));
    EXPECT_EQ(PlayerBLL::create()->getPlayerModel()->CurrRoleID, 999) << "the record is kept";

    // With these heroes no longer owned, the first record is used even though hero 1 is not owned
    // either, so the caller still gets a hero with full lives.
    own(3, 0);
    own(7, 0);
    PlayRole* first = PlayRoleFactory::getCurrPlayRole();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getModel()->RoleID, 1);
    EXPECT_EQ(first->getHpCurr(), 3);
}

// Dying does not stop a running jump, unlike taking the orb. The slide moves only x and the jump
// only y, so the hero ends 200 points to the left and at the jump's full height, 450 + 110 = 560,
// however far it had risen.
TEST_F(HeroTest, DyingMidJumpSlidesAndSpinsWhileTheJumpStillRises) {
    PlayRole* hero = makeHero();
    hero->touch();
    step(5);
    const engine::Vec2 at = hero->getPosition();
    const float risen = at.y - 450;
    hero->setHpCurr(1);
    hero->die();
    step(72);  // both moves run to their ends and add up
    EXPECT_NEAR(hero->getPositionX(), at.x - 200, 1e-3);
    EXPECT_NEAR(hero->getPositionY(), at.y + (110 - risen), 1e-3);
}
