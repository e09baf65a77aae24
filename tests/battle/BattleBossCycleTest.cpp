// Bosses one after another: a death, its coin formation and the next boss six seconds
// later; the pickup spawner's first draw; the eleven-boss cycle and its health growth,
// which outlives a battle like the two timers.

#include <algorithm>
#include <cmath>
#include <vector>

#include "../GameTestSupport.h"
#include "CollisionBase.h"
#include "CollisionFactory.h"
#include "Enemy.h"
#include "EnemyBLL.h"
#include "EnemyFactory.h"
#include "GameBLL.h"
#include "GameLayer.h"
#include "GameStateRoleMack.h"
#include "GameStateRun.h"
#include "GoldObject.h"
#include "PlayRole.h"
#include "engine/armature/ArmatureData.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Texture.h"

namespace {
std::vector<CollisionBase*> coins(GameLayer* world) {
    std::vector<CollisionBase*> out;
    for (const auto& p : world->getToolsList())
        if (p->getOType() == CollisionBase::Gold) out.push_back(p.get());
    return out;
}
int recordHp(int index) {
    Enemy* boss = EnemyFactory::create()->getCurrEnemy(index);
    return boss ? boss->getCurrHp() : -1;
}
}  // namespace

TEST_F(BattleTest, DeadBossDropsCoinsAtItsColumnAndTheNextComesOnThe360thFrame) {
    startBattle();
    ASSERT_NE(boss(), nullptr);
    GameBLL::setToolsTimer(-1000);  // no pickups in the way
    engine::Retained<Enemy> first(boss());
    // A formation roll that places coins (one time in six it places none).
    engine::Random::shared().seed(3);
    boss()->setCurrHp(0);
    engine::Vec2 bossAt = boss()->getPosition();
    while (boss()) {
        bossAt = boss()->getPosition();  // where it stands when the next frame begins
        step(1);
    }
    EXPECT_EQ(bll()->getKillEnemyCount(), 1);
    const float anchor = hero()->getRoleMapPosition().x + bossAt.x;
    std::vector<CollisionBase*> dropped = coins(world());
    ASSERT_FALSE(dropped.empty());
    float column0 = dropped[0]->getCollisionRect().origin.x;
    for (CollisionBase* c : dropped) column0 = std::min(column0, c->getCollisionRect().origin.x);
    EXPECT_FLOAT_EQ(column0, anchor);
    for (CollisionBase* c : dropped) {
        EXPECT_EQ(c->getOwnerBLL(), bll());
        EXPECT_EQ(c->getCollisionRect().size.width, 50.0f);
    }

    // The respawn timer runs on frames of normal play without a boss: 360 of them.
    int frames = 0;
    while (!boss() && frames < 400) {
        step(1);
        ++frames;
    }
    EXPECT_EQ(frames, 360);
    ASSERT_NE(boss(), nullptr);
    EXPECT_NE(boss(), first.get());
    EXPECT_EQ(bll()->getBossCounter(), 2);
    EXPECT_EQ(GameBLL::getRespawnTimer(), 0.0f);
}

TEST_F(BattleTest, FirstPickupDrawOnThe241stFrameAndThenEveryFourSeconds) {
    keepAloft_ = true;
    harness_->touchDown(engine::Vec2(320, 480));  // frame 1 of normal play
    int frame = 1;
    while (GameBLL::getToolsTimer() != 0.0f && frame < 300) {
        step(1);
        ++frame;
    }
    EXPECT_EQ(frame, 241);
    while (GameBLL::getToolsTimer() == 0.0f) {
        step(1);
        ++frame;
    }
    while (GameBLL::getToolsTimer() != 0.0f && frame < 600) {
        step(1);
        ++frame;
    }
    EXPECT_EQ(frame, 482);
}

// Each kind of pickup owns its band of the draw, up to and including its upper edge; the
// kind drawn is the one that spawns (a heart, from a draw in its band).
TEST_F(BattleTest, ThePickupTableGivesEachKindItsBandAndTheDrawnKindSpawns) {
    const struct {
        float draw;
        int kind;
    } table[] = {{0.0f, 0},
                 {0.2f, 0},
                 {std::nextafter(0.2f, 1.0f), CollisionBase::Devil},
                 {0.45f, CollisionBase::Devil},
                 {std::nextafter(0.45f, 1.0f), CollisionBase::Missite},
                 {0.75f, CollisionBase::Missite},
                 {std::nextafter(0.75f, 1.0f), CollisionBase::Light},
                 {0.85f, CollisionBase::Light},
                 {std::nextafter(0.85f, 1.0f), CollisionBase::Heart},
                 {0.93f, CollisionBase::Heart},
                 {std::nextafter(0.93f, 1.0f), CollisionBase::Stunt},
                 {std::nextafter(1.0f, 0.0f), CollisionBase::Stunt}};
    for (const auto& row : table)
        EXPECT_EQ(GameBLL::pickupForDraw(row.draw), row.kind) << "draw " << row.draw;

    startBattle();
    // A seed whose spawn draws (height, then kind) fall in the heart's band.
    std::uint32_t seed = 1;
    for (; seed < 1000; ++seed) {
        engine::Random::shared().seed(seed);
        engine::Random::shared().uniform();
        if (GameBLL::pickupForDraw(engine::Random::shared().uniform()) == CollisionBase::Heart)
            break;
    }
    ASSERT_LT(seed, 1000u) << "no draw ever gives a heart";
    engine::Random::shared().seed(seed);
    const std::size_t before = world()->getToolsList().size();
    GameBLL::setToolsTimer(4.0f);
    bll()->putTools(0.01f);
    ASSERT_EQ(world()->getToolsList().size(), before + 1);
    EXPECT_EQ(world()->getToolsList().back()->getOType(), CollisionBase::Heart);
}

TEST_F(BattleTest, SpawnedPickupsSitAheadOfTheHeroAndAreDiscardedBehindIt) {
    harness_->touchDown(engine::Vec2(320, 480));
    harness_->touchUp(engine::Vec2(320, 480));
    int spawned = 0;
    for (int frame = 0; frame < 60 * 60 && spawned < 3; ++frame) {
        const std::size_t before = world()->getToolsList().size();
        if (hero()->getPositionY() < 300) tap();
        step(1);
        if (GameBLL::getToolsTimer() != 0.0f || world()->getToolsList().size() <= before) continue;
        const auto& last = world()->getToolsList().back();
        const engine::Rect r = last->getCollisionRect();
        EXPECT_FLOAT_EQ(r.origin.x, hero()->getRoleMapPosition().x + 600);
        EXPECT_GE(r.origin.y, 200.0f);
        EXPECT_LT(r.origin.y, 700.0f);
        EXPECT_EQ(r.size.width, 64.0f);
        EXPECT_EQ(last->getLocalZOrder(), 100000);
        EXPECT_EQ(last->getParent(), world()->getMapNode());
        ++spawned;
    }
    EXPECT_EQ(spawned, 3);
    // A spawn discards what lies more than 200 points behind the hero.
    for (const auto& p : world()->getToolsList())
        EXPECT_GE(p->getCollisionRect().origin.x,
                  hero()->getRoleMapPosition().x - 200 - 2.5f * 240);
}

TEST_F(BattleTest, ElevenBossesInOrderThenTheTwelfthTwentyPercentTougher) {
    keepAloft_ = true;
    startBattle();
    GameBLL::setToolsTimer(-100000);
    const int base0 = recordHp(0);
    const int asserts = engine::assertionCount();
    for (int n = 1; n <= 11; ++n) {
        ASSERT_NE(boss(), nullptr) << "boss " << n;
        EXPECT_EQ(bll()->getBossCounter(), n);
        EXPECT_EQ(boss()->getMaxHp(), recordHp(n - 1));
        // Building boss n opens the gallery's slot n (the next boss): the seed's first and
        // slots 1 to n, until the table ends.
        std::vector<EnemyModel*> open;
        EnemyBLL::create()->getUnLockEnemy(open);
        EXPECT_EQ(open.size(), std::size_t(std::min(n + 1, 11))) << "after boss " << n;
        boss()->setCurrHp(0);
        stepUntil([this] { return boss() == nullptr; }, 60);
        stepUntil([this] { return boss() != nullptr; }, 400);
    }
    // The eleventh boss asked the gallery for slot 11: quiet, nothing written.
    EXPECT_EQ(engine::assertionCount(), asserts);
    std::vector<EnemyModel*> unlocked;
    EnemyBLL::create()->getUnLockEnemy(unlocked);
    EXPECT_EQ(unlocked.size(), 11u);  // the first from the seed, slots 1 to 10 by the battle

    ASSERT_NE(boss(), nullptr);
    EXPECT_EQ(bll()->getBossCounter(), 1);
    EXPECT_FLOAT_EQ(GameBLL::getEnemyHpGrowth(), 0.2f);
    EXPECT_EQ(boss()->getCurrHp(), int(float(base0) + float(base0) * 0.2f));
    EXPECT_EQ(boss()->getMaxHp(), boss()->getCurrHp());

    // The next cycle, and a new battle of the same process, keep the growth.
    bll()->setBossCounter(11);
    bll()->buildEnemy();
    EXPECT_FLOAT_EQ(GameBLL::getEnemyHpGrowth(), 0.4f);
    EXPECT_EQ(boss()->getCurrHp(), int(float(base0) + float(base0) * 0.4f));
    launchBattle(2);
    startBattle();
    EXPECT_EQ(boss()->getCurrHp(), int(float(base0) + float(base0) * 0.4f));
}

TEST_F(BattleTest, RespawnWaitAndPickupTimerCarryOverIntoTheNextBattle) {
    keepAloft_ = true;
    startBattle();
    boss()->setCurrHp(0);
    stepUntil([this] { return boss() == nullptr; }, 60);
    step(120);  // two seconds into the wait
    const float pickup = GameBLL::getToolsTimer();
    EXPECT_NEAR(GameBLL::getRespawnTimer(), 2.0f, 1e-3);
    launchBattle(1);
    EXPECT_NEAR(GameBLL::getRespawnTimer(), 2.0f, 1e-3);
    EXPECT_EQ(GameBLL::getToolsTimer(), pickup);
    startBattle();
    boss()->setCurrHp(0);
    stepUntil([this] { return boss() == nullptr; }, 60);
    const int frames = stepUntil([this] { return boss() != nullptr; }, 400);
    EXPECT_NEAR(frames, 240, 1);
}

TEST(EnemyUnlockTest, OnePastTheTableIsQuietOtherStrayIndicesAssert) {
    struct Case {
        int index;
        int assertions;
    };
    for (const Case& c : {Case{11, 0}, Case{12, 1}, Case{-1, 1}}) {
        engine::resetAssertionCount();
        engine::setLogQuiet(true);
        EnemyBLL::create()->setUnLockEnemy(c.index);
        engine::setLogQuiet(false);
        EXPECT_EQ(engine::assertionCount(), c.assertions) << "index " << c.index;
    }
}

TEST_F(BattleTest, TransformedFramesDoNotCountTowardsTheNextBoss) {
    keepAloft_ = true;
    startBattle();
    GameBLL::setToolsTimer(-1000);
    boss()->setCurrHp(0);
    stepUntil([this] { return boss() == nullptr; }, 60);
    step(60);  // one second of the wait
    CollisionBase* orb = CollisionFactory::createObject(CollisionBase::Stunt);
    hero()->setPositionY(700);
    const engine::Vec2 at = hero()->getRoleMapPosition() + engine::Vec2(-20, -20);
    orb->setPosition(at);
    orb->setCollisionRect(engine::Rect(at.x, at.y, 64, 64));
    world()->addTools(orb);
    step(1);
    ASSERT_TRUE(bll()->getFSM()->isInState(GameStateRoleMack::instance()));
    const float waited = GameBLL::getRespawnTimer();
    stepUntil([this] { return bll()->getFSM()->isInState(GameStateRun::instance()); }, 60 * 30);
    EXPECT_EQ(GameBLL::getRespawnTimer(), waited);
    EXPECT_EQ(boss(), nullptr);
    const int frames = stepUntil([this] { return boss() != nullptr; }, 400);
    EXPECT_NEAR(frames, 300, 1);
}

TEST_F(BattleTest, ADefeatedBossLeavesTheCachesWhenTheNextComes) {
    keepAloft_ = true;
    startBattle();
    GameBLL::setToolsTimer(-100000);
    const std::string first = boss()->getModel()->GugePath;
    ASSERT_TRUE(engine::ArmatureDataCache::shared().hasFile(first));
    boss()->setCurrHp(0);
    stepUntil([this] { return boss() == nullptr; }, 60);
    stepUntil([this] { return boss() != nullptr; }, 400);
    ASSERT_NE(boss(), nullptr);
    const std::string second = boss()->getModel()->GugePath;
    ASSERT_NE(first, second);
    EXPECT_FALSE(engine::ArmatureDataCache::shared().hasFile(first));
    EXPECT_TRUE(engine::ArmatureDataCache::shared().hasFile(second));
    // The pictures follow: a few bosses later the cache holds no more than it did then.
    const std::size_t pictures = engine::TextureCache::shared().size();
    for (int i = 0; i < 4; ++i) {
        boss()->setCurrHp(0);
        stepUntil([this] { return boss() == nullptr; }, 60);
        stepUntil([this] { return boss() != nullptr; }, 400);
    }
    EXPECT_LE(engine::TextureCache::shared().size(), pictures + 4);
}
