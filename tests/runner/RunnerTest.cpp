// The automation runner from the outside, as QA and CI use it: the demon-sky binary run with
// its flags, its exit codes and one-line errors, the state snapshot, screenshots, the
// autopilot's determinism, and a run recorded in the window replayed headless.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "QZSounds.h"

namespace fs = std::filesystem;

namespace {

// The game binary built next to this test binary.
std::string gameBinary() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return (self.parent_path().parent_path() / "app" / "demon-sky").string();
}

struct Outcome {
    int status = -1;
    std::string output;
};

Outcome run(const std::string& args, const std::string& env = "") {
    Outcome r;
    const std::string command = env + " '" + gameBinary() + "' " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) r.output.append(buf, n);
    const int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return r;
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A state stream (--state with --state-every): one JSON object a line.
std::vector<nlohmann::json> readStates(const fs::path& p) {
    std::vector<nlohmann::json> states;
    std::istringstream lines(readFile(p));
    for (std::string line; std::getline(lines, line);)
        states.push_back(nlohmann::json::parse(line));
    return states;
}

void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

class Runner : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(gameBinary())) << gameBinary();
        char pattern[] = "/tmp/demonsky-runner-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    // A fresh save directory per run, so runs start alike.
    std::string data(const std::string& name) const { return " --data-dir '" + path(name) + "'"; }

    fs::path dir_;
};

// One game per data folder: a second one would save over the first one's purchases.
TEST_F(Runner, ASecondGameOnADataFolderInUseDoesNotStart) {
    fs::create_directories(path("d"));
    const std::string lock = path("d") + "/demon-sky.lock";
    const int held = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);  // as a running game holds it
    Outcome r = run(data("d") + " --headless --frames 5 --state '" + path("s.jsonl") + "'");
    EXPECT_EQ(r.status, 6) << r.output;
    EXPECT_NE(r.output.find("demon-sky: the data folder " + path("d") +
                            "/ is in use by another running game; not started"),
              std::string::npos)
        << r.output;
    EXPECT_FALSE(fs::exists(path("s.jsonl"))) << "nothing ran";
    EXPECT_FALSE(fs::exists(path("d") + "/1.00")) << "no save was read or written";
    // Once the other game is gone (its lock goes with it, however it ended), it starts.
    ::close(held);
    r = run(data("d") + " --headless --frames 5");
    EXPECT_EQ(r.status, 0) << r.output;

    // A running game holds it (taken, not just looked at), and a kill lets go of it.
    const pid_t game = ::fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
        const std::string dir = path("d");
        ::execl(gameBinary().c_str(), "demon-sky", "--headless", "--bot", "--frames", "100000000",
                "--data-dir", dir.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const int probe = ::open(lock.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(probe, 0);
    bool taken = false;
    for (int i = 0; i < 500 && !taken; ++i) {
        taken = ::flock(probe, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        if (!taken) {
            ::flock(probe, LOCK_UN);
            ::usleep(10000);
        }
    }
    EXPECT_TRUE(taken) << "the running game does not hold its folder";
    ::kill(game, SIGKILL);
    ::waitpid(game, nullptr, 0);
    EXPECT_EQ(::flock(probe, LOCK_EX | LOCK_NB), 0);
    ::close(probe);
}

TEST_F(Runner, BadFlagsAndScriptsStopWithOneClearLine) {
    struct Case {
        std::string args;
        std::string script;
        int status;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"--headless --frobnicate", "", 2, "unknown option '--frobnicate'"},
        {"--headless --frames -3", "", 2, "--frames"},
        {"--headless --seed x", "", 2, "--seed"},
        {"--headless --start battle:4", "", 2, "--start"},
        {"--headless --frames 10 --screenshot 20:/tmp/x.png", "", 2, "after the last frame"},
        {"--headless --script", "", 2, "needs a value"},
        {"--headless --script S", "10 jump\n", 4, "line 1: unknown event 'jump'"},
        {"--headless --script S", "# fine\n5 tap\n3 tap\n", 4, "line 3: frame 3 comes before"},
        {"--headless --script S", "5 tap\nseed 3\n", 4, "line 2: 'seed N' must be the first"},
        {"--headless --script S", "5 tap\nstart battle\n", 4,
         "line 2: 'start' must come before the first event"},
        {"--headless --script S", "seed 1\nstart battle:9\n", 4,
         "line 2: 'start' takes battle or battle:ID"},
        {"--headless --script S", "5 down 10\n", 4, "line 1: down needs X Y"},
        {"--headless --script S", "5 down 10 20 finger 100\n", 4,
         "line 1: finger takes a number from 0 to 99"},
        {"--headless --script S", "5 up finger 2\n", 4, "line 1: up needs X Y"},
        {"--headless --script S", "0 tap\n", 4, "line 1: expected a frame number"},
        {"--headless --script S", "5 key home\n", 4, "line 1: the only key is 'key back'"},
        {"--headless --script S", "5 tap 1 nan\n", 4, "line 1: tap X Y needs two numbers"},
        {"--headless --script /nonexistent/s.txt", "", 5, "cannot read the script"},
        {"--headless --script /tmp", "", 5, "not a regular file"},
        {"--headless --script /dev/zero", "", 5, "not a regular file"},
        {"--headless --start battle:1 --frames 20 --script S", "10 press Button_nowhere\n", 4,
         "no visible, touchable widget named 'Button_nowhere'"},
    };
    for (const Case& c : cases) {
        std::string args = c.args;
        if (!c.script.empty()) {
            writeFile(path("S"), c.script);
            args.replace(args.find(" S"), 2, " '" + path("S") + "'");
        }
        Outcome r = run(data("d") + " " + args);
        EXPECT_EQ(r.status, c.status) << args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << args << "\n" << r.output;
        // One line that names the game, then nothing else of the kind.
        EXPECT_NE(r.output.find("demon-sky: "), std::string::npos) << r.output;
    }
    Outcome help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("--headless"), std::string::npos);
}

TEST_F(Runner, StateSnapshotsAndScreenshotsOfABattle) {
    writeFile(path("s.txt"),
              "seed 3\n"
              "# the first tap starts the battle and makes the hero jump\n"
              "30 tap\n50 tap 320 300\n70 tap\n");
    Outcome r = run("--headless --start battle:2 --script '" + path("s.txt") +
                    "' --frames 120 --state-every 60 --state '" + path("every.jsonl") +
                    "' --screenshot 40:'" + path("f40.png") + "' --screenshot '" +
                    path("last.png") + "'" + data("d"));
    ASSERT_EQ(r.status, 0) << r.output;
    const std::vector<nlohmann::json> states = readStates(path("every.jsonl"));
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["frame"], 60);
    EXPECT_EQ(states[1]["frame"], 120);
    const nlohmann::json& s = states[1];
    EXPECT_EQ(s["scene"], "battle");
    EXPECT_TRUE(s["popups"].is_array());
    EXPECT_TRUE(s["widgets"].is_array());
    const nlohmann::json& b = s["battle"];
    ASSERT_TRUE(b.is_object());
    EXPECT_EQ(b["state"], "GameStateRun");
    EXPECT_EQ(b["bossCounter"], 1);
    for (const char* key : {"coins", "bossesDefeated", "combo", "revivals", "mapX", "pickups"})
        EXPECT_TRUE(b.contains(key)) << key;
    for (const char* key : {"x", "y", "lives", "livesMax", "attack", "attackKill", "mackTime",
                            "speed", "killHits", "state"})
        EXPECT_TRUE(b["hero"].contains(key)) << key;
    EXPECT_FLOAT_EQ(b["hero"]["x"].get<float>(), 40);
    ASSERT_TRUE(b["boss"].is_object());
    for (const char* key :
         {"index", "bossId", "hp", "maxHp", "x", "y", "state", "bullets", "visibleBullets"})
        EXPECT_TRUE(b["boss"].contains(key)) << key;
    EXPECT_EQ(b["boss"]["index"], 0);
    for (const char* key : {"respawn", "pickup", "bossGrowth"})
        EXPECT_TRUE(s["timers"].contains(key)) << key;
    for (const char* key : {"gold", "diamond", "currRoleId"})
        EXPECT_TRUE(s["player"].contains(key)) << key;
    EXPECT_EQ(s["sound"]["music"], QZSound::kBattleMusic);
    EXPECT_GT(s["sound"]["effectsPlayed"].get<int>(), 0) << "every jump clicks";
    EXPECT_GT(fs::file_size(path("f40.png")), 10000u);
    EXPECT_GT(fs::file_size(path("last.png")), 10000u);

    // Taking pictures and snapshots changes nothing: the same run without them ends alike.
    Outcome plain = run("--headless --start battle:2 --script '" + path("s.txt") +
                        "' --frames 120 --state '" + path("plain.json") + "'" + data("d2"));
    ASSERT_EQ(plain.status, 0) << plain.output;
    EXPECT_EQ(nlohmann::json::parse(readFile(path("plain.json"))), states[1]);
}

TEST_F(Runner, ScriptsWalkTheScreensAndPopUpsByName) {
    // Logo, the comic skipped by its button, the store and a tab, the gallery, then a battle.
    writeFile(path("flow.txt"),
              "seed 4\n200 press Button_tiaoguo\n300 press Button_shangcheng_anniou\n"
              "400 press Button_daoju_goumai\n460 press Button_exit_anniou\n"
              "520 press Button_juese_anniou\n620 press Button_exit_anniou\n"
              "700 press Button_paly_anniou\n800 tap\n");
    Outcome r =
        run("--headless --script '" + path("flow.txt") +
            "' --frames 900 --state-every 10 --state '" + path("flow.jsonl") + "'" + data("d"));
    ASSERT_EQ(r.status, 0) << r.output;
    std::map<int, std::string> seen;  // frame -> scene and top pop-up
    std::istringstream lines(readFile(path("flow.jsonl")));
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json j = nlohmann::json::parse(line);
        std::string what = j["scene"].get<std::string>();
        if (!j["popups"].empty()) what += "/" + j["popups"].back().get<std::string>();
        seen[j["frame"].get<int>()] = what;
    }
    EXPECT_EQ(seen[100], "logo");
    EXPECT_EQ(seen[150], "comic");
    EXPECT_EQ(seen[250], "menu");
    EXPECT_EQ(seen[350], "menu/PopStoreLayer");
    EXPECT_EQ(seen[500], "menu");
    EXPECT_EQ(seen[550], "menu/PopRoleLayer");
    EXPECT_EQ(seen[650], "menu");
    EXPECT_EQ(seen[750], "battle");
    EXPECT_EQ(seen[900], "battle");
}

// A script's own start line, taps that each lift the finger (so each one jumps), and a
// snapshot that carries the values, not only the keys: a fall costs a life.
TEST_F(Runner, ScriptedTapsEachJumpAndTheSnapshotShowsTheLifeLost) {
    writeFile(path("t.txt"), "seed 1\nstart battle:3\n30 tap\n60 tap\n90 tap\n");
    Outcome r = run("--headless --script '" + path("t.txt") +
                    "' --frames 250 --state-every 1 --state '" + path("t.jsonl") + "'" + data("d"));
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<nlohmann::json> at(1);  // at[frame]
    std::istringstream lines(readFile(path("t.jsonl")));
    for (std::string line; std::getline(lines, line);) at.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(at.size(), 251u);
    ASSERT_EQ(at[250]["scene"], "battle");
    auto y = [&](int frame) { return at[frame]["battle"]["hero"]["y"].get<float>(); };
    for (int tap : {30, 60, 90})
        EXPECT_GT(y(tap + 12), y(tap - 1) + 50) << "the tap at frame " << tap << " made no jump";
    const nlohmann::json& hero = at[250]["battle"]["hero"];
    EXPECT_EQ(hero["lives"].get<int>(), hero["livesMax"].get<int>() - 1)
        << "fell below the floor once";
}

// `press` reaches only what a player could touch: a row scrolled out of the store's list is
// neither listed nor pressed, a covered menu button is out of reach, and a tag picks its row.
TEST_F(Runner, PressFindsOnlyWhatCanBeSeenAndTouched) {
    const std::string store =
        "seed 4\n200 press Button_tiaoguo\n300 press Button_shangcheng_anniou\n";
    struct Case {
        std::string then;
        int status;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"360 press * 7\n", 4, "no visible, touchable widget named '*' with tag 7"},
        {"360 press Button_paly_anniou\n", 4,
         "no visible, touchable widget named 'Button_paly_anniou'"},
        {"340 press Button_daoju_goumai\n380 press * 2\n", 0, ""},
    };
    for (const Case& c : cases) {
        writeFile(path("p.txt"), store + c.then);
        std::error_code ec;
        fs::remove(path("p.json"), ec);
        Outcome r = run("--headless --script '" + path("p.txt") + "' --frames 420 --state '" +
                        path("p.json") + "'" + data("d" + std::to_string(&c - &cases[0])));
        EXPECT_EQ(r.status, c.status) << c.then << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.then << r.output;
        if (c.status != 0) continue;
        // The third upgrade's row costs 100 of the 300 gold a new player has.
        const nlohmann::json s = nlohmann::json::parse(readFile(path("p.json")));
        EXPECT_EQ(s["player"]["gold"], 200);
    }

    // The hero list as listed: every row within the list's window, cut to it.
    writeFile(path("l.txt"), store);
    Outcome r = run("--headless --script '" + path("l.txt") + "' --frames 360 --state '" +
                    path("l.json") + "'" + data("dl"));
    ASSERT_EQ(r.status, 0) << r.output;
    const nlohmann::json s = nlohmann::json::parse(readFile(path("l.json")));
    const nlohmann::json* list = nullptr;
    for (const auto& w : s["widgets"])
        if (w["kind"] == "ScrollView") list = &w;
    ASSERT_NE(list, nullptr);
    const float bottom = (*list)["rect"]["y"].get<float>();
    const float top = bottom + (*list)["rect"]["h"].get<float>();
    int rows = 0;
    for (const auto& w : s["widgets"]) {
        if (w["name"] != "" || w["kind"] != "Button") continue;
        ++rows;
        const float y = w["rect"]["y"].get<float>();
        EXPECT_GE(y, bottom) << w.dump();
        EXPECT_LE(y + w["rect"]["h"].get<float>(), top) << w.dump();
    }
    EXPECT_GE(rows, 3);
}

TEST_F(Runner, TwoBotRunsWithOneSeedAreIdentical) {
    // A cut-down version of the hour-long check; under the sanitizers (CI) this is also
    // the bot run that must end with no report and no leak.
    const std::string args = "--headless --seed 7 --bot --frames 4000 --start battle";
    Outcome a = run(args + " --state '" + path("a.json") + "'" + data("da"));
    Outcome b = run(args + " --state '" + path("b.json") + "'" + data("db"));
    ASSERT_EQ(a.status, 0) << a.output;
    ASSERT_EQ(b.status, 0) << b.output;
    const std::string first = readFile(path("a.json"));
    EXPECT_EQ(first, readFile(path("b.json")));
    const nlohmann::json s = nlohmann::json::parse(first);
    EXPECT_EQ(s["frame"], 4000);
    EXPECT_GT(s["sound"]["effectsPlayed"].get<int>(), 50) << "the bot played";
    EXPECT_GE(s["battle"]["bossesDefeated"].get<int>(), 1)
        << "the first boss falls within 4000 frames";
}

TEST_F(Runner, TheAutopilotPlaysTheWholeGameFromTheLogo) {
    // An hour of play from the logo: every screen, battles from the menu, the store, and a
    // second hero bought and chosen in the gallery. Under the sanitizers (CI) this is the
    // long run that must end with no report and no leak.
    Outcome r = run("--headless --seed 7 --bot --frames 216000 --state-every 10 --state '" +
                    path("hour.jsonl") + "'" + data("d"));
    ASSERT_EQ(r.status, 0) << r.output;
    std::set<std::string> scenes, popups;
    std::vector<int> heroes;
    int battles = 0;
    std::string lastScene;
    std::istringstream lines(readFile(path("hour.jsonl")));
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json j = nlohmann::json::parse(line);
        const std::string scene = j["scene"].get<std::string>();
        scenes.insert(scene);
        if (scene == "battle" && j["battle"]["state"] == "GameStateStart" && lastScene != "start")
            ++battles;
        lastScene = scene == "battle" && j["battle"]["state"] == "GameStateStart" ? "start" : scene;
        for (const auto& p : j["popups"]) popups.insert(p.get<std::string>());
        const int hero = j["player"]["currRoleId"].get<int>();
        if (heroes.empty() || heroes.back() != hero) heroes.push_back(hero);
    }
    for (const char* s : {"logo", "comic", "menu", "battle"}) EXPECT_TRUE(scenes.count(s)) << s;
    for (const char* p : {"PopLoseLayer", "PopStoreLayer", "PopRoleLayer"})
        EXPECT_TRUE(popups.count(p)) << p;
    EXPECT_GE(battles, 3);
    EXPECT_GE(heroes.size(), 2u) << "a second hero bought and chosen";
}

TEST_F(Runner, ARunRecordedInTheWindowReplaysHeadlessToTheSameEnd) {
    // Taps posted to the window go through its whole input path; --record writes what the
    // game received, frame by frame, and the headless replay must end in the same state.
    writeFile(path("taps.txt"),
              "seed 11\n20 tap\n40 tap 300 420\n60 down 320 300\n64 move 340 320\n"
              "68 up 340 320\n80 tap\n100 tap\n120 tap\n140 key back\n150 tap\n170 tap\n");
    Outcome window =
        run("--start battle:1 --script '" + path("taps.txt") + "' --record '" + path("rec.txt") +
                "' --frames 240 --state '" + path("window.json") + "'" + data("dw"),
            "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy");
    ASSERT_EQ(window.status, 0) << window.output;
    const std::string record = readFile(path("rec.txt"));
    EXPECT_EQ(record.rfind("seed 11\nstart battle:1\n", 0), 0u) << record;
    EXPECT_NE(record.find(" down "), std::string::npos) << record;
    EXPECT_NE(record.find(" move "), std::string::npos) << record;
    EXPECT_NE(record.find(" key back"), std::string::npos) << record;

    // The recording says where it began, so the replay needs no --start.
    Outcome replay = run("--headless --script '" + path("rec.txt") + "' --frames 240 --state '" +
                         path("replay.json") + "'" + data("dr"));
    ASSERT_EQ(replay.status, 0) << replay.output;
    nlohmann::json a = nlohmann::json::parse(readFile(path("window.json")));
    nlohmann::json b = nlohmann::json::parse(readFile(path("replay.json")));
    // The window plays real sound and the headless run none; both count the same effects.
    EXPECT_EQ(a, b);
    EXPECT_GT(a["sound"]["effectsPlayed"].get<int>(), 0);
    EXPECT_EQ(a["battle"]["state"], "GameStateRun");
}

TEST_F(Runner, AWindowScriptGoesOnBeingPlayedWhileTheGameIsInTheBackground) {
    // Nothing steps in the background, yet the frames go on counting there as they do
    // headless: the `foreground` line must still come, and the run end at --frames.
    writeFile(path("away.txt"), "seed 3\n20 tap\n50 background\n80 foreground\n100 tap\n");
    Outcome window = run("--start battle:1 --script '" + path("away.txt") + "' --record '" +
                             path("rec.txt") + "' --frames 160 --state-every 10 --state '" +
                             path("window.jsonl") + "'" + data("dw"),
                         "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy timeout 60");
    ASSERT_EQ(window.status, 0) << window.output;
    const std::string record = readFile(path("rec.txt"));
    // Posted to the window, like its taps, the lines reach the game on the next step.
    EXPECT_NE(record.find("\n51 background\n81 foreground\n"), std::string::npos) << record;

    const std::vector<nlohmann::json> states = readStates(path("window.jsonl"));
    ASSERT_EQ(states.size(), 16u);
    EXPECT_EQ(states.back()["frame"], 160);
    // Away, the battle stands still; back, the tap at 100 is played.
    EXPECT_EQ(states[5]["battle"]["hero"], states[7]["battle"]["hero"]);
    EXPECT_NE(states[7]["battle"]["hero"], states.back()["battle"]["hero"]);

    Outcome replay = run("--headless --script '" + path("rec.txt") + "' --frames 160 --state '" +
                         path("replay.json") + "'" + data("dr"));
    ASSERT_EQ(replay.status, 0) << replay.output;
    EXPECT_EQ(states.back(), nlohmann::json::parse(readFile(path("replay.json"))));
}

TEST_F(Runner, ATwoFingerRunRecordedInTheWindowReplaysHeadlessToTheSameStates) {
    // A thumb held on the screen while another finger taps, as on a phone: the battle hears
    // every finger, so the record must keep each one with its id for the replay to fly the
    // same jumps. Fingers go through the window as touch-screen events.
    writeFile(path("fingers.txt"),
              "seed 5\n20 tap\n40 down 200 300 finger 1\n50 down 420 520 finger 2\n"
              "53 up 420 520 finger 2\n60 move 230 330 finger 1\n70 down 430 540 finger 2\n"
              "74 move 440 560 finger 2\n76 up 440 560 finger 2\n90 tap 320 600\n"
              "100 down 400 400 finger 2\n104 up 400 400 finger 2\n130 up 230 330 finger 1\n"
              "160 down 300 300 finger 1\n165 down 350 350 finger 2\n170 up 350 350 finger 2\n"
              "175 up 300 300 finger 1\n");
    Outcome window = run("--start battle:1 --script '" + path("fingers.txt") + "' --record '" +
                             path("rec.txt") + "' --frames 240 --state-every 10 --state '" +
                             path("window.jsonl") + "'" + data("dw"),
                         "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy");
    ASSERT_EQ(window.status, 0) << window.output;
    const std::string record = readFile(path("rec.txt"));
    EXPECT_NE(record.find(" down 420 520 finger 2\n"), std::string::npos) << record;
    EXPECT_NE(record.find(" move 230 330 finger 1\n"), std::string::npos) << record;

    auto replay = [&](const std::string& script, const std::string& name) {
        const Outcome r = run("--headless --script '" + script + "' --frames 240 --state-every 10" +
                              " --state '" + path(name) + "'" + data("d" + name));
        EXPECT_EQ(r.status, 0) << r.output;
        return readFile(path(name));
    };
    const std::string states = readFile(path("window.jsonl"));
    ASSERT_EQ(std::count(states.begin(), states.end(), '\n'), 24) << states;
    EXPECT_EQ(replay(path("rec.txt"), "replay.jsonl"), states);

    // Without the second finger (what a record of the first finger alone kept) the run is
    // another one: the second finger's taps are jumps.
    std::istringstream lines(record);
    std::string firstOnly;
    for (std::string line; std::getline(lines, line);)
        if (line.find(" finger 2") == std::string::npos) firstOnly += line + "\n";
    writeFile(path("first.txt"), firstOnly);
    EXPECT_NE(replay(path("first.txt"), "first.jsonl"), states);
}

}  // namespace
