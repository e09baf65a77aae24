#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/platform/Files.h"

namespace {

const std::string kRoot = DEMONSKY_SOURCE_DIR;

int run(const std::string& args) {
    const std::string cmd = "python3 '" + kRoot + "/tools/records.py' " + args + " 2>/dev/null";
    return std::system(cmd.c_str());
}

// The committed seed files must be what their JSON sources build to, and every seed must
// dump to JSON that builds back to the same bytes.
TEST(RecordsTool, SeedsAreUpToDateAndDumpsBuildBack) {
    if (std::system("python3 -c 'import json' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 is not available";
    ASSERT_EQ(run("build --check"), 0) << "res/data is stale: run tools/records.py build";

    char pattern[] = "/tmp/demonsky-records-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const char* types[][2] = {{"DiamondModel", "12DiamondModel"}, {"EnemyModel", "10EnemyModel"},
                              {"GoldModel", "9GoldModel"},        {"PlayerModel", "11PlayerModel"},
                              {"RoleModel", "9RoleModel"},        {"ToolsModel", "10ToolsModel"}};
    for (const auto& t : types) {
        const std::string seed = kRoot + "/res/data/" + t[1] + ".qzm";
        ASSERT_EQ(run("dump '" + seed + "' -o '" + dir + "/" + t[0] + ".json'"), 0) << t[0];
    }
    ASSERT_EQ(run("build --src '" + dir + "' --out '" + dir + "/out' >/dev/null"), 0);
    engine::Files& files = engine::Files::shared();
    for (const auto& t : types) {
        const std::string name = std::string(t[1]) + ".qzm";
        EXPECT_EQ(files.readBytes(dir + "/out/" + name),
                  files.readBytes(kRoot + "/res/data/" + name))
            << name;
    }
    // A file of no known size is refused rather than guessed.
    const std::string odd = dir + "/odd.qzm";
    ASSERT_TRUE(files.writeAtomically(odd, "abc", 3));
    EXPECT_NE(run("dump '" + odd + "'"), 0);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
