// The boss: made from its record, its health, the choice of volley by health, the patrol,
// its states around the hero's transformation and the death sequence with its timing.
#include "BossTestEnv.h"
#include "EnemyDieWaitState.h"
#include "EnemyInitState.h"
#include "EnemyReadyFearState.h"
#include "EnemyWaitState.h"
#include "QZRecordText.h"
#include "QZSounds.h"
#include "engine/armature/Armature.h"

using engine::Vec2;

namespace {

std::string movementOf(Enemy* boss) {
    return boss->getArmature()->getAnimation()->getCurrentMovementID();
}

}  // namespace

TEST_F(BossTest, FactoryMakesEachBossFromItsRecord) {
    EnemyFactory* factory = EnemyFactory::create();
    ASSERT_TRUE(factory->isLoaded());
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        Enemy* boss = factory->getCurrEnemy(i);
        ASSERT_NE(boss, nullptr);
        const EnemyModel* m = boss->getModel();
        EXPECT_EQ(m->BossID, i + 1);
        EXPECT_GT(m->Hp, 0);
        EXPECT_EQ(boss->getMaxHp(), m->Hp);
        EXPECT_EQ(boss->getCurrHp(), m->Hp);
        EXPECT_FLOAT_EQ(boss->getPercent(), 100);
        // The first volley comes 3 to 6 s after the boss starts waiting.
        EXPECT_GE(boss->getVolleyInterval(), 3.0f);
        EXPECT_LT(boss->getVolleyInterval(), 6.0f);
        EXPECT_FLOAT_EQ(boss->getVolleyClock(), 0);
        // Installed, not entered: no patrol yet.
        EXPECT_TRUE(boss->getFSM()->isInState(EnemyInitState::instance()));
        EXPECT_EQ(boss->getActionByTag(Enemy::kPatrolTag), nullptr);
        ASSERT_NE(boss->getArmature(), nullptr);
        EXPECT_EQ(boss->getArmature()->getParent(), boss);
        EXPECT_EQ(movementOf(boss), QZRecordText(m->ActionWait));
    }
    std::vector<Enemy*> all;
    factory->getAllEnemy(all);
    ASSERT_EQ(all.size(), 11u);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(all[i]->getModel()->BossID, i + 1);
    EXPECT_EQ(engine::assertionCount(), 0);
}

TEST_F(BossTest, FactoryIndexOutOfRangeAssertsAndGivesNoBoss) {
    EnemyFactory* factory = EnemyFactory::create();
    for (int index : {-1, 11, 12, 1000000}) {
        SCOPED_TRACE(index);
        engine::resetAssertionCount();
        logLines_.clear();
        EXPECT_EQ(factory->getCurrEnemy(index), nullptr);
        EXPECT_EQ(engine::assertionCount(), 1);
        EXPECT_TRUE(logged("EnemyFactory::getCurrEnemy Error!"));
    }
}

// Without the shipped boss file there is no boss to build (a zero-filled record would be a
// boss with no hit points): one log line, no assertion, no boss.
TEST_F(BossTest, FactoryWithoutTheBossFileBuildsNoBoss) {
    engine::Files& files = engine::Files::shared();
    const std::vector<std::string> paths = files.searchPaths();
    files.clearSearchPaths();
    EnemyFactory* factory = EnemyFactory::create();
    for (const std::string& p : paths) files.addSearchPath(p);
    ASSERT_NE(factory, nullptr);
    EXPECT_FALSE(factory->isLoaded());
    EXPECT_TRUE(logged("EnemyFactory: cannot read data/10EnemyModel.qzm"));
    EXPECT_EQ(factory->getCurrEnemy(0), nullptr);
    std::vector<Enemy*> all;
    factory->getAllEnemy(all);
    EXPECT_TRUE(all.empty());
    EXPECT_EQ(engine::assertionCount(), 0);
}

TEST_F(BossTest, PercentNeverBelowZero) {
    Enemy* boss = makeBoss(0);
    struct Case {
        int curr, max;
        float percent;
    } cases[] = {{100, 100, 100}, {75, 100, 75},   {1, 200, 0.5f}, {0, 100, 0},
                 {-15, 100, 0},   {150, 100, 150}, {5, 0, 0}};
    for (const Case& c : cases) {
        boss->setMaxHp(c.max);
        boss->setCurrHp(c.curr);
        EXPECT_FLOAT_EQ(boss->getPercent(), c.percent) << c.curr << "/" << c.max;
    }
    boss->setMaxHp(10);
    boss->setCurrHp(10);
    boss->subHp(25);
    EXPECT_EQ(boss->getCurrHp(), -15);
    EXPECT_FLOAT_EQ(boss->getPercent(), 0);
}

// Which volley a draw fires at each health band, and the pause it sets.
TEST_F(BossTest, EmissionChoosesTheVolleyByHealthBand) {
    enum Volley { Fan, Series, Rows, Rain, Special };
    struct Case {
        int hp;  // of 1000
        float r;
        Volley volley;
    } cases[] = {
        // 75 % and more: 30 / 30 / 40 / 0 / 0
        {1000, 0.29f, Fan},
        {1000, 0.31f, Series},
        {1000, 0.59f, Series},
        {1000, 0.61f, Rows},
        {1000, 0.99f, Rows},
        {750, 0.76f, Rows},
        {1400, 0.99f, Rows},
        // 50 % to below 75 %: 30 / 30 / 15 / 25 / 0
        {749, 0.29f, Fan},
        {749, 0.59f, Series},
        {749, 0.74f, Rows},
        {749, 0.76f, Rain},
        {500, 0.99f, Rain},
        // 25 % to below 50 %: 10 / 20 / 20 / 30 / 20
        {499, 0.09f, Fan},
        {499, 0.11f, Series},
        {499, 0.29f, Series},
        {499, 0.49f, Rows},
        {499, 0.79f, Rain},
        {250, 0.81f, Special},
        {499, 0.99f, Special},
        // below 25 %, and no health at all: 10 / 10 / 10 / 30 / 40
        {249, 0.09f, Fan},
        {249, 0.19f, Series},
        {249, 0.29f, Rows},
        {249, 0.59f, Rain},
        {249, 0.61f, Special},
        {0, 0.61f, Special},
        {-50, 0.05f, Fan},
        {-50, 0.99f, Special},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hp " << c.hp << "/1000, r " << c.r);
        Enemy* boss = makeBoss(2);  // BossID 3: its special volley is three spinning bullets
        PlayRole* hero = makeHero(Vec2(40, 450));
        const EnemyModel* m = boss->getModel();
        boss->setMaxHp(1000);
        boss->setCurrHp(c.hp);
        seedForDraw(c.r - 0.004f, c.r + 0.004f);
        boss->Emission(hero);
        const std::vector<BulletBase*> b = bulletsOf(boss);
        switch (c.volley) {
            case Fan:
                ASSERT_EQ(b.size(), 3u);
                EXPECT_FALSE(b[0]->getPower());
                EXPECT_FLOAT_EQ(boss->getVolleyInterval(), m->HighAttackRote * 0.1f);
                break;
            case Series:
                EXPECT_TRUE(b.empty());
                step(frames(0.4));
                EXPECT_EQ(bulletsOf(boss).size(), 1u);
                EXPECT_FLOAT_EQ(boss->getVolleyInterval(), m->MiddleAttackRote * 0.1f);
                break;
            case Rows:
                EXPECT_EQ(b.size(), 20u);
                EXPECT_FLOAT_EQ(boss->getVolleyInterval(), m->MiddleAttackRote * 0.1f);
                break;
            case Rain:
                EXPECT_EQ(b.size(), 32u);
                EXPECT_FLOAT_EQ(boss->getVolleyInterval(), m->LowAttackRote * 0.1f);
                break;
            case Special:
                ASSERT_EQ(b.size(), 3u);
                EXPECT_TRUE(b[0]->getPower());
                EXPECT_FLOAT_EQ(boss->getVolleyInterval(), m->LowAttackRote * 0.1f);
                break;
        }
        world_->removeAllChildren();
    }
}

TEST_F(BossTest, VolleyClockFiresWhenItPassesTheInterval) {
    Enemy* boss = makeBoss(0);
    boss->setVolleyInterval(1.0f);
    seedForDraw(0.0f, 0.1f);  // launch3 at full health
    boss->ai(0.5f);
    boss->ai(0.5f);
    EXPECT_TRUE(bulletsOf(boss).empty());  // 1.0 does not pass 1.0
    EXPECT_FLOAT_EQ(boss->getVolleyClock(), 1.0f);
    boss->ai(0.01f);
    EXPECT_EQ(bulletsOf(boss).size(), 3u);
    EXPECT_FLOAT_EQ(boss->getVolleyClock(), 0);
    EXPECT_FLOAT_EQ(boss->getVolleyInterval(), boss->getModel()->HighAttackRote * 0.1f);

    // The clock runs only while waiting and keeps its value in between.
    Enemy* other = makeBoss(1);
    other->setVolleyInterval(100);
    other->getFSM()->changeState(EnemyWaitState::instance());
    updateBoss(other, 60);
    const float waited = other->getVolleyClock();
    EXPECT_NEAR(waited, 1.0f, 1e-4);
    other->getFSM()->changeState(EnemyReadyFearState::instance());
    updateBoss(other, 60);
    EXPECT_FLOAT_EQ(other->getVolleyClock(), waited);
    other->getFSM()->changeState(EnemyWaitState::instance());
    updateBoss(other, 30);
    EXPECT_NEAR(other->getVolleyClock(), 1.5f, 1e-4);
}

// From y 480: up to 700 in 220/60 s, down to 300 in 400/60 s, and every later climb from
// 300 takes 220/60 s too (both legs are timed once).
TEST_F(BossTest, PatrolClimbsAndFallsOnFixedTimes) {
    Enemy* boss = makeBoss(0);
    ASSERT_EQ(boss->getPosition(), Vec2(544, 480));
    boss->getFSM()->changeState(EnemyWaitState::instance());
    ASSERT_NE(boss->getActionByTag(Enemy::kPatrolTag), nullptr);
    struct Mark {
        int frame;
        float y;
    } marks[] = {{110, 590}, {220, 700}, {420, 500}, {620, 300},
                 {730, 500}, {840, 700}, {1240, 300}};
    int at = 0;
    for (const Mark& m : marks) {
        step(m.frame - at);
        at = m.frame;
        EXPECT_NEAR(boss->getPositionY(), m.y, 1e-2) << "frame " << m.frame;
        EXPECT_FLOAT_EQ(boss->getPositionX(), 544);
    }
    EXPECT_EQ(movementOf(boss), QZRecordText(boss->getModel()->ActionWait));
}

// A transformation: back to the start position and still, cowering 3 s, then still again.
TEST_F(BossTest, TransformationFreezesThenFrightensTheBoss) {
    Enemy* boss = makeBoss(0);
    PlayRole* hero = makeHero(Vec2(40, 450));
    boss->getFSM()->changeState(EnemyWaitState::instance());
    step(100);
    boss->launch(hero);
    step(frames(0.4));
    ASSERT_EQ(bulletsOf(boss).size(), 1u);
    ASSERT_NE(boss->getPositionY(), 480);

    boss->getFSM()->changeState(EnemyReadyFearState::instance());
    EXPECT_EQ(boss->getPosition(), Vec2(544, 480));
    EXPECT_EQ(boss->getNumberOfRunningActions(), 0u);
    step(frames(2));
    EXPECT_EQ(boss->getPosition(), Vec2(544, 480));
    EXPECT_EQ(bulletsOf(boss).size(), 1u);  // the series died with the actions

    boss->getFSM()->changeState(EnemyFearState::instance());
    EXPECT_EQ(movementOf(boss), QZRecordText(boss->getModel()->ActionSurprise));
    // 3 s of the fear clock, summed in float as the frames come.
    int frightened = 0;
    for (float clock = 0; clock < 3.0f; clock += 1.0f / 60) ++frightened;
    updateBoss(boss, frightened - 1);
    EXPECT_TRUE(boss->getFSM()->isInState(EnemyFearState::instance()));
    updateBoss(boss, 1);
    EXPECT_TRUE(boss->getFSM()->isInState(EnemyReadyFearState::instance()));
    EXPECT_FLOAT_EQ(EnemyFearState::getFearClock(), 0);
    EXPECT_EQ(boss->getPosition(), Vec2(544, 480));

    boss->beAttackAnimate();
    EXPECT_EQ(movementOf(boss), QZRecordText(boss->getModel()->ActionBeingAttack));
}

// The fear clock belongs to the game, not to a boss: a second boss inherits the first
// one's fright time.
TEST_F(BossTest, FearClockIsSharedByAllBosses) {
    Enemy* first = makeBoss(0);
    Enemy* second = makeBoss(1);
    first->getFSM()->changeState(EnemyWaitState::instance());
    first->getFSM()->changeState(EnemyFearState::instance());
    updateBoss(first, 60);
    second->getFSM()->changeState(EnemyWaitState::instance());
    second->getFSM()->changeState(EnemyFearState::instance());
    updateBoss(second, 119);
    EXPECT_TRUE(second->getFSM()->isInState(EnemyFearState::instance()));
    updateBoss(second, 2);
    EXPECT_TRUE(second->getFSM()->isInState(EnemyWaitState::instance()));
}

// Zero health while waiting: the death state (its sound), then, the hero not being
// transformed, the spin-off, and 5 s later the boss leaves the scene. The patrol stops so
// it cannot pull the boss off its exit path; a series of shots already begun plays out.
TEST_F(BossTest, DeathSequenceAndItsTiming) {
    Enemy* boss = makeBoss(0);
    boss->getFSM()->changeState(EnemyWaitState::instance());
    boss->setVolleyInterval(100);
    updateBoss(boss, 10);
    EXPECT_TRUE(boss->getFSM()->isInState(EnemyWaitState::instance()));
    boss->launch(makeHero(Vec2(40, 450)));
    boss->subHp(boss->getCurrHp());
    updateBoss(boss, 1);
    EXPECT_TRUE(boss->getFSM()->isInState(EnemyDieWaitState::instance()));
    EXPECT_EQ(effectsPlayed(QZSound::kBossDeath), 1);
    EXPECT_FALSE(boss->isLeaving());

    boss->update(1.0f / 60);
    EXPECT_TRUE(boss->getFSM()->isInState(EnemyInitState::instance()));
    EXPECT_TRUE(boss->isLeaving());
    EXPECT_EQ(boss->getActionByTag(Enemy::kPatrolTag), nullptr);
    step(1);
    step(frames(0.5) - 1);
    EXPECT_NEAR(boss->getScaleX(), 0.2f, 1e-5);
    EXPECT_NEAR(boss->getRotation(), 360, 1e-3);
    step(frames(0.8) - frames(0.5));
    EXPECT_NEAR(boss->getPositionX(), 960, 1e-3);
    EXPECT_NEAR(boss->getPositionY(), 1800, 1e-3);
    step(frames(1.2) - frames(0.8));
    EXPECT_EQ(bulletsOf(boss).size(), 3u);
    EXPECT_NEAR(boss->getPositionY(), 1800, 1e-3);
    engine::Retained<Enemy> hold(boss);
    step(frames(5) - frames(1.2) - 1);
    EXPECT_EQ(boss->getParent(), world_);
    EXPECT_NEAR(boss->getRotation(), 359.0 * 10, 360);  // still spinning
    step(1);
    EXPECT_EQ(boss->getParent(), nullptr);
    // Nothing more happens to it: it is not updated once it has left its death state.
    boss->update(1.0f / 60);
    EXPECT_TRUE(boss->getFSM()->isInState(EnemyInitState::instance()));
    EXPECT_EQ(effectsPlayed(QZSound::kBossDeath), 1);
}

// A transformation can begin on the very frame a boss was found dead (the pickup is
// touched after the boss's update): the death sequence must still take the boss away.
TEST_F(BossTest, TransformationStartingOverADeadBossDoesNotKeepItOnStage) {
    Enemy* boss = makeBoss(0);
    boss->getFSM()->changeState(EnemyWaitState::instance());
    boss->setCurrHp(0);
    updateBoss(boss, 1);
    ASSERT_TRUE(boss->getFSM()->isInState(EnemyDieWaitState::instance()));
    engine::Retained<Enemy> hold(boss);
    boss->getFSM()->changeState(EnemyReadyFearState::instance());
    EXPECT_TRUE(boss->isLeaving());
    step(frames(0.8));
    EXPECT_NEAR(boss->getPositionX(), 960, 1e-3);
    step(frames(5) - frames(0.8));
    EXPECT_EQ(boss->getParent(), nullptr);
}
