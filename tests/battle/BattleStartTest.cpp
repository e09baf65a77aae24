// From the scene the router builds to the first touch, and the frames that follow.

#include <cstdint>

#include "Enemy.h"
#include "EnemyWaitState.h"
#include "GameBLL.h"
#include "GameLayer.h"
#include "GameStateRun.h"
#include "GameStateStart.h"
#include "GameUILayer.h"
#include "PlayRole.h"
#include "PlayRoleFactory.h"
#include "QZNotifications.h"
#include "QZSounds.h"
#include "RoleFlyState.h"
#include "RoleInitState.h"
#include "RoleModelBLL.h"
#include "ToolsBLL.h"
#include "engine/audio/Audio.h"
#include "engine/scene/Notifications.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/BitmapText.h"
#include "engine/ui/ProgressBar.h"
#include "tests/GameTestSupport.h"

namespace {
// True if the track was requested at least once. Position and repeats do not matter, so it cannot
// tell whether the track was the last one asked for.
bool musicRequested(const std::string& path) {
    for (const auto& r : engine::Audio::shared().recorder()->requests())
        if (r.kind == engine::AudioRequest::Music && r.path == path) return true;
    return false;
}
}  // namespace

// Until the first touch the battle logic's update is not scheduled, and that is what keeps the map
// at 0 and the boss and pickups away. The 600 steps are 10 s at 60 a second, long enough for a
// stray timer to show itself.
TEST_F(BattleTest, UntouchedBattleStandsStillWithItsMusic) {
    ASSERT_NE(bll(), nullptr);
    ASSERT_NE(hero(), nullptr);
    step(600);
    EXPECT_TRUE(bll()->getFSM()->isInState(GameStateStart::instance()));
    EXPECT_FALSE(bll()->isUpdateScheduled());
    EXPECT_EQ(boss(), nullptr);
    EXPECT_EQ(world()->getMapPosition().x, 0.0f);
    EXPECT_TRUE(world()->getToolsList().empty());
    EXPECT_TRUE(hero()->getFSM()->isInState(RoleInitState::instance()));
    EXPECT_EQ(hero()->getPosition(), engine::Vec2(40, 450));
    EXPECT_TRUE(hud()->getStartPicture()->isVisible());
    EXPECT_TRUE(musicRequested(QZSound::kBattleMusic));
    // The scene: world layer at 100, HUD at 200, the hero on the world layer at the top.
    EXPECT_EQ(world()->getLocalZOrder(), 100);
    EXPECT_EQ(hud()->getLocalZOrder(), 200);
    EXPECT_EQ(world()->getParent(), hud()->getParent());
    EXPECT_EQ(hero()->getParent(), world());
    EXPECT_EQ(hero()->getLocalZOrder(), 10000000);
    EXPECT_EQ(hero()->getOwnerBLL(), bll());
    // The life label must already match the hero before any hit or pickup has had a chance to
    // refresh it.
    EXPECT_EQ(hud()->getLifeLabel()->getString(), std::to_string(hero()->getHpCurr()));
    EXPECT_FLOAT_EQ(hud()->getBossBar()->getPercent(), 0.0f);
    EXPECT_EQ(GameBLL::getToolsTimer(), 0.0f);
}

// One touch has to do two things in a fixed order: start the battle, then act as input. The jump
// below depends on it, since the hero leaves his initial state for flight on that same touch.
TEST_F(BattleTest, FirstTouchStartsTheBattleAndIsTheHerosFirstJump) {
    std::vector<std::string> posts;
    auto& center = engine::Notifications::shared();
    int marker = 0;
    engine::Object probe;
    // The loop variable is captured by value because it changes between the two registrations,
    // while the list is captured by reference. Both observers are registered under probe, so one
    // call can remove them together.
    for (const char* name : {QZNotifications::kStartGame, QZNotifications::kPlayerInput})
        center.addObserver(&probe, name, [&posts, name, &marker](engine::Object*) {
            posts.push_back(name);
            ++marker;
        });

    harness_->touchDown(engine::Vec2(320, 480));
    // The whole list is compared, so a swapped order or a notification posted twice fails as well
    // as a missing one.
    EXPECT_EQ(posts, (std::vector<std::string>{QZNotifications::kStartGame,
                                               QZNotifications::kPlayerInput}));
    EXPECT_TRUE(bll()->getFSM()->isInState(GameStateRun::instance()));
    EXPECT_TRUE(bll()->isUpdateScheduled());
    EXPECT_FALSE(hud()->getStartPicture()->isVisible());
    ASSERT_NE(boss(), nullptr);
    EXPECT_EQ(bll()->getBossCounter(), 1);
    EXPECT_FALSE(boss()->isVisible());  // behind its smoke for 0.2 s
    EXPECT_TRUE(hero()->getFSM()->isInState(RoleFlyState::instance()));
    EXPECT_TRUE(hero()->getIsJump());

    harness_->touchUp(engine::Vec2(320, 480));
    // 12 steps at 60 a second are the 0.2 s of smoke, after which the boss is visible and waiting.
    step(12);
    EXPECT_TRUE(boss()->isVisible());
    EXPECT_TRUE(boss()->getFSM()->isInState(EnemyWaitState::instance()));
    EXPECT_GT(hero()->getPositionY(), 450.0f);

    // Clearing the list separates the second touch from the first. It must post input only, and
    // the unchanged boss pointer and counter show that the battle was not started again.
    posts.clear();
    Enemy* first = boss();
    tap();
    EXPECT_EQ(posts, (std::vector<std::string>{QZNotifications::kPlayerInput}));
    EXPECT_EQ(boss(), first);
    EXPECT_EQ(bll()->getBossCounter(), 1);
    // The observers refer to locals of this test, so they have to be gone before it returns.
    center.removeAllObservers(&probe);
}

// The tile is recycled only when the map lies strictly below -tile. For a tile 640 wide, update
// 256 brings the map to exactly -640 and changes nothing; update 257 reaches -642.5 and moves it,
// which is int(640 / 2.5) + 1.
TEST_F(BattleTest, WorldScrollsTwoAndAHalfPointsPerUpdateAndRecyclesTiles) {
    const float tile = world()->getTileWidth();
    ASSERT_GT(tile, 0.0f);
    harness_->touchDown(engine::Vec2(320, 480));  // the battle's first update runs in this frame
    int updates = 1;
    EXPECT_FLOAT_EQ(world()->getMapPosition().x, -2.5f);
    engine::Sprite* first = world()->getTiles().front();
    // The first tile moves behind the third on the first update that takes the map below -tile.
    while (world()->getTiles().front() == first) {
        step(1);
        ++updates;
        ASSERT_LT(updates, 2000);
    }
    EXPECT_EQ(updates, int(tile / 2.5f) + 1);
    // Tiles are placed in map coordinates at 0, 1 and 2 widths, so the recycled one goes to 3
    // widths. The map's own offset is not wrapped back and goes on falling by 2.5 per update.
    EXPECT_FLOAT_EQ(first->getPositionX(), 3 * tile);
    EXPECT_FLOAT_EQ(world()->getMapPosition().x, -2.5f * updates);
}

// Lives are raised by whole numbers, the attacks and the transformation time by a fraction of the
// hero's own value. Each of the five upgrades is bought three times.
TEST_F(BattleTest, UpgradesBoughtInTheStoreApplyToTheNextBattlesHero) {
    ToolsBLL* tools = ToolsBLL::getInstance();
    for (int index = 0; index < 5; ++index)
        for (int level = 0; level < 3; ++level) tools->setUpTools(index);
    // The bonuses are copied out before the launch because a battle reads the upgrades afresh; the
    // tools pointer is not used after that.
    const float killTime = tools->getAddKillTime();
    const int hpMax = tools->getAddHpMax();
    const float attack = tools->getAddAttack();
    const int hpInit = tools->getAddHpInit();
    const float killAttack = tools->getAddKillAttack();
    // With a bonus of zero the grown attack would equal the plain one and the comparison would
    // prove nothing.
    ASSERT_GT(attack, 0.0f);
    engine::Retained<PlayRole> plain(PlayRoleFactory::getCurrPlayRole());  // the record's values
    ASSERT_TRUE(plain);

    launchBattle(1);
    // Adds in float, then drops the fraction: a base of 25 with a bonus of 0.1 gives 27.5 and so
    // 27.
    const auto grown = [](int base, float bonus) { return int(float(base) + float(base) * bonus); };
    EXPECT_EQ(hero()->getHpInit(), plain->getHpInit() + hpMax);
    EXPECT_EQ(hero()->getHpCurr(), plain->getHpCurr() + hpInit);
    EXPECT_EQ(hero()->getAttack(), grown(plain->getAttack(), attack));
    EXPECT_EQ(hero()->getAttackKill(), grown(plain->getAttackKill(), killAttack));
    EXPECT_EQ(hero()->getCurrMackOverTime(), grown(plain->getCurrMackOverTime(), killTime));
    EXPECT_EQ(hud()->getLifeLabel()->getString(), std::to_string(hero()->getHpCurr()));
}

// The upgrade table is the player's file: whatever it holds, the hero's grown stats stay whole
// numbers inside the hero's limits (a float past int's range has no int to become).
TEST_F(BattleTest, UpgradeValuesFromADamagedSaveHoldTheHerosStatsToTheirLimits) {
    struct Case {
        std::int32_t value;
        int hp, attack, mack;  // expected HpInit/HpCurr, Attack/AttackKill, MackOverTime
    };
    // The largest value must stop at each stat's upper limit. The smallest must stop at 1 for
    // lives and transformation time, but at 0 for the attacks.
    const Case cases[] = {
        {INT32_MAX, RoleModelBLL::kMaxHp, RoleModelBLL::kMaxAttack, RoleModelBLL::kMaxMackOverTime},
        {INT32_MIN, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Fetched again in each round, since the launch in the round before may have replaced the
        // instance.
        ToolsBLL* tools = ToolsBLL::getInstance();  // a battle reads the upgrades afresh
        for (int i = 0; i < 5; ++i) tools->modelBLL().getModel(i)->AddValue = c.value;
        // The values have to reach the file, because the battle reads the upgrades from there and
        // not from this instance.
        ASSERT_TRUE(tools->saveData());
        launchBattle(1);
        EXPECT_EQ(hero()->getHpInit(), c.hp);
        EXPECT_EQ(hero()->getHpCurr(), c.hp);
        EXPECT_EQ(hero()->getAttack(), c.attack);
        EXPECT_EQ(hero()->getAttackKill(), c.attack);
        EXPECT_EQ(hero()->getCurrMackOverTime(), c.mack);
    }
}
