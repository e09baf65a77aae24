// The browser build's hold on screens whose data is still downloading: the logo, the comic's
// taps and its last page, the menu's late buttons, and a battle whose next boss has not
// arrived. Played on the desktop with a file check that leaves chosen files out.

#include <set>
#include <string>

#include "BattlePictures.h"
#include "Enemy.h"
#include "GameBLL.h"
#include "GameStateRun.h"
#include "app/web/DataGate.h"
#include "engine/scene/Director.h"
#include "tests/GameTestSupport.h"

namespace {

// A gate whose file check answers from `missing` (everything else is in place).
struct Gate {
    std::set<std::string> missing;
    DataGate gate{[this](const std::string& p) { return missing.count(p) == 0; }};
};

}  // namespace

TEST_F(BattleTest, DataGateHoldsEachScreenUntilWhatItShowsHasArrived) {
    Gate g;
    DataGate& gate = g.gate;
    gate.enterScene("logo");
    EXPECT_STREQ(gate.heldFor(0), "comic");
    gate.arrived(DataGate::kComic);
    EXPECT_STREQ(gate.heldFor(0), "");

    // The comic plays on (its taps wait) while the menu's package downloads, and holds on
    // its last page.
    gate.enterScene("comic");
    EXPECT_EQ(DataGate::menuHeroArmature(), "data/guge/hero01.ExportJson");
    EXPECT_TRUE(gate.tapWaits("Button_tiaoguo"));
    EXPECT_STREQ(gate.heldFor(3.0), "");
    EXPECT_STREQ(gate.shownFor(3.0), "battle");
    EXPECT_STREQ(gate.heldFor(11.6), "battle");
    gate.arrived(DataGate::kBattle);
    EXPECT_FALSE(gate.tapWaits("Button_tiaoguo"));
    EXPECT_STREQ(gate.heldFor(11.6), "");

    // A saved hero the battle's package does not bring: the menu waits for the last one.
    g.missing = {"data/guge/hero01.ExportJson"};
    EXPECT_TRUE(gate.tapWaits("Button_tiaoguo"));
    EXPECT_STREQ(gate.heldFor(11.6), "late");
    g.missing.clear();

    // The menu: play at once; the gallery, the store, the wheel and the gift wait.
    gate.enterScene("menu");
    EXPECT_STREQ(gate.heldFor(0), "");
    EXPECT_STREQ(gate.shownFor(0), "late");
    for (const char* late :
         {"Button_juese_anniou", "Button_shangcheng_anniou", "choujiang", "libao"})
        EXPECT_TRUE(gate.tapWaits(late)) << late;
    for (const char* now : {"Button_paly_anniou", "Button_shengyin_anniou", "Button_tuichu_1", ""})
        EXPECT_FALSE(gate.tapWaits(now)) << now;
    gate.arrived(DataGate::kLate);
    EXPECT_FALSE(gate.tapWaits("Button_shangcheng_anniou"));
    EXPECT_STREQ(gate.shownFor(0), "");
}

TEST_F(BattleTest, DataGateHoldsABattleWhoseNextBossIsStillDownloading) {
    Gate g;
    DataGate& gate = g.gate;
    gate.arrived(DataGate::kBattle);
    gate.enterScene("battle");
    startBattle();
    ASSERT_NE(boss(), nullptr);
    EXPECT_EQ(bll()->getBossCounter(), 1);
    for (const std::string& f : BattlePictures::bossFiles(1)) g.missing.insert(f);
    EXPECT_EQ(BattlePictures::bossFiles(1).front(), "data/guge/boss02.ExportJson");

    // A boss on stage: nothing to wait for.
    EXPECT_FALSE(gate.bossDueButMissing());
    boss()->setCurrHp(0);
    ASSERT_GT(stepUntil([&] { return boss() == nullptr; }, 600), 0);
    // The respawn timer is far from due: the battle goes on.
    EXPECT_STREQ(gate.heldFor(0), "");
    // Frame by frame, as the page asks, until it holds: within one browser frame's steps of
    // the second boss, never after it has been built.
    int frames = 0;
    while (!*gate.heldFor(0) && boss() == nullptr && frames < 400) {
        step(1);
        ++frames;
    }
    EXPECT_EQ(boss(), nullptr);
    EXPECT_STREQ(gate.heldFor(0), "late");
    EXPECT_TRUE(gate.tapWaits(""));
    EXPECT_GE(GameBLL::getRespawnTimer() + 5 * engine::Director::shared().frameInterval(),
              GameStateRun::kRespawnSeconds);

    // Its files in (the last package placed, or found present): the battle goes on.
    gate.arrived(DataGate::kLate);
    EXPECT_STREQ(gate.heldFor(0), "");
    EXPECT_FALSE(gate.tapWaits(""));
    g.missing.clear();
    DataGate present([](const std::string&) { return true; });
    present.arrived(DataGate::kBattle);
    present.enterScene("battle");
    EXPECT_FALSE(present.bossDueButMissing());
    stepUntil([&] { return boss() != nullptr; }, 20);
    EXPECT_NE(boss(), nullptr);
    EXPECT_EQ(bll()->getBossCounter(), 2);
}
