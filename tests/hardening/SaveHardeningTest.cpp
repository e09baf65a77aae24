// Saves never lose progress, and no record value makes something free or pays the player.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "../data/DataTestEnv.h"
#include "EnemyBLL.h"
#include "PlayerBLL.h"
#include "QZGeometry.h"
#include "StateMachine.h"
#include "ToolsBLL.h"

namespace {

// Adds to DataTest a ready sandbox path and the gold of the shipped seed. Tests compare with the
// seed as read from its own file, so a change to the starting gold does not break them.
class SaveHardening : public DataTest {
protected:
    // Makes the version directory and returns the player's sandbox path.
    std::string playerSandbox() {
        // The directory has to exist first, because most tests plant a file, link or directory at
        // the save's path themselves.
        std::filesystem::create_directories(versionDir());
        return sandbox(PlayerModel::kFileName);
    }
    // Reads the seed through a table of its own, so the expected gold does not pass through the
    // PlayerBLL being tested.
    static std::int32_t seedGold() {
        PlayerModelBLL seedTable;
        EXPECT_TRUE(
            seedTable.loadResData(engine::Files::shared().fullPath(PlayerModelBLL::seedName())));
        return seedTable.getModel(0)->Gold;
    }
};

// A save that exists but cannot be opened (a symlink loop stands in for a permission
// error, which root ignores; a directory is the other case) stays where it is: the seed is
// shown for this run and nothing is saved over the player's file.
TEST_F(SaveHardening, ASaveThatCannotBeOpenedIsNeverReplaced) {
    const std::string path = playerSandbox();
    for (const char* kind : {"symlink loop", "directory"}) {
        SCOPED_TRACE(kind);
        std::error_code ec;
        // Clears the previous round's entry. remove_all removes a symlink itself and does not
        // follow it, so the loop is no obstacle.
        std::filesystem::remove_all(path, ec);
        if (std::string(kind) == "directory") {
            std::filesystem::create_directory(path);
        } else {
            // A link that points to itself is there for symlink_status, but every attempt to open
            // it fails.
            std::filesystem::create_symlink(path, path);
        }
        logLines_.clear();
        PlayerBLL* player = PlayerBLL::create();
        EXPECT_TRUE(player->modelBLL().isSandboxLocked());
        EXPECT_EQ(player->getPlayerModel()->Gold, seedGold());
        // The change stays in memory: while the sandbox is locked, saveData has to return false
        // instead of writing it.
        player->getPlayerModel()->Gold += 1;
        EXPECT_FALSE(player->saveData());
        // Still the symlink or the directory it was: neither moved aside nor replaced.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path + ".damaged")));
        // symlink_status looks at the entry without following it. A save written over the path
        // would show up here as a regular file.
        EXPECT_NE(std::filesystem::symlink_status(path).type(),
                  std::filesystem::file_type::regular);
        EXPECT_TRUE(logged("left untouched"));
        EXPECT_TRUE(logged("not saved over it"));
    }
}

TEST_F(SaveHardening, EveryDamagedCopyIsKept) {
    const std::string path = playerSandbox();
    // Each of these is shorter than a PlayerModel, the last one empty, so each counts as damaged.
    const std::vector<std::vector<std::uint8_t>> damage = {{1, 2, 3}, {4, 5}, {}};
    for (const auto& bytes : damage) {
        writeFile(path, bytes);
        // Each create moves the bad file aside and writes the seed in its place, and the next
        // round damages that new save. A fixed name for the copy would lose the earlier ones; here
        // they become .damaged, .damaged.2 and .damaged.3.
        PlayerBLL::create();
        EXPECT_EQ(bytesOf(path).size(), sizeof(PlayerModel));  // reseeded
    }
    EXPECT_EQ(bytesOf(path + ".damaged"), damage[0]);
    EXPECT_EQ(bytesOf(path + ".damaged.2"), damage[1]);
    EXPECT_TRUE(std::filesystem::exists(path + ".damaged.3"));
    EXPECT_EQ(std::filesystem::file_size(path + ".damaged.3"), 0u);
}

TEST_F(SaveHardening, AHugeSaveIsKeptAsideWithoutBeingRead) {
    const std::string path = playerSandbox();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // The file reports 1 GiB though no data is written, so its size alone has to be enough to
    // reject it.
    ASSERT_EQ(::ftruncate(::fileno(f), 1LL << 30), 0);  // sparse
    std::fclose(f);
    PlayerBLL::create();
    EXPECT_EQ(std::filesystem::file_size(path + ".damaged"), 1ull << 30);
    EXPECT_EQ(bytesOf(path).size(), sizeof(PlayerModel));
}

TEST_F(SaveHardening, ASaveThatCannotBeWrittenIsLoggedOnce) {
    const std::string path = playerSandbox();
    PlayerBLL* player = PlayerBLL::create();
    const auto before = bytesOf(path);
    // Saves are written to this name first, so a directory here blocks them while the save itself
    // stays readable. Unlike a permission change, this also stops root.
    std::filesystem::create_directory(path + ".tmp");  // the write cannot start
    // Cleared after create, so that the count below covers the failed save alone.
    logLines_.clear();
    player->getPlayerModel()->Gold += 5;
    EXPECT_FALSE(player->saveData());
    EXPECT_EQ(logLines_.size(), 1u);
    EXPECT_TRUE(logged("cannot write"));
    EXPECT_EQ(bytesOf(path), before);
}

TEST_F(SaveHardening, SettingsThatCannotBeOpenedAreNotOverwritten) {
    engine::Settings& s = engine::Settings::shared();
    std::filesystem::create_directories(dir_);
    std::filesystem::create_symlink(s.filePath(), s.filePath());
    // Settings is shared, so it has to load again to meet the link planted above.
    s.reload();
    // Gives flush a change to write, so that its false is a refusal.
    s.setInt("music", 0);
    EXPECT_FALSE(s.flush());
    EXPECT_TRUE(std::filesystem::is_symlink(s.filePath()));
}

// The owner that the state machine hands to its states. They append to calls, which gives the
// exact order of exits and enters.
struct Recorder {
    Recorder() : fsm(this) {}
    std::vector<std::string> calls;
    StateMachine<Recorder> fsm;
};
// Each letter makes a separate type with its own static instance, so states can be told apart by
// pointer and outlive any machine that points to them.
template <char Tag>
class Step : public State<Recorder> {
public:
    static Step* instance() {
        static Step s;
        return &s;
    }
    void enter(Recorder* o) override { o->calls.push_back(std::string("enter ") + Tag); }
    void execute(Recorder*) override {}
    void exit(Recorder* o) override { o->calls.push_back(std::string("exit ") + Tag); }
    void executeTime(Recorder*, float) override {}
};

TEST_F(SaveHardening, StateMachineRefusesNoStateAndNoPrevious) {
    Recorder r;
    // setCurrState installs the state without calling enter, which is why calls is still empty
    // after the refused backState.
    r.fsm.setCurrState(Step<'A'>::instance());
    // No changeState yet: nothing to go back to.
    r.fsm.backState();
    EXPECT_EQ(engine::assertionCount(), 1);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(r.fsm.getCurrState(), Step<'A'>::instance());

    // The null has to be refused before anything is touched: A gets no exit, stays current and is
    // not recorded as the previous state.
    r.fsm.changeState(nullptr);
    EXPECT_EQ(engine::assertionCount(), 2);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(r.fsm.getCurrState(), Step<'A'>::instance());
    EXPECT_EQ(r.fsm.getPreviousState(), nullptr);

    r.fsm.changeState(Step<'B'>::instance());
    // Going back is a full change: B exits and A enters again.
    r.fsm.backState();
    EXPECT_EQ(r.calls, (std::vector<std::string>{"exit A", "enter B", "exit B", "enter A"}));
    EXPECT_EQ(engine::assertionCount(), 2);
}

// The expected prices follow Price * (1 + PriceRote / 100 * Level), with PriceRote / 100 cut to a
// whole number. A rote of 150 counts as 1, so 200 * (1 + 1 * 3) = 800, while 50 counts as 0 and
// the price stays 200.
TEST_F(SaveHardening, UpgradePricesNeverTurnFreeNegativeOrWrap) {
    ToolsBLL* tools = ToolsBLL::getInstance();
    ToolsModel* m = tools->modelBLL().getModel(0);
    // The answer when a non-zero price ends at zero or below, or goes past INT_MAX. A result of
    // exactly INT_MAX is still a price.
    const int kNo = ToolsBLL::kUnaffordable;
    const struct {
        std::int32_t price, rote, level;
        int expected;
    } cases[] = {
        {200, 100, 3, 800},
        {200, 150, 3, 800},
        {200, 50, 3, 200},
        {0, 100, 4, 0},  // the record says free, at every level
        // 2^30 * (1 + 131071 * 131073) is exactly 2^64: zero in 64-bit arithmetic.
        {1 << 30, 13107100, 131073, kNo},
        {INT_MAX, INT_MAX, INT_MAX, kNo},
        {INT_MAX, INT_MIN, INT_MAX, kNo},  // hugely negative: would pay the player
        {-100, 100, 0, kNo},
        {-100, 100, 2, kNo},
        {100, -100, 1, kNo},  // falls to 0 from a positive price
        {100, -200, 1, kNo},
        {INT_MAX, 0, INT_MAX, INT_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.price) + " " + std::to_string(c.rote) + " " +
                     std::to_string(c.level));
        // The row is changed in place, and getToolsPrice(0) works from that same row.
        m->Price = c.price;
        m->PriceRote = c.rote;
        m->Level = c.level;
        EXPECT_EQ(tools->getToolsPrice(0), c.expected);
    }
}

// An upgrade adds 1 to Level and AddStep to AddValue, each held at the end of the int range:
// INT_MAX - 1 plus 10 gives INT_MAX, and INT_MIN + 1 minus 10 gives INT_MIN.
TEST_F(SaveHardening, UpgradeLevelsAndValuesSaturate) {
    ToolsBLL* tools = ToolsBLL::getInstance();
    ToolsModel* m = tools->modelBLL().getModel(1);
    const struct {
        std::int32_t level, value, step, level2, value2;
    } cases[] = {
        {3, 10, 5, 4, 15},
        {INT_MAX, INT_MAX - 1, 10, INT_MAX, INT_MAX},
        {0, INT_MIN + 1, -10, 1, INT_MIN},
    };
    for (const auto& c : cases) {
        m->Level = c.level;
        m->AddValue = c.value;
        m->AddStep = c.step;
        tools->setUpTools(1);
        EXPECT_EQ(m->Level, c.level2);
        EXPECT_EQ(m->AddValue, c.value2);
    }
}

TEST_F(SaveHardening, SpendingAndBankingNeverPayThePlayerOrWrap) {
    PlayerBLL* player = PlayerBLL::create();
    PlayerModel* m = player->getPlayerModel();
    m->Gold = 100;
    m->Diamond = 3;
    // Subtracting a negative amount would add gold, and 100 - INT_MIN does not fit in an int, so
    // the sign has to be checked before the sum.
    EXPECT_FALSE(player->spendGold(-50));
    EXPECT_FALSE(player->spendGold(101));
    EXPECT_FALSE(player->spendGold(INT_MIN));
    EXPECT_FALSE(player->spendDiamond(4));
    EXPECT_EQ(m->Gold, 100);
    // Spending the whole balance is allowed; 101 out of 100 above was not.
    EXPECT_TRUE(player->spendGold(100));
    EXPECT_TRUE(player->spendDiamond(3));
    EXPECT_EQ(m->Gold, 0);
    EXPECT_EQ(PlayerBLL::create()->getPlayerModel()->Diamond, 0);  // saved

    // Only 10 of the 100 fit. The gain still succeeds and the rest is dropped.
    m->Gold = INT_MAX - 10;
    EXPECT_TRUE(player->addGold(100));
    EXPECT_EQ(m->Gold, INT_MAX);
    EXPECT_FALSE(player->addGold(-5));
    EXPECT_EQ(m->Gold, INT_MAX);
    EXPECT_EQ(PlayerBLL::create()->getPlayerModel()->Gold, INT_MAX);

    // Set in memory only, so the 110 and 0 read back below can only have been saved by the
    // exchange.
    m->Gold = 10;
    m->Diamond = 5;
    // Refused for one diamond too many, then for a negative gain. Neither may take a part of the
    // trade, or the last exchange would not end at 10 + 100 gold and 0 diamonds.
    EXPECT_FALSE(player->exchangeDiamondForGold(6, 100));
    EXPECT_FALSE(player->exchangeDiamondForGold(1, -100));
    EXPECT_TRUE(player->exchangeDiamondForGold(5, 100));
    EXPECT_EQ(PlayerBLL::create()->getPlayerModel()->Gold, 110);
    EXPECT_EQ(PlayerBLL::create()->getPlayerModel()->Diamond, 0);
}

// A spend or gain whose save fails leaves the balance as it was, in memory and on disk.
TEST_F(SaveHardening, AFailedSaveUndoesTheSpendOrGain) {
    PlayerBLL* player = PlayerBLL::create();
    PlayerModel* m = player->getPlayerModel();
    m->Gold = 50;
    m->Diamond = 5;
    // Puts 50 gold on disk while saving still works; the directory made next blocks each later
    // save.
    ASSERT_TRUE(player->saveData());
    std::filesystem::create_directory(sandbox(PlayerModel::kFileName) + ".tmp");
    EXPECT_FALSE(player->spendGold(20));
    EXPECT_FALSE(player->spendDiamond(2));
    EXPECT_FALSE(player->addGold(7));
    // The balance covers all four requests, so only the failed save can refuse them. This one has
    // two balances to put back.
    EXPECT_FALSE(player->exchangeDiamondForGold(1, 10));
    EXPECT_EQ(m->Gold, 50);
    EXPECT_EQ(m->Diamond, 5);
    EXPECT_EQ(PlayerBLL::create()->getPlayerModel()->Gold, 50);
}

// The gallery lists the bosses marked exactly 1, nothing else that is non-zero.
TEST_F(SaveHardening, UnlockedBossesAreThoseMarkedOne) {
    EnemyBLL* enemies = EnemyBLL::create();
    // 2 and -1 would pass a plain non-zero test, and 65536 + 1 would pass if the mark were cut to
    // 16 bits. All 11 rows are set, so the marks in the seed do not matter.
    const std::int32_t marks[] = {0, 1, 2, -1, 1, 0, 0, 0, 0, 0, 65536 + 1};
    for (int i = 0; i < 11; ++i) enemies->modelBLL().getModel(i)->IsUnLock = marks[i];
    std::vector<EnemyModel*> out;
    enemies->getUnLockEnemy(out);
    ASSERT_EQ(out.size(), 2u);
    // The list points at the table's own rows, in table order.
    EXPECT_EQ(out[0], enemies->modelBLL().getModel(1));
    EXPECT_EQ(out[1], enemies->modelBLL().getModel(4));
}

// The distance along the path is (length / duration) * time, divided first: multiplying
// first rounds differently in float, and replays depend on the last bit.
TEST_F(SaveHardening, PathPositionDividesBeforeItMultiplies) {
    // The path is 1 long and lies on the x axis, so p.x is the distance itself.
    const std::vector<engine::Vec2> path = {{0, 0}, {1, 0}};
    const engine::Vec2 p = QZGetVec2AtTime(0.1f, &path, 0.3f);
    const float divideFirst = (1.0f / 0.3f) * 0.1f;
    const float multiplyFirst = (1.0f * 0.1f) / 0.3f;
    // With numbers that round alike in both orders, the exact comparison below would prove
    // nothing.
    ASSERT_NE(divideFirst, multiplyFirst);
    EXPECT_EQ(p.x, divideFirst);
    EXPECT_EQ(p.y, 0.0f);
}

}  // namespace
