// Values and paths from files stay inside the game: asset names from saves, records and
// layouts never leave the asset root, a save's hero stats cannot overflow a boss, outputs are
// never written through a link planted at their path, and a script cannot name a frame the
// run never reaches.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../actors/BossTestEnv.h"
#include "../data/DataTestEnv.h"
#include "RoleBLL.h"
#include "RoleModelBLL.h"
#include "engine/armature/ArmatureData.h"
#include "engine/platform/Files.h"
#include "engine/platform/sdl/SdlAudioBackend.h"
#include "engine/platform/sdl/SdlImage.h"
#include "engine/render/Texture.h"

namespace fs = std::filesystem;
using engine::Files;

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class PathHardening : public DataTest {
protected:
    int linesWith(const std::string& needle) const {
        int n = 0;
        for (const auto& l : logLines_) n += l.find(needle) != std::string::npos;
        return n;
    }
};

TEST_F(PathHardening, AssetNamesFromFilesNeverLeaveTheAssetRoot) {
    Files& files = Files::shared();
    const std::string res = std::string(DEMONSKY_SOURCE_DIR) + "/res/";
    const struct {
        std::string name;
        bool inside;
    } names[] = {
        {"data/imgs/logo.png", true},
        {"data/ui/../imgs/logo.png", true},
        {"./data//imgs/./logo.png", true},
        {res + "data/imgs/logo.png", true},  // absolute, but inside a search path
        {"/etc/passwd", false},
        {"../../etc/hostname", false},
        {"data/../../etc/hostname", false},
        {"data/imgs/../../../etc/hostname", false},
        {res + "../CMakeLists.txt", false},
        {res.substr(0, res.size() - 1) + "x/secret.png", false},  // a sibling sharing the prefix
        {"", false},
        {std::string("data/imgs/a.png\0/etc/passwd", 27), false},
    };
    for (const auto& n : names) EXPECT_EQ(files.isInsideAssetRoot(n.name), n.inside) << n.name;

    // Where those names are used: pictures, armatures, sounds. One line each, nothing opened.
    engine::sdl::installImageDecoder();
    for (const std::string bad : {"/etc/passwd", "../../etc/hostname"}) {
        SCOPED_TRACE(bad);
        logLines_.clear();
        engine::Texture* t = engine::TextureCache::shared().get(bad);
        EXPECT_TRUE(t->isPlaceholder());
        EXPECT_FALSE(engine::ArmatureDataCache::shared().addFile(bad));
        EXPECT_EQ(logLines_.size(), 2u);
        EXPECT_EQ(linesWith("outside the game's assets"), 2);
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto backend = engine::sdl::SdlAudioBackend::create();
    if (auto* mixer = dynamic_cast<engine::sdl::SdlAudioBackend*>(backend.get())) {
        logLines_.clear();
        mixer->playEffect("/etc/passwd", false, 1, 0, 1);
        mixer->playMusic("../../etc/hostname", true);
        EXPECT_EQ(mixer->cachedEffects(), 0u);
        EXPECT_EQ(linesWith("outside the game's assets"), 2);
    }
    engine::TextureCache::shared().reset();
    engine::ArmatureDataCache::shared().clear();
}

TEST_F(PathHardening, ASavesHeroStatsAreHeldToSaneRangesAtLoad) {
    std::vector<std::uint8_t> table = bytesOf(seed(RoleModel::kFileName));
    ASSERT_EQ(table.size(), sizeof(RoleModel) * RoleModel::kCount);
    auto* heroes = reinterpret_cast<RoleModel*>(table.data());
    const RoleModel second = heroes[1];
    heroes[0].Attack = INT_MIN;
    heroes[0].AttackKill = INT_MAX;
    heroes[0].Hp = INT_MIN;
    heroes[0].MackOverTime = INT_MAX;
    writeFile(sandbox(RoleModel::kFileName), table);

    engine::Retained<RoleBLL> roles(RoleBLL::create());
    const RoleModel* first = roles->getRoleModel(heroes[0].RoleID);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Attack, 0);
    EXPECT_EQ(first->AttackKill, RoleModelBLL::kMaxAttack);
    EXPECT_EQ(first->Hp, 1);
    EXPECT_EQ(first->MackOverTime, RoleModelBLL::kMaxMackOverTime);
    EXPECT_EQ(linesWith("out of range"), 1);
    // The shipped heroes are untouched.
    const RoleModel* other = roles->getRoleModel(second.RoleID);
    EXPECT_EQ(std::memcmp(other, &second, sizeof second), 0);
}

class BossDamage : public BossTest {};

TEST_F(BossDamage, AnyHitKeepsTheBossHealthArithmeticExact) {
    Enemy* boss = makeBoss(0);
    ASSERT_NE(boss, nullptr);
    const int full = boss->getCurrHp();
    ASSERT_GT(full, 0);
    boss->subHp(INT_MIN);  // once a one-shot kill by overflow
    EXPECT_EQ(boss->getCurrHp(), full);
    boss->subHp(-5);  // a negative hit heals nothing
    EXPECT_EQ(boss->getCurrHp(), full);
    boss->subHp(7);
    EXPECT_EQ(boss->getCurrHp(), full - 7);
    boss->subHp(INT_MAX);
    boss->subHp(INT_MAX);  // stops at the bottom instead of wrapping to full health
    EXPECT_EQ(boss->getCurrHp(), INT_MIN);
    EXPECT_EQ(boss->getPercent(), 0.0f);
}

TEST_F(PathHardening, SavesAndOutputsAreNeverWrittenThroughAPlantedLink) {
    const std::string victim = dir_ + "/victim.txt";
    { std::ofstream(victim) << "precious"; }
    const std::string save = dir_ + "/save.qzm";
    // A link at the temporary's name, and then at the save's own name.
    ASSERT_EQ(symlink(victim.c_str(), (save + ".tmp").c_str()), 0);
    ASSERT_TRUE(Files::shared().writeAtomically(save, "new", 3));
    EXPECT_EQ(readAll(victim), "precious");
    EXPECT_EQ(readAll(save), "new");
    EXPECT_FALSE(fs::exists(fs::symlink_status(save + ".tmp")));
    fs::remove(save);
    ASSERT_EQ(symlink(victim.c_str(), save.c_str()), 0);
    ASSERT_TRUE(Files::shared().writeAtomically(save, "newer", 5));
    EXPECT_EQ(readAll(victim), "precious");
    EXPECT_FALSE(fs::is_symlink(save));
    EXPECT_EQ(readAll(save), "newer");

    // Output files the user names: opened without following a link, regular files only.
    const std::string out = dir_ + "/out.txt";
    ASSERT_EQ(symlink(victim.c_str(), out.c_str()), 0);
    EXPECT_EQ(Files::shared().openOutput(out, false), nullptr);
    EXPECT_EQ(Files::shared().openOutput(out, true), nullptr);
    EXPECT_EQ(Files::shared().openOutput(dir_, false), nullptr);
    EXPECT_EQ(readAll(victim), "precious");
    std::FILE* plain = Files::shared().openOutput(dir_ + "/plain.txt", false);
    ASSERT_NE(plain, nullptr);
    std::fputs("ok", plain);
    std::fclose(plain);
    EXPECT_EQ(readAll(dir_ + "/plain.txt"), "ok");
}

// The game binary built next to this test binary, as the runner's own tests use it.
std::string gameBinary() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return (self.parent_path().parent_path() / "app" / "demon-sky").string();
}

int runGame(const std::string& args, std::string& output) {
    const std::string command = "'" + gameBinary() + "' " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) output.append(buf, n);
    const int raw = pclose(pipe);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

TEST_F(PathHardening, TheRunnersOutputsNeverFollowAPlantedLink) {
    ASSERT_TRUE(fs::exists(gameBinary()));
    const std::string victim = dir_ + "/victim.txt";
    { std::ofstream(victim) << "precious"; }
    const std::string run = "--headless --frames 3 --data-dir '" + dir_ + "/save'";
    const struct {
        const char* what;
        std::string flag;  // %s: the planted link
        int exit;
    } cases[] = {
        {"state at the end", "--state %s", 0},
        {"screenshot", "--screenshot 2:%s", 0},
        {"last screenshot", "--screenshot %s", 0},
        {"state stream", "--state %s --state-every 1", 5},
        {"record", "--record %s", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string link = dir_ + "/planted";
        fs::remove(link);
        ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
        std::string flag = c.flag;
        flag.replace(flag.find("%s"), 2, "'" + link + "'");
        std::string output;
        EXPECT_EQ(runGame(run + " " + flag, output), c.exit) << output;
        EXPECT_EQ(readAll(victim), "precious");
        // Either refused (the link stays) or written as a file of its own in the link's place.
        if (c.exit == 0) {
            EXPECT_FALSE(fs::is_symlink(link));
        }
    }
}

TEST_F(PathHardening, AScriptLinePastTheRunOrADayOfPlayIsAScriptError) {
    const struct {
        const char* script;
        const char* frames;
        int exit;
    } cases[] = {
        {"5 tap\n11 tap\n", "--frames 10", 4},  // once ran on without a word
        {"5 tap\n99999999999 tap\n", "", 4},    // past a day of play
        {"5 tap\n10 tap\n", "--frames 10", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string file = dir_ + "/script.txt";
        { std::ofstream(file) << c.script; }
        std::string output;
        EXPECT_EQ(runGame(std::string("--headless ") + c.frames + " --script '" + file +
                              "' --data-dir '" + dir_ + "/save'",
                          output),
                  c.exit)
            << output;
        if (c.exit != 0) {
            EXPECT_NE(output.find("line 2"), std::string::npos) << output;
        }
    }
}

}  // namespace
