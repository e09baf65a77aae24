// A child process saves the player and hero tables in a tight loop and is killed with
// SIGKILL at random moments. After every kill each save file must load as a whole table
// from one save (never short, empty or a mix of two saves), and never as an older save
// than the one found after the previous kill.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>

#include "PlayerModelBLL.h"
#include "RoleModelBLL.h"
#include "tests/data/DataTestEnv.h"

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

}  // namespace
