// The boss inside a running battle: beaten while the hero is transformed, and leaving the
// stage while its last volley is still in the air.
#include "BulletBase.h"
#include "CollisionFactory.h"
#include "Enemy.h"
#include "EnemyDieWaitState.h"
#include "EnemyFearState.h"
#include "EnemyInitState.h"
#include "EnemyReadyFearState.h"
#include "GameBLL.h"
#include "GameLayer.h"
#include "PlayRole.h"
#include "RoleMackState.h"
#include "Sentinel.h"
#include "tests/GameTestSupport.h"

class BossBattleTest : public BattleTest {
protected:
    void transform() {
        CollisionBase* orb = CollisionFactory::createObject(CollisionBase::Stunt);
        ASSERT_NE(orb, nullptr);
        const engine::Vec2 at = hero()->getRoleMapPosition() + engine::Vec2(-20, -20);
        orb->setPosition(at);
        orb->setCollisionRect(engine::Rect(at.x, at.y, 64, 64));
        world()->addTools(orb);
        stepUntil([this] { return hero()->getFSM()->isInState(RoleMackState::instance()); }, 300);
        ASSERT_TRUE(hero()->getFSM()->isInState(RoleMackState::instance()));
    }
};

// Beaten by kill hits: it stays, cowering, as the current boss, and drops nothing until the
// hero changes back; then it is found dead on the first frame of its renewed patrol and
// leaves on the next.
TEST_F(BossBattleTest, BossBeatenWhileTransformedLeavesWhenTheHeroChangesBack) {
    startBattle();
    ASSERT_NE(boss(), nullptr);
    tap();
    step(20);
    Enemy* beaten = boss();
    engine::Retained<Enemy> hold(beaten);
    transform();
    ASSERT_TRUE(beaten->getFSM()->isInState(EnemyFearState::instance()));
    beaten->setCurrHp(1);
    tap();
    ASSERT_LE(beaten->getCurrHp(), 0);

    const int transformed = 60 * hero()->getCurrMackOverTime();
    for (int f = 0; f < transformed - 30; f += 30) {
        step(30);
        ASSERT_TRUE(hero()->getFSM()->isInState(RoleMackState::instance()));
        EXPECT_EQ(boss(), beaten);
        EXPECT_FALSE(beaten->isLeaving());
        EXPECT_EQ(bll()->getKillEnemyCount(), 0);
    }
    // After its 3 s of fear it stands still at its start position.
    EXPECT_TRUE(beaten->getFSM()->isInState(EnemyReadyFearState::instance()));
    EXPECT_EQ(beaten->getPosition(), engine::Vec2(544, 480));

    stepUntil([this] { return !hero()->getFSM()->isInState(RoleMackState::instance()); }, 120);
    EXPECT_TRUE(beaten->getFSM()->isInState(EnemyDieWaitState::instance()));
    EXPECT_EQ(bll()->getKillEnemyCount(), 0);
    step(1);
    EXPECT_TRUE(beaten->getFSM()->isInState(EnemyInitState::instance()));
    EXPECT_TRUE(beaten->isLeaving());
    EXPECT_EQ(boss(), nullptr);
    EXPECT_EQ(bll()->getKillEnemyCount(), 1);
}

// The boss's longest volley (13.1 s) outlasts the boss, which leaves 5 s after its death:
// the bullets finish on their own, the freed boss is never reached, and the next boss's
// list never holds them.
TEST_F(BossBattleTest, LastVolleyOutlivesTheBossThatFiredIt) {
    startBattle();
    ASSERT_NE(boss(), nullptr);
    tap();
    hero()->setHpCurr(1000);
    Enemy* old = boss();
    bool freed = false;
    old->addChild(engine::makeNode<Sentinel>(&freed));
    old->lauchPower6(hero());
    std::vector<engine::Retained<BulletBase>> volley(old->getBullets().begin(),
                                                     old->getBullets().end());
    ASSERT_EQ(volley.size(), 12u);
    old->setCurrHp(0);
    step(2);
    ASSERT_EQ(boss(), nullptr);

    int elapsed = 2 + stepUntil([&] { return freed; }, 400);
    EXPECT_TRUE(freed);
    int flying = 0;
    for (auto& b : volley) flying += b->getParent() != nullptr;
    EXPECT_GT(flying, 0);

    elapsed += stepUntil([this] { return boss() != nullptr; }, 400);
    ASSERT_NE(boss(), nullptr);
    step(60 * 14 - elapsed);
    for (auto& b : volley) {
        EXPECT_EQ(b->getParent(), nullptr);
        EXPECT_EQ(b->getOwnerEnemy(), nullptr);
        for (const auto& mine : boss()->getBullets()) EXPECT_NE(mine.get(), b.get());
    }
}
