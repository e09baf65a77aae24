// A child process saves the player and hero tables in a tight loop and is killed with
// SIGKILL at random moments. After every kill each save file must load as a whole table
// from one save (never short, empty or a mix of two saves), and never as an older save
// than the one found after the previous kill.
//
// Purchases alike: a child buying is killed at each step of a purchase and at random
// moments; after the start-up's journal recovery the payment and the item are both saved
// or neither is.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>

#include "../data/DataTestEnv.h"
#include "PlayerBLL.h"
#include "PlayerModelBLL.h"
#include "PurchaseJournal.h"
#include "RoleBLL.h"
#include "RoleModelBLL.h"
#include "ToolsBLL.h"

namespace {

// Every 4-byte word of the table holds the save's generation number.
template <typename Owner>
void stamp(Owner& owner, std::uint32_t generation) {
    auto* bytes = reinterpret_cast<std::uint8_t*>(owner.data());
    for (std::size_t i = 0; i + 4 <= Owner::kTableSize; i += 4)
        std::memcpy(bytes + i, &generation, 4);
}

// The generation a file holds, or -1 when it does not load as one whole save.
template <typename Owner>
long long generationIn(const std::string& path) {
    if (engine::Files::shared().readBytes(path).size() != Owner::kTableSize) return -1;
    Owner owner;
    if (!owner.loadResData(path)) return -1;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(owner.data());
    std::uint32_t first;
    std::memcpy(&first, bytes, 4);
    for (std::size_t i = 4; i + 4 <= Owner::kTableSize; i += 4)
        if (std::memcmp(bytes + i, &first, 4) != 0) return -1;
    return first;
}

[[noreturn]] void saveForever(PlayerModelBLL& player, RoleModelBLL& roles, std::uint32_t from) {
    for (std::uint32_t g = from;; ++g) {
        stamp(player, g);
        player.saveSandboxData(PlayerModelBLL::sandboxPath());
        stamp(roles, g);
        roles.saveSandboxData(RoleModelBLL::sandboxPath());
    }
}

class KillLoop : public DataTest {};

TEST_F(KillLoop, EverySaveFileLoadsWholeAfterAnySigkill) {
    int rounds = 1000;
    if (const char* env = std::getenv("DEMONSKY_KILL_ROUNDS")) rounds = std::max(1, std::atoi(env));
    PlayerModelBLL player;
    RoleModelBLL roles;
    const std::string playerPath = PlayerModelBLL::sandboxPath();
    const std::string rolePath = RoleModelBLL::sandboxPath();
    stamp(player, 0);
    stamp(roles, 0);
    ASSERT_TRUE(player.saveSandboxData(playerPath));
    ASSERT_TRUE(roles.saveSandboxData(rolePath));

    std::mt19937 random(20261224);
    std::uniform_int_distribution<int> delayUs(0, 6000);
    long long lastPlayer = 0, lastRoles = 0;
    int killedMidRun = 0, advanced = 0;
    for (int round = 0; round < rounds; ++round) {
        // Each child numbers its saves from past everything seen so far.
        const auto base = static_cast<std::uint32_t>(std::max(lastPlayer, lastRoles) + 1);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            engine::setLogSink({});
            saveForever(player, roles, base);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        killedMidRun += WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;

        const long long p = generationIn<PlayerModelBLL>(playerPath);
        const long long r = generationIn<RoleModelBLL>(rolePath);
        ASSERT_GE(p, 0) << "player file damaged after kill " << round;
        ASSERT_GE(r, 0) << "hero file damaged after kill " << round;
        // The old table or a new one, never an older one.
        EXPECT_TRUE(p == lastPlayer || p >= base) << p << " after " << lastPlayer;
        EXPECT_TRUE(r == lastRoles || r >= base) << r << " after " << lastRoles;
        advanced += p != lastPlayer || r != lastRoles;
        lastPlayer = p;
        lastRoles = r;
    }
    EXPECT_EQ(killedMidRun, rounds);
    // The kills must land while saves are under way, or the test shows nothing.
    EXPECT_GT(advanced, rounds / 10);
    RecordProperty("rounds", rounds);
    RecordProperty("rounds_with_saves", advanced);
    std::printf("kill loop: %d kills, %d with at least one save completed, none damaged\n", rounds,
                advanced);
}

// ---- purchases ----------------------------------------------------------------------

constexpr std::int32_t kStartGold = 2000000000;

// What the files hold after a start-up: gold, plus everything bought at its price. A
// purchase that is whole or absent leaves this at kStartGold. Upgrades cost their base
// price at every level here (the fixture sets no price growth).
std::int64_t goldPlusWhatWasBought() {
    ToolsBLL::destoryInstance();
    PlayerBLL* player = PlayerBLL::create();
    RoleBLL* heroes = RoleBLL::create();
    std::int64_t total = player->getPlayerModel()->Gold;
    std::vector<RoleModel*> owned;
    heroes->getBuyRole(owned);
    for (const RoleModel* h : owned) total += h->Price;
    std::vector<ToolsModel*> tools;
    ToolsBLL::getInstance()->getAllTools(tools);
    for (const ToolsModel* u : tools) total += std::int64_t(u->Level) * u->Price;
    ToolsBLL::destoryInstance();
    return total;
}

class PurchaseKill : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // Only the first hero is owned; upgrades cost their base price at every level and
        // have no top; gold for ever.
        RoleBLL* heroes = RoleBLL::create();
        for (int i = 0; i < heroes->modelBLL().getModelSize(); ++i)
            heroes->modelBLL().getModel(i)->IsBuy = i == 0;
        ASSERT_TRUE(heroes->saveData());
        ToolsBLL* tools = ToolsBLL::getInstance();
        for (int i = 0; i < tools->modelBLL().getModelSize(); ++i) {
            ToolsModel* u = tools->modelBLL().getModel(i);
            u->Level = 0;
            u->PriceRote = 0;
            u->MaxLevel = 1 << 30;
            u->Price = 10 + i;
        }
        ASSERT_TRUE(tools->saveData());
        ToolsBLL::destoryInstance();
        PlayerBLL* player = PlayerBLL::create();
        player->getPlayerModel()->Gold = kStartGold;
        ASSERT_TRUE(player->saveData());
        total_ = goldPlusWhatWasBought();
    }

    // Runs `buy` in a child that dies by SIGKILL when the purchase reaches step `killAt`
    // (never when 0), then starts up as the game does: the journal is recovered.
    void killAtStep(int killAt, const std::function<void()>& buy) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            engine::setLogSink({});
            ToolsBLL::destoryInstance();
            PurchaseJournal::setStepHook([killAt](int step) {
                if (step == killAt) ::raise(SIGKILL);
            });
            buy();
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_EQ(killAt != 0, WIFSIGNALED(status)) << "step " << killAt << " never reached";
        PurchaseJournal::recover();
    }

    std::int64_t total_ = 0;
};

// Steps: 1 journal written, 2 item file, 3 player file, 4 journal removed.
TEST_F(PurchaseKill, AKillAtAnyStepOfAPurchaseKeepsItWholeOrAbsent) {
    auto upgradeLevel = [](int index) {
        ToolsBLL::destoryInstance();
        const int level = ToolsBLL::getInstance()->modelBLL().getModel(index)->Level;
        ToolsBLL::destoryInstance();
        return level;
    };
    int hero = 1;
    for (int step = 0; step <= 4; ++step, ++hero) {
        SCOPED_TRACE("killed at step " + std::to_string(step));
        killAtStep(step, [hero] { RoleBLL::create()->buyRole(hero, *PlayerBLL::create()); });
        EXPECT_EQ(goldPlusWhatWasBought(), total_) << "hero paid and not given, or given free";
        // Once the journal is written the purchase is made: the start-up finishes it.
        EXPECT_EQ(RoleBLL::create()->modelBLL().getModel(hero)->IsBuy, 1);
        EXPECT_FALSE(std::filesystem::exists(PurchaseJournal::path()));

        const int upgrade = step % 5;
        const int level = upgradeLevel(upgrade);
        killAtStep(step,
                   [upgrade] { ToolsBLL::getInstance()->buyTools(upgrade, *PlayerBLL::create()); });
        EXPECT_EQ(goldPlusWhatWasBought(), total_) << "upgrade paid and not given, or given free";
        EXPECT_EQ(upgradeLevel(upgrade), level + 1);
        EXPECT_FALSE(std::filesystem::exists(PurchaseJournal::path()));
    }
    EXPECT_EQ(engine::assertionCount(), 0);
}

TEST_F(PurchaseKill, AKillAtARandomMomentOfPurchasesKeepsEveryOneWholeOrAbsent) {
    int rounds = 300;
    if (const char* env = std::getenv("DEMONSKY_KILL_ROUNDS")) rounds = std::max(1, std::atoi(env));
    std::mt19937 random(20261225);
    std::uniform_int_distribution<int> delayUs(0, 8000);
    int recovered = 0, purchases = 0;
    std::int64_t goldBefore = kStartGold;
    for (int round = 0; round < rounds; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            engine::setLogSink({});
            ToolsBLL::destoryInstance();
            PlayerBLL* player = PlayerBLL::create();
            player->retain();
            for (int i = 0;; i = (i + 1) % 5) ToolsBLL::getInstance()->buyTools(i, *player);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        recovered += std::filesystem::exists(PurchaseJournal::path());
        PurchaseJournal::recover();
        ASSERT_EQ(goldPlusWhatWasBought(), total_) << "after kill " << round;
        const std::int64_t gold = PlayerBLL::create()->getPlayerModel()->Gold;
        purchases += gold != goldBefore;
        goldBefore = gold;
    }
    // The kills must land inside purchases, or the test shows nothing.
    EXPECT_GT(recovered, rounds / 20);
    EXPECT_GT(purchases, rounds / 10);
    std::printf(
        "purchase kill loop: %d kills, %d in a purchase finished at start-up, none "
        "paid and lost\n",
        rounds, recovered);
}

}  // namespace
