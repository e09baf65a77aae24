// Golden replays: recorded runs played headless from fresh saves, their state every 300 frames
// held against the checked-in copy. A presentation change (pictures, sound, feel, refactoring)
// must leave every line alike; a failure names the first frame and field that moved.
//
// When a rule changes on purpose, write the files anew (docs/automation.md, "Golden replays"):
//     tools/golden.sh regen
// which runs this test with DEMONSKY_GOLDEN_REGEN=1.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Every golden run: tests/golden/NAME.script (input, seed, start, and a "# frames N" line)
// and tests/golden/NAME.jsonl (the expected states).
const char* const kGoldens[] = {"battle", "menus"};
// Handed to the game as --state-every. The golden files hold states at this spacing, so changing
// it means writing them anew.
constexpr int kStateEvery = 300;

fs::path goldenDir() {
    return fs::path(DEMONSKY_SOURCE_DIR) / "tests" / "golden";
}

std::string gameBinary() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // Finds the game relative to the running test: /b/tests/t leads to /b/app/demon-sky. The two
    // must keep this layout in the build tree, and /proc ties the lookup to Linux.
    return (self.parent_path().parent_path() / "app" / "demon-sky").string();
}

// A file that cannot be opened reads as empty text, so callers that must tell the two apart check
// that it exists first.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The run's length, from the script's "# frames N" line; 0 when there is none.
int scriptFrames(const std::string& script) {
    std::istringstream lines(script);
    // The prefix is nine characters long, so atoi starts at the number: "# frames 900" gives 900.
    // The first matching line wins, and text that is not a number gives 0, which the test rejects.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("# frames ", 0) == 0) return std::atoi(line.c_str() + 9);
    return 0;
}

// Stops at the first bad line and returns what was parsed before it. error is left untouched on
// success, so it must be empty on entry for the caller's check to mean anything. Blank lines are
// skipped but still counted, which keeps the reported number true to the file.
std::vector<nlohmann::json> parseLines(const std::string& text, std::string* error) {
    std::vector<nlohmann::json> out;
    std::istringstream lines(text);
    int n = 0;
    for (std::string line; std::getline(lines, line);) {
        ++n;
        if (line.empty()) continue;
        // The last argument turns exceptions off; bad text comes back as a discarded value
        // instead.
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded()) {
            *error = "line " + std::to_string(n) + " is not JSON";
            return out;
        }
        out.push_back(std::move(j));
    }
    return out;
}

// The first place where `actual` departs from `expected`, as a path ("battle.hero.y"), with
// both values; empty when they are alike.
std::string firstDifference(const nlohmann::json& expected, const nlohmann::json& actual,
                            const std::string& at) {
    // Settles plain values and mismatched types. The equality test comes first because the library
    // gives integers and floats different types yet compares them by value, so 1 and 1.0 count as
    // alike. Past this block both sides are objects or both are arrays.
    if (expected.type() != actual.type() || !(expected.is_object() || expected.is_array())) {
        if (expected == actual) return "";
        return (at.empty() ? "(top)" : at) + ": expected " + expected.dump() + ", got " +
               actual.dump();
    }
    if (expected.is_object()) {
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            const std::string path = at.empty() ? it.key() : at + "." + it.key();
            // Checked before indexing, since reading an absent key from a const object is not
            // allowed.
            if (!actual.contains(it.key())) return path + ": missing";
            std::string d = firstDifference(it.value(), actual[it.key()], path);
            if (!d.empty()) return d;
        }
        // The first loop walks the expected keys, so keys found just in actual need this second
        // pass.
        for (auto it = actual.begin(); it != actual.end(); ++it)
            if (!expected.contains(it.key()))
                return (at.empty() ? it.key() : at + "." + it.key()) + ": not expected";
        return "";
    }
    // Shared entries are compared before the lengths, so [1,2] against [1,3,4] reports "[1]:
    // expected 2, got 3" and not the differing counts.
    for (std::size_t i = 0; i < expected.size() && i < actual.size(); ++i) {
        std::string d = firstDifference(expected[i], actual[i], at + "[" + std::to_string(i) + "]");
        if (!d.empty()) return d;
    }
    if (expected.size() != actual.size())
        return at + ": expected " + std::to_string(expected.size()) + " entries, got " +
               std::to_string(actual.size());
    return "";
}

class Golden : public ::testing::TestWithParam<const char*> {};

TEST_P(Golden, ReplaysToTheRecordedStates) {
    const std::string name = GetParam();
    const fs::path script = goldenDir() / (name + ".script");
    const fs::path expectedFile = goldenDir() / (name + ".jsonl");
    ASSERT_TRUE(fs::exists(script)) << script;
    const int frames = scriptFrames(readFile(script));
    ASSERT_GT(frames, 0) << script << " needs a '# frames N' line";

    char pattern[] = "/tmp/demonsky-golden-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    const fs::path states = dir / "states.jsonl";
    // The paths are single-quoted for the shell, which copes with spaces but not with a quote
    // inside a path. Sending stderr into stdout puts the game's error messages in output for the
    // failure text.
    const std::string command = "'" + gameBinary() + "' --headless --script '" + script.string() +
                                "' --frames " + std::to_string(frames) + " --state-every " +
                                std::to_string(kStateEvery) + " --state '" + states.string() +
                                "' --data-dir '" + (dir / "data").string() + "' 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buf[4096];
    // Read to the end before pclose: a game that filled the pipe with nobody reading would block
    // and never exit.
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) output.append(buf, n);
    const int raw = pclose(pipe);
    // The states are read before the directory goes, and the directory goes before the exit status
    // is asserted, because a failed ASSERT returns at once and would leave it behind.
    const std::string actualText = readFile(states);
    std::error_code ec;
    fs::remove_all(dir, ec);
    // pclose returns a wait status, not an exit code, so a game killed by a signal must be told
    // apart from one that exited with 0.
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << command << "\n" << output;

    const char* regen = getenv("DEMONSKY_GOLDEN_REGEN");
    // Unset, empty and "0" all mean compare. Coming after the exit check, this keeps a crashed run
    // from overwriting the golden file.
    if (regen && *regen && std::string(regen) != "0") {
        std::ofstream out(expectedFile, std::ios::binary);
        out << actualText;
        ASSERT_TRUE(out.good()) << "cannot write " << expectedFile;
        std::printf("golden: wrote %s\n", expectedFile.string().c_str());
        return;
    }

    ASSERT_TRUE(fs::exists(expectedFile)) << expectedFile << " is missing: tools/golden.sh regen";
    std::string error;
    const std::vector<nlohmann::json> expected = parseLines(readFile(expectedFile), &error);
    ASSERT_TRUE(error.empty()) << expectedFile << ": " << error;
    const std::vector<nlohmann::json> actual = parseLines(actualText, &error);
    ASSERT_TRUE(error.empty()) << "the run's states: " << error;
    // Goes through the states both sides have before the count is checked, so a run that drifts
    // and also ends early is reported at its first differing frame. A state without a frame field
    // is shown as -1.
    for (std::size_t i = 0; i < expected.size() && i < actual.size(); ++i) {
        const std::string d = firstDifference(expected[i], actual[i], "");
        ASSERT_TRUE(d.empty()) << name << " departs from its golden at frame "
                               << expected[i].value("frame", -1) << ": " << d
                               << "\n(a rule changed on purpose? tools/golden.sh regen)";
    }
    ASSERT_EQ(actual.size(), expected.size()) << name << ": the run wrote another number of states";
}

// Makes one test per name and uses the name as its suffix, as in
// Replays/Golden.ReplaysToTheRecordedStates/battle. GoogleTest accepts letters, digits and
// underscores there, so a new entry in kGoldens must keep to those and be unique.
INSTANTIATE_TEST_SUITE_P(Replays, Golden, ::testing::ValuesIn(kGoldens),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

}  // namespace
