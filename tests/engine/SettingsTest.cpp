/*
 * Checks how settings and file paths behave on a real file system. Settings are held in memory,
 * written by flush as key=value lines to settings.txt under the writable path, and read again by
 * reload, which stands in for a restart. The settings tests each work in a temporary directory of
 * their own. Files, Settings, the log sink and the environment are shared by the process, so the
 * order of set-up and restoring matters.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Settings.h"

using engine::Files;
using engine::Settings;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/demonsky-settings-XXXXXX";
        // mkdtemp replaces the X's in place, which is why the template is a local array and not a
        // string literal.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = std::string(tmpl) + "/";
        Files::shared().setWritablePath(dir_);
        // Must follow the change of path: it drops values held from elsewhere and reads from the
        // new, still empty directory.
        Settings::shared().reload();
        engine::setLogSink([this](const std::string& line) { logs_ += line + "\n"; });
    }
    void TearDown() override {
        // The sink captures this fixture, so it is removed before the fixture goes away.
        engine::setLogSink(nullptr);
        // Deleted before the reload, so that no file is found and no value reaches the next test.
        std::filesystem::remove_all(dir_);
        Settings::shared().reload();
    }
    void writeRaw(const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // reload reads it. Binary mode keeps the bytes exactly as given.
        std::ofstream(dir_ + "settings.txt", std::ios::binary) << text;
        Settings::shared().reload();
    }
    std::string dir_;
    std::string logs_;
};

TEST_F(SettingsTest, MissingKeyReadsZeroAndValuesSurviveARestart) {
    Settings& s = Settings::shared();
    EXPECT_EQ(s.getInt("musicVol"), 0);
    s.setInt("musicVol", 1);
    s.setInt("effectVol", -7);
    ASSERT_TRUE(s.flush());

    // Forgets the values in memory, so what is read next can only come from the flushed file.
    s.reload();  // what a new process sees
    EXPECT_EQ(s.getInt("musicVol"), 1);
    EXPECT_EQ(s.getInt("effectVol"), -7);
    EXPECT_EQ(s.getInt("kFirstRunSoundSet"), 0);
}

TEST_F(SettingsTest, CorruptFileIsKeptAsideReadsEmptyWithOneLogLineAndIsRewrittenWhole) {
    // In turn: a line without "=", a value that is no number, an empty key, a number too large for
    // an int, and binary data whose length is given because it contains a zero byte. The first
    // also has a valid musicVol=1, yet that reads 0: one bad line rejects the whole file.
    const std::string corrupt[] = {"musicVol=1\ngarbage\n", "musicVol=abc\n", "=3\n",
                                   "musicVol=99999999999\n", std::string("\xff\xfe\x00\x01", 4)};
    // Numbers the files set aside. The condition below tests the old count and the suffix uses the
    // raised one, so the names end in .damaged, then .damaged.2, up to .damaged.5.
    int round = 0;
    for (const std::string& text : corrupt) {
        SCOPED_TRACE(text);
        logs_.clear();
        writeRaw(text);
        Settings& s = Settings::shared();
        EXPECT_EQ(s.getInt("musicVol"), 0);
        EXPECT_EQ(std::count(logs_.begin(), logs_.end(), '\n'), 1) << logs_;
        EXPECT_NE(logs_.find("damaged"), std::string::npos);
        // The damaged file is kept aside for the player, each under a name of its own.
        const std::string aside =
            dir_ + "settings.txt.damaged" + (round++ ? "." + std::to_string(round) : "");
        EXPECT_EQ(Files::shared().readText(aside), text) << aside;
        s.setInt("effectVol", 1);
        ASSERT_TRUE(s.flush());
        s.reload();
        EXPECT_EQ(s.getInt("effectVol"), 1);
        // Nothing from the damaged file is carried over: the new file holds just the key set
        // since.
        EXPECT_EQ(Files::shared().readText(dir_ + "settings.txt"), "effectVol=1\n");
        EXPECT_FALSE(Files::shared().fileExists(dir_ + "settings.txt.tmp"));
    }
}

TEST_F(SettingsTest, FailedFlushKeepsTheOldFile) {
    Settings& s = Settings::shared();
    s.setInt("musicVol", 1);
    ASSERT_TRUE(s.flush());
    // A directory squatting on the temporary name makes the write fail before the rename.
    ASSERT_EQ(mkdir((dir_ + "settings.txt.tmp").c_str(), 0755), 0);
    s.setInt("musicVol", 0);
    EXPECT_FALSE(s.flush());
    // Removed with rmdir since it is a directory. The old value 1, not the 0 set in memory, must
    // still be in the real file.
    rmdir((dir_ + "settings.txt.tmp").c_str());
    EXPECT_EQ(Files::shared().readText(dir_ + "settings.txt"), "musicVol=1\n");
}

TEST(Files, SearchPathsAreTriedInOrderAndWritablePathEndsWithSlash) {
    Files& f = Files::shared();
    // The search paths are shared by the process, so they are saved here and put back in the same
    // order.
    std::vector<std::string> saved = f.searchPaths();
    f.clearSearchPaths();
    f.addSearchPath("/nonexistent-demonsky");
    f.addSearchPath("/etc");
    EXPECT_EQ(f.fullPath("passwd"), "/etc/passwd");
    // A name found nowhere comes back unchanged, and reading it yields no bytes.
    EXPECT_EQ(f.fullPath("no/such/file.png"), "no/such/file.png");
    EXPECT_TRUE(f.readBytes("no/such/file.png").empty());
    f.clearSearchPaths();
    for (const auto& p : saved) f.addSearchPath(p);
    EXPECT_EQ(f.writablePath().back(), '/');
}

}  // namespace

namespace {

// The saves live where the app says, under its own name: a change here moves a player's
// progress out of reach.
TEST(Files, WritablePathFollowsTheAppsDataLocation) {
    struct Case {
        const char* folder;
        const char* variable;
        const char* variableValue;  // nullptr: unset
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // The sources are tried in order: the app's own variable, used without adding the folder; then
    // XDG_DATA_HOME plus the folder; then .local/share under HOME. A variable set to an empty
    // string counts as unset, and the result ends in a single slash even where "/xdg/" already had
    // one.
    const Case cases[] = {
        {"demon-sky", "DEMONSKY_DATA_DIR", "/saves/here", "/xdg", "/home/p", "/saves/here/"},
        {"demon-sky", "DEMONSKY_DATA_DIR", "", "/xdg/", "/home/p", "/xdg/demon-sky/"},
        {"demon-sky", "DEMONSKY_DATA_DIR", nullptr, nullptr, "/home/p",
         "/home/p/.local/share/demon-sky/"},
        {"other-app", "", nullptr, "/xdg", "/home/p", "/xdg/other-app/"},
        {"", "", nullptr, "/xdg", "/home/p", "./"},  // no app named: the working directory
    };
    Files& f = Files::shared();
    auto setOrUnset = [](const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    };
    struct Saved {
        std::string name;
        // Tells an unset variable from an empty one, so that each can be restored as it was.
        bool set;
        std::string value;
    };
    std::vector<Saved> saved;
    for (const char* name : {"DEMONSKY_DATA_DIR", "XDG_DATA_HOME", "HOME"}) {
        const char* v = getenv(name);
        // Copies the text, because the pointer from getenv may not survive the setenv calls below.
        saved.push_back({name, v != nullptr, v ? v : ""});
    }
    for (const Case& c : cases) {
        // An explicit path takes precedence over the app's location, so it is cleared before each
        // case.
        f.setWritablePath("");
        setOrUnset("DEMONSKY_DATA_DIR", c.variableValue);
        setOrUnset("XDG_DATA_HOME", c.xdg);
        setOrUnset("HOME", c.home);
        f.setAppDataLocation(c.folder, c.variable);
        EXPECT_EQ(f.writablePath(), c.expected) << c.folder << " " << (c.xdg ? c.xdg : "-");
    }
    f.setWritablePath("/tmp/x");
    EXPECT_EQ(f.writablePath(), "/tmp/x/") << "--data-dir wins";
    f.setAppDataLocation("", "");
    for (const Saved& v : saved) setOrUnset(v.name.c_str(), v.set ? v.value.c_str() : nullptr);
}

}  // namespace
