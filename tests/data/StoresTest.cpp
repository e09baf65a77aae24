/*
 * Checks the stores that load record tables from files, hand out pointers into them and save them
 * back. Tests edit records through getModel and observe the result through the store's own
 * methods. ToolsBLL, GoldBLL and DiamondBLL are singletons that live until destoryInstance, while
 * RoleBLL, EnemyBLL and PlayerBLL are created per use and belong to the release pool. Edits stay
 * in one store's memory until a saving call, and a store created afterwards reads them from the
 * file.
 */
#include <filesystem>
#include <set>

#include "DataTestEnv.h"
#include "DiamondBLL.h"
#include "EnemyBLL.h"
#include "GoldBLL.h"
#include "PlayerBLL.h"
#include "QZRecordText.h"
#include "RoleBLL.h"
#include "ToolsBLL.h"

namespace {

using ModelStores = DataTest;

// The price is Price + Price * (PriceRote / 100) * Level, with the division done first in
// integers. For 100, 200 % and level 2 that is 100 + 100 * 2 * 2 = 500. A negative level adds
// nothing, and a result beyond the int range stops at the maximum.
TEST_F(ModelStores, ToolsPriceUsesTheIntegerGrowthRule) {
    ToolsBLL* tools = ToolsBLL::getInstance();
    ToolsModel* m = tools->modelBLL().getModel(2);
    struct Case {
        int price, rote, level, expected;
    };
    const Case cases[] = {
        {200, 100, 0, 200},
        {200, 250, 0, 200},
        {200, 100, -2, 200},
        {200, 100, 3, 800},
        {200, 150, 2, 600},  // 150 % counts as 1
        {200, 50, 4, 200},   // 50 % counts as 0: the price never grows
        {100, 200, 2, 500},
        {120, 100, 1, 240},
        {2000000000, 300, 5, 2147483647},  // clamped, never wraps to a negative price
    };
    for (const Case& c : cases) {
        // m points at the very record getToolsPrice(2) reads, so each case takes effect without
        // saving.
        m->Price = c.price;
        m->PriceRote = c.rote;
        m->Level = c.level;
        EXPECT_EQ(tools->getToolsPrice(2), c.expected)
            << c.price << " " << c.rote << "% level " << c.level;
    }
}

TEST_F(ModelStores, UpgradeIsSavedAndSeenByTheNextInstance) {
    ToolsBLL* tools = ToolsBLL::getInstance();
    std::vector<ToolsModel*> all;
    tools->getAllTools(all);
    ASSERT_EQ(all.size(), 5u);
    ToolsModel* attack = all[ToolsBLL::kAttack];
    const int level = attack->Level, value = attack->AddValue, step = attack->AddStep;
    ASSERT_GT(step, 0);

    // One upgrade adds 1 to Level and AddStep to AddValue in place, so the attack pointer taken
    // earlier shows the new values.
    tools->setUpTools(ToolsBLL::kAttack);
    EXPECT_EQ(attack->Level, level + 1);
    EXPECT_EQ(attack->AddValue, value + step);
    const int nextPrice = tools->getToolsPrice(ToolsBLL::kAttack);
    EXPECT_EQ(nextPrice, attack->Price + attack->Price * (attack->PriceRote / 100) * (level + 1));

    // The checks after the teardown use only the ints copied above and records fetched from the
    // new instance, because attack pointed into the old one.
    ToolsBLL::destoryInstance();
    ToolsBLL::destoryInstance();  // a second teardown is harmless
    ToolsBLL* again = ToolsBLL::getInstance();
    EXPECT_EQ(again->modelBLL().getModel(ToolsBLL::kAttack)->Level, level + 1);
    EXPECT_EQ(again->getToolsPrice(ToolsBLL::kAttack), nextPrice);
}

TEST_F(ModelStores, UpgradeEffectsReadTheirRecordByPosition) {
    ToolsBLL* tools = ToolsBLL::getInstance();
    // The values go in by table position. Positions 0, 2 and 4 are percentages that come back
    // divided by 100, so 30 gives 0.3; positions 1 and 3 are hit points returned unchanged.
    const int values[5] = {30, 2, 25, 1, 40};
    for (int i = 0; i < 5; ++i) tools->modelBLL().getModel(i)->AddValue = values[i];
    EXPECT_FLOAT_EQ(tools->getAddKillTime(), 0.3f);
    EXPECT_EQ(tools->getAddHpMax(), 2);
    EXPECT_FLOAT_EQ(tools->getAddAttack(), 0.25f);
    EXPECT_EQ(tools->getAddHpInit(), 1);
    EXPECT_FLOAT_EQ(tools->getAddKillAttack(), 0.4f);
    EXPECT_EQ(engine::assertionCount(), 0);
}

// Unsaved changes vanish with the instance: the next user reads the file afresh.
TEST_F(ModelStores, SingletonTeardownRereadsTheFile) {
    GoldBLL* gold = GoldBLL::getInstance();
    EXPECT_EQ(GoldBLL::getInstance(), gold);
    std::vector<GoldModel*> packs;
    gold->getAllGold(packs);
    ASSERT_EQ(packs.size(), 3u);
    // Copied as a number, since the record is overwritten on the next line and its store is torn
    // down after that.
    const int amount = packs[0]->Gold;
    packs[0]->Gold = 1;
    GoldBLL::destoryInstance();
    std::vector<GoldModel*> fresh;
    GoldBLL::getInstance()->getAllGold(fresh);
    EXPECT_EQ(fresh[0]->Gold, amount);

    std::vector<DiamondModel*> gems;
    DiamondBLL::getInstance()->getAllDiamond(gems);
    DiamondBLL::getInstance()->getAllDiamond(gems);
    EXPECT_EQ(gems.size(), 6u) << "appends without clearing";
}

TEST_F(ModelStores, OwnedHeroesAndUnlockedBossesComeInTableOrder) {
    RoleBLL* roles = RoleBLL::create();
    EnemyBLL* enemies = EnemyBLL::create();
    // The seed data starts with one owned hero and one unlocked boss, so all flags are cleared to
    // give both lists a known empty start.
    for (int i = 0; i < 15; ++i) roles->modelBLL().getModel(i)->IsBuy = 0;
    for (int i = 0; i < 11; ++i) enemies->modelBLL().getModel(i)->IsUnLock = 0;

    std::vector<RoleModel*> owned;
    std::vector<EnemyModel*> unlocked;
    roles->getBuyRole(owned);
    enemies->getUnLockEnemy(unlocked);
    EXPECT_TRUE(owned.empty());
    EXPECT_TRUE(unlocked.empty());

    // Position 5 is marked before 2, yet the lists must come back as 2, 5: the order follows the
    // table, not the marking.
    roles->modelBLL().getModel(5)->IsBuy = 1;
    roles->modelBLL().getModel(2)->IsBuy = 1;
    roles->modelBLL().getModel(7)->IsBuy = 2;  // only exactly 1 counts
    enemies->modelBLL().getModel(5)->IsUnLock = 1;
    enemies->modelBLL().getModel(2)->IsUnLock = 1;
    roles->getBuyRole(owned);
    enemies->getUnLockEnemy(unlocked);
    // Comparing pointers also proves that the lists hold the store's own records and not copies.
    EXPECT_EQ(owned, (std::vector<RoleModel*>{roles->modelBLL().getModel(2),
                                              roles->modelBLL().getModel(5)}));
    EXPECT_EQ(unlocked, (std::vector<EnemyModel*>{enemies->modelBLL().getModel(2),
                                                  enemies->modelBLL().getModel(5)}));

    std::vector<RoleModel*> all;
    roles->getAllRole(all);
    roles->getAllRole(all);
    EXPECT_EQ(all.size(), 30u);
}

TEST_F(ModelStores, BuyingAndUnlockingMarkTablePositionsAndSave) {
    RoleBLL* roles = RoleBLL::create();
    roles->modelBLL().getModel(3)->RoleID = 99;  // the position counts, not the id
    roles->setBuyRole(3);
    EnemyBLL::create()->setUnLockEnemy(4);

    // The first store is still alive here, so a fresh one is created to show what reached the file
    // rather than what sits in memory.
    RoleBLL* reread = RoleBLL::create();
    EXPECT_EQ(reread->modelBLL().getModel(3)->IsBuy, 1);
    EXPECT_EQ(reread->modelBLL().getModel(3)->RoleID, 99) << "saved with the whole table";
    EXPECT_EQ(EnemyBLL::create()->modelBLL().getModel(4)->IsUnLock, 1);
}

TEST_F(ModelStores, RoleLookupFindsTheFirstMatchingId) {
    RoleBLL* roles = RoleBLL::create();
    // Id 12 sits at position 11 in the seed data. With a second 12 at position 13, a search from
    // the front must still return record 11; an unknown id gives null.
    roles->modelBLL().getModel(13)->RoleID = 12;  // a duplicate after the real 12
    RoleModel* twelve = roles->getRoleModel(12);
    ASSERT_NE(twelve, nullptr);
    EXPECT_EQ(twelve, roles->modelBLL().getModel(11));
    EXPECT_EQ(roles->getRoleModel(4711), nullptr);
}

TEST_F(ModelStores, LivePlayerStoresHoldSeparateTables) {
    PlayerBLL* early = PlayerBLL::create();
    PlayerBLL* buyer = PlayerBLL::create();
    const int gold = early->getPlayerModel()->Gold;
    buyer->getPlayerModel()->Gold = gold + 100;
    buyer->getPlayerModel()->CurrRoleID = 3;
    buyer->saveData();

    // The early store loaded its table before the purchase and is not refreshed by another store's
    // save.
    EXPECT_EQ(early->getPlayerModel()->Gold, gold);
    PlayerBLL* later = PlayerBLL::create();
    EXPECT_EQ(later->getPlayerModel()->Gold, gold + 100);
    EXPECT_EQ(later->getPlayerModel()->CurrRoleID, 3);
}

TEST_F(ModelStores, PerUseStoresLiveUntilThePoolDrainsUnlessRetained) {
    // The count is taken before any store exists. It works as a baseline only if the pool holds
    // nothing else that the drain would free.
    const std::size_t before = engine::Object::liveCount();
    PlayerBLL* kept = PlayerBLL::create();
    RoleBLL::create();
    EnemyBLL* enemies = EnemyBLL::create();
    // Creation leaves one reference owned by the pool, and retain adds a second. The drain takes
    // the pool's away, leaving 1 for the two kept stores and freeing the unretained RoleBLL.
    kept->retain();
    enemies->retain();
    engine::ReleasePool::current().drain();
    EXPECT_EQ(engine::Object::liveCount(), before + 2);
    EXPECT_EQ(kept->referenceCount(), 1u);
    kept->release();
    enemies->release();
    EXPECT_EQ(engine::Object::liveCount(), before);
}

// The shipped design data: what the battle, the store and the gallery rely on.
TEST_F(ModelStores, SeedDataHoldsTogether) {
    EnemyBLL* enemies = EnemyBLL::create();
    int lastHp = 0;
    for (int i = 0; i < 11; ++i) {
        const EnemyModel* m = enemies->modelBLL().getModel(i);
        // Boss ids count from 1 and table positions from 0, so setUnLockEnemy(4) concerns the boss
        // with id 5.
        EXPECT_EQ(m->BossID, i + 1);
        EXPECT_GT(m->Hp, lastHp) << "hit points grow through the cycle";
        lastHp = m->Hp;
        EXPECT_EQ(m->IsUnLock, i == 0 ? 1 : 0);
        EXPECT_GT(m->LowAttackRote, 0);
        EXPECT_GT(m->MiddleAttackRote, 0);
        EXPECT_GT(m->HighAttackRote, 0);
        EXPECT_FALSE(QZRecordText(m->Name).empty());
        EXPECT_FALSE(QZRecordText(m->Desc).empty());
    }

    RoleBLL* roles = RoleBLL::create();
    std::set<int> ids;
    std::vector<RoleModel*> owned;
    roles->getBuyRole(owned);
    // Must stop the test on failure, because owned[0] is read further down.
    ASSERT_EQ(owned.size(), 1u);
    std::set<int> killLoop;
    for (int i = 0; i < 15; ++i) {
        const RoleModel* r = roles->modelBLL().getModel(i);
        ids.insert(r->RoleID);
        // The flag is reduced to true or false before insertion, so a set of two means at least
        // one hero of each kind.
        killLoop.insert(r->IsKillLoop != 0);
        EXPECT_GT(r->Hp, 0);
        EXPECT_GT(r->MackOverTime, 0);
        EXPECT_GT(r->Attack, 0);
        EXPECT_GT(r->AttackKill, 0);
        if (r->IsBuy != 1) {
            EXPECT_GT(r->Price, 0);
        }
    }
    EXPECT_EQ(ids.size(), 15u);
    EXPECT_TRUE(ids.count(12) && ids.count(14));
    EXPECT_EQ(killLoop.size(), 2u) << "both kill styles are on offer";
    EXPECT_EQ(PlayerBLL::create()->getPlayerModel()->CurrRoleID, owned[0]->RoleID);

    ToolsBLL* tools = ToolsBLL::getInstance();
    const char* names[5] = {"变身时间", "生命上限", "攻击强化", "初始生命", "必杀强化"};
    for (int i = 0; i < 5; ++i) {
        const ToolsModel* t = tools->modelBLL().getModel(i);
        // Upgrades are looked up by position, so the fixed name order guards against a reordered
        // table that would swap their effects.
        EXPECT_EQ(QZRecordText(t->Name), names[i]);
        EXPECT_EQ(t->Level, 0);
        EXPECT_GT(t->MaxLevel, 0);
        EXPECT_GT(tools->getToolsPrice(i), 0);
    }
}

// The battle applies a percentage upgrade as v + v * bonus in float, truncated. On the
// small numbers of a hero (five seconds of transformation, eight kill damage) a step that is
// too small is truncated away, and the player pays for a level that changes nothing.
TEST_F(ModelStores, EveryUpgradeLevelBoughtChangesEveryHero) {
    RoleBLL* roles = RoleBLL::create();
    // Pairs an upgrade with the getter for its bonus and the hero stat it raises, both as member
    // pointers, so one loop can test all three.
    struct Upgrade {
        int index;
        float (ToolsBLL::*bonus)();
        int RoleModel::*stat;
    };
    const Upgrade upgrades[] = {
        {ToolsBLL::kKillTime, &ToolsBLL::getAddKillTime, &RoleModel::MackOverTime},
        {ToolsBLL::kAttack, &ToolsBLL::getAddAttack, &RoleModel::Attack},
        {ToolsBLL::kKillAttack, &ToolsBLL::getAddKillAttack, &RoleModel::AttackKill},
    };
    // Levels bought for one row are not undone, but each row upgrades a different record, so the
    // rows do not disturb each other.
    for (const Upgrade& u : upgrades) {
        ToolsBLL* tools = ToolsBLL::getInstance();
        const int maxLevel = tools->modelBLL().getModel(u.index)->MaxLevel;
        std::vector<int> before(15);
        for (int r = 0; r < 15; ++r) before[r] = roles->modelBLL().getModel(r)->*u.stat;
        for (int level = 1; level <= maxLevel; ++level) {
            tools->setUpTools(u.index);
            const float bonus = (tools->*u.bonus)();
            for (int r = 0; r < 15; ++r) {
                const int v = roles->modelBLL().getModel(r)->*u.stat;
                // v is the unchanged base stat and bonus the total so far, so levels do not
                // compound. A stat of 5 with a bonus of 0.1 gives 5.5, truncated back to 5, which
                // would fail; 0.2 gives 6.
                const int now = static_cast<int>(v + v * bonus);
                EXPECT_GT(now, before[r])
                    << "upgrade " << u.index << " level " << level << ", hero record " << r;
                // The next level is compared with this one and not with the base, so a single
                // level without gain is caught.
                before[r] = now;
            }
        }
    }
}

}  // namespace
