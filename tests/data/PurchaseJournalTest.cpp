// The purchase journal at start-up: a whole journal whose files still hold their old or
// new bytes is finished; anything else (damaged, naming a file that is not a record, its
// files saved again since) is discarded and changes no file.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "DataTestEnv.h"
#include "PlayerBLL.h"
#include "PurchaseJournal.h"
#include "RoleBLL.h"

namespace {

// Each test starts from saved files holding 5000 gold and an unowned hero 2, so the bytes a
// purchase would change are known beforehand. price_ is read from the hero table, so the expected
// balance follows the seed.
class PurchaseJournalTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        PlayerBLL* player = PlayerBLL::create();
        player->getPlayerModel()->Gold = 5000;
        ASSERT_TRUE(player->saveData());
        RoleBLL* heroes = RoleBLL::create();
        heroes->modelBLL().getModel(2)->IsBuy = 0;
        ASSERT_TRUE(heroes->saveData());
        price_ = heroes->modelBLL().getModel(2)->Price;
    }

    // A hero purchase cut off by a kill right after its journal was written.
    void leaveJournal() {
        // The purchase runs in a forked child because the kill has to be real: the test process
        // survives it and sees only what reached the disk.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            engine::setLogSink({});
            // SIGKILL cannot be caught, so no destructor or exit handler in the child gets to tidy
            // up or finish the purchase.
            PurchaseJournal::setStepHook([](int step) {
                if (step == 1) ::raise(SIGKILL);
            });
            RoleBLL::create()->buyRole(2, *PlayerBLL::create());
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A purchase that never reached step 1 would end in _exit(0); insisting on death by signal
        // catches that.
        ASSERT_TRUE(WIFSIGNALED(status));
        ASSERT_TRUE(std::filesystem::exists(PurchaseJournal::path()));
    }

    // Both helpers build a new store for each call, so they report what the files hold, not what
    // an earlier store has in memory.
    int savedGold() { return PlayerBLL::create()->getPlayerModel()->Gold; }
    bool heroOwned() { return RoleBLL::create()->modelBLL().getModel(2)->IsBuy == 1; }

    int price_ = 0;
};

TEST_F(PurchaseJournalTest, AJournalLeftByAKillIsFinishedAtStartUp) {
    leaveJournal();
    EXPECT_EQ(savedGold(), 5000);
    EXPECT_FALSE(heroOwned());
    EXPECT_TRUE(PurchaseJournal::recover());
    EXPECT_EQ(savedGold(), 5000 - price_);
    EXPECT_TRUE(heroOwned());
    EXPECT_FALSE(std::filesystem::exists(PurchaseJournal::path()));
    // With the journal gone there is nothing to replay, so the price is not taken a second time.
    EXPECT_FALSE(PurchaseJournal::recover()) << "and only once";
    EXPECT_EQ(savedGold(), 5000 - price_);
}

TEST_F(PurchaseJournalTest, AJournalThatCannotBeTrustedIsDiscardedAndChangesNothing) {
    struct Case {
        const char* what;
        // Gets the journal bytes to alter in place; the last case leaves them alone and changes
        // the player file instead.
        std::function<void(std::vector<std::uint8_t>&)> spoil;
        const char* logs;
    };
    const Case cases[] = {
        {"a flipped byte", [](auto& j) { j[j.size() / 2] ^= 0x40; }, "damaged"},
        {"cut short", [](auto& j) { j.resize(j.size() - 9); }, "damaged"},
        {"empty", [](auto& j) { j.clear(); }, "damaged"},
        {"the player file saved again since",
         [this](auto&) {
             // 77 gold is neither the 5000 before the purchase nor the balance after it, so
             // finishing the journal would overwrite a newer save. Keep this case last: a later
             // purchase would start from 77 gold.
             PlayerBLL* p = PlayerBLL::create();
             p->getPlayerModel()->Gold = 77;
             ASSERT_TRUE(p->saveData());
         },
         "saved again since"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        leaveJournal();
        std::vector<std::uint8_t> journal = bytesOf(PurchaseJournal::path());
        c.spoil(journal);
        writeFile(PurchaseJournal::path(), journal);
        // Taken after spoil, because the last case rewrites the player file itself.
        const auto player = bytesOf(sandbox("11PlayerModel"));
        const auto roles = bytesOf(sandbox("9RoleModel"));
        logLines_.clear();
        EXPECT_FALSE(PurchaseJournal::recover());
        EXPECT_TRUE(logged(c.logs));
        EXPECT_EQ(bytesOf(sandbox("11PlayerModel")), player);
        EXPECT_EQ(bytesOf(sandbox("9RoleModel")), roles);
        EXPECT_FALSE(std::filesystem::exists(PurchaseJournal::path()));
    }
}

// A journal is read from disk: it can only ever name the game's record files, by name.
TEST_F(PurchaseJournalTest, AJournalNamingAnythingButARecordFileIsRefused) {
    const std::vector<std::uint8_t> table = bytesOf(sandbox("11PlayerModel"));
    for (const char* name : {"../../../tmp/planted", "/etc/hostname", "11PlayerModel.qzm", ""}) {
        SCOPED_TRACE(name);
        logLines_.clear();
        // The same valid table serves as both images, so only the name can be the reason for the
        // refusal.
        EXPECT_FALSE(PurchaseJournal::commit({{name, table, table}}));
        EXPECT_TRUE(logged("not a whole record table"));
    }
    EXPECT_FALSE(std::filesystem::exists(PurchaseJournal::path()));

    // A planted journal, whole and with a right checksum, naming a path: refused at start-up.
    std::vector<std::uint8_t> j = {'D', 'S', 'P', 'J'};
    // Appends the low byte first: the planted name has 20 characters, so its length is stored as
    // 14 00 00 00 in hex.
    auto put32 = [&j](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) j.push_back(std::uint8_t(v >> (8 * i)));
    };
    const std::string planted = "../../../tmp/planted";
    put32(1);
    put32(1);
    put32(std::uint32_t(planted.size()));
    j.insert(j.end(), planted.begin(), planted.end());
    put32(std::uint32_t(table.size()));
    j.insert(j.end(), table.begin(), table.end());
    j.insert(j.end(), table.begin(), table.end());
    // 32-bit FNV-1a over all bytes so far, relying on unsigned wrap-around. It is computed before
    // being appended, so it does not cover itself. With a wrong sum the journal would count as
    // damaged and the name check would not be reached.
    std::uint32_t h = 2166136261u;
    for (std::uint8_t b : j) h = (h ^ b) * 16777619u;
    put32(h);
    writeFile(PurchaseJournal::path(), j);
    logLines_.clear();
    EXPECT_FALSE(PurchaseJournal::recover());
    EXPECT_TRUE(logged("not a record file"));
    EXPECT_FALSE(std::filesystem::exists(versionDir() + "/../../../tmp/planted.qzm"));
    EXPECT_FALSE(std::filesystem::exists(PurchaseJournal::path()));
}

}  // namespace
