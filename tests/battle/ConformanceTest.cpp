// Exact numbers and boundaries of the battle that the other battle tests leave open: the
// upgrades applied in float and truncated, the discard boundary 200 points behind the hero,
// the coin formation's column, kill hits with and without a boss, and touches during the
// transformation's opening.

#include <algorithm>
#include <string>
#include <vector>

#include "../GameTestSupport.h"
#include "CollisionFactory.h"
#include "Enemy.h"
#include "GameBLL.h"
#include "GameLayer.h"
#include "GameUILayer.h"
#include "PlayRole.h"
#include "PlayerBLL.h"
#include "PopLoseLayer.h"
#include "QZSounds.h"
#include "RoleBLL.h"
#include "RoleFlyState.h"
#include "RoleMackState.h"
#include "RoleReadyMakeState.h"
#include "ToolsBLL.h"
#include "engine/audio/Audio.h"
#include "engine/core/Random.h"
#include "engine/scene/BitmapTextLabel.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/BitmapText.h"
#include "engine/ui/ProgressBar.h"

namespace {

bool inList(GameLayer* world, CollisionBase* pickup) {
    for (const auto& p : world->getToolsList())
        if (p.get() == pickup) return true;
    return false;
}

}  // namespace

TEST_F(BattleTest, UpgradesAreAddedInFloatAndTruncatedTowardZero) {
    // The chosen hero's record: attack 25, kill attack 8, 5 s transformed, 3 lives.
    {
        PlayerBLL* player = PlayerBLL::create();
        ASSERT_TRUE(player && player->getPlayerModel());
        RoleBLL* roles = RoleBLL::create();
        RoleModel* role = roles->getRoleModel(player->getPlayerModel()->CurrRoleID);
        ASSERT_NE(role, nullptr);
        role->Attack = 25;
        role->AttackKill = 8;
        role->MackOverTime = 5;
        role->Hp = 3;
        ASSERT_TRUE(roles->saveData());
    }
    // Upgrades by table position: 0 transformation time %, 1 lives, 2 attack %, 3 starting
    // lives, 4 kill attack %.
    {
        std::vector<ToolsModel*> tools;
        ToolsBLL::getInstance()->getAllTools(tools);
        ASSERT_EQ(tools.size(), 5u);
        const int add[5] = {10, 2, 10, 1, 30};
        for (int i = 0; i < 5; ++i) tools[i]->AddValue = add[i];
        ASSERT_TRUE(ToolsBLL::getInstance()->saveData());
        ToolsBLL::destoryInstance();
    }
    launchBattle(1);
    ASSERT_NE(hero(), nullptr);
    EXPECT_EQ(hero()->getAttack(), 27);           // 25 + 2.5
    EXPECT_EQ(hero()->getAttackKill(), 10);       // 8 + 2.4
    EXPECT_EQ(hero()->getCurrMackOverTime(), 5);  // 5 + 0.5
    EXPECT_EQ(hero()->getHpInit(), 5);            // 3 + 2
    EXPECT_EQ(hero()->getHpCurr(), 4);            // 3 + 1
    ASSERT_NE(hud()->getLifeLabel(), nullptr);
    EXPECT_EQ(hud()->getLifeLabel()->getString(), "4");
}

TEST_F(BattleTest, APickupIsDiscardedOnlyWhenMoreThan200PointsBehindTheHero) {
    CollisionBase* pickup = CollisionFactory::createObject(CollisionBase::Heart);
    ASSERT_NE(pickup, nullptr);
    pickup->setPosition(1000, 400);
    pickup->setCollisionRect(engine::Rect(1000, 400, 64, 64));
    pickup->setLocalZOrder(100000);
    world()->addTools(pickup);
    for (int i = 0; i < 4; ++i) world()->update(1.0f / 60);  // map offset 10

    struct Case {
        float heroMapX;
        bool kept;
    };
    for (const Case& c : {Case{1100, true}, Case{1200, true}, Case{1202.5f, false}}) {
        hero()->setPositionX(c.heroMapX - 10);
        ASSERT_FLOAT_EQ(hero()->getRoleMapPosition().x, c.heroMapX);
        bll()->checkTools();
        EXPECT_EQ(inList(world(), pickup), c.kept) << "hero at map x " << c.heroMapX;
    }
}

TEST_F(BattleTest, ABossDefeatedAt500WithTheHeroAtMapX800DropsColumnZeroAt1300) {
    startBattle();
    ASSERT_NE(boss(), nullptr);
    // Hero at map x 800: world x 800 less the map offset.
    hero()->setPositionX(800 - std::abs(world()->getMapPosition().x));
    boss()->setPositionX(500);
    const int defeated = bll()->getKillEnemyCount();
    // Rolls until one places a formation (a roll of 5 places none, and only counts).
    std::size_t before = world()->getToolsList().size();
    for (unsigned seed = 1; seed < 40 && world()->getToolsList().size() == before; ++seed) {
        engine::Random::shared().seed(seed);
        bll()->putMoney(boss());
    }
    ASSERT_GT(world()->getToolsList().size(), before);
    EXPECT_GE(bll()->getKillEnemyCount(), defeated + 1);
    float column0 = 1e9f;
    for (std::size_t i = before; i < world()->getToolsList().size(); ++i) {
        CollisionBase* coin = world()->getToolsList()[i].get();
        EXPECT_EQ(coin->getOType(), CollisionBase::Gold);
        column0 = std::min(column0, coin->getCollisionRect().origin.x);
    }
    EXPECT_FLOAT_EQ(column0, 1300.0f);
}

TEST_F(BattleTest, KillHitsCountOnFromTheBattlesEarlierOnesAndNeedABoss) {
    startBattle();
    ASSERT_NE(boss(), nullptr);
    Enemy* onStage = boss();

    // No boss on stage: no counter moves, no hit number appears.
    bll()->setCurrEnemy(nullptr);
    hero()->setAttackNum(5);
    bll()->enemyBeingAttack(hero());
    EXPECT_EQ(hero()->getAttackNum(), 5);
    EXPECT_EQ(bll()->getComboHits(), 0);
    EXPECT_FALSE(hud()->getHitPicture()->isVisible());
    bll()->setCurrEnemy(onStage);

    const int hp = boss()->getCurrHp();
    for (int hit = 6; hit <= 8; ++hit) {
        bll()->enemyBeingAttack(hero());
        EXPECT_TRUE(hud()->getHitPicture()->isVisible());
        ASSERT_NE(hud()->getHitLabel(), nullptr);
        EXPECT_EQ(hud()->getHitLabel()->getString(), std::to_string(hit));
        EXPECT_EQ(bll()->getComboHits(), hit);
    }
    EXPECT_EQ(boss()->getCurrHp(), hp - 3 * hero()->getAttackKill());
    ASSERT_NE(hud()->getBossBar(), nullptr);
    EXPECT_FLOAT_EQ(hud()->getBossBar()->getPercent(), boss()->getPercent());
}

TEST_F(BattleTest, TheOpeningSnapsTheHeroBackAndIgnoresTouchesUntilTheTransformation) {
    startBattle();
    ASSERT_NE(boss(), nullptr);
    hero()->setPosition(40, 800);
    CollisionBase* orb = CollisionFactory::createObject(CollisionBase::Stunt);
    ASSERT_NE(orb, nullptr);
    ASSERT_TRUE(hero()->getFSM()->isInState(RoleFlyState::instance()));
    hero()->collision(orb);
    ASSERT_TRUE(hero()->getFSM()->isInState(RoleReadyMakeState::instance()));
    EXPECT_EQ(hero()->getPosition(), engine::Vec2(40, 450));
    EXPECT_NE(hero()->getChildByTag(PlayRole::kMakeEffectTag), nullptr);

    step(20);
    const engine::Vec2 at = hero()->getPosition();
    const int jumps = effectsPlayed(QZSound::kJump);
    const int hits = hero()->getAttackNum();
    const int hp = boss()->getCurrHp();
    tap();
    step(1);
    EXPECT_FALSE(hero()->getIsJump());
    EXPECT_EQ(hero()->getPosition(), at);
    EXPECT_EQ(effectsPlayed(QZSound::kJump), jumps);
    EXPECT_EQ(hero()->getAttackNum(), hits);
    EXPECT_EQ(boss()->getCurrHp(), hp);

    // 0.2 s in, 1.5 s held, 0.2 s out: the world layer's sequence, then the demon form.
    stepUntil([this] { return hero()->getFSM()->isInState(RoleMackState::instance()); }, 200);
    ASSERT_TRUE(hero()->getFSM()->isInState(RoleMackState::instance()));
    EXPECT_EQ(hero()->getChildByTag(PlayRole::kMakeEffectTag), nullptr);
    EXPECT_EQ(world()->getPosition(), engine::Vec2(0, 0));
    EXPECT_FLOAT_EQ(world()->getScale(), 1.0f);
}

TEST_F(BattleTest, EveryNewBattleReadsTheUpgradesAfreshAlsoAfterTheMenu) {
    startBattle();
    loseTheBattle();
    hud()->popLayerCallback(losePopup(), 1);  // back to the menu
    step(2);
    // An upgrade change in memory only: the next battle must read the file, not this.
    std::vector<ToolsModel*> tools;
    ToolsBLL::getInstance()->getAllTools(tools);
    ASSERT_EQ(tools.size(), 5u);
    tools[1]->AddValue += 7;  // seven more lives, never saved
    launchBattle(1);
    ASSERT_NE(hero(), nullptr);
    PlayerBLL* player = PlayerBLL::create();
    RoleModel* role = RoleBLL::create()->getRoleModel(player->getPlayerModel()->CurrRoleID);
    ASSERT_NE(role, nullptr);
    ToolsBLL::destoryInstance();
    EXPECT_EQ(hero()->getHpInit(), role->Hp + ToolsBLL::getInstance()->getAddHpMax());
}
