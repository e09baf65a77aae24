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

// A source text that cannot be stored whole with its NUL (or is no UTF-8 at all) fails
// the build, and nothing is written: a cut name or path would ship silently otherwise.
TEST(RecordsTool, RefusesTextsThatDoNotFitTheirField) {
    if (std::system("python3 -c 'import json' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 is not available";
    char pattern[] = "/tmp/demonsky-records-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const std::string src = kRoot + "/assets-src/records/";
    // Name of the first upgrade: a 16-byte field, so 15 bytes of UTF-8 at most.
    struct Case {
        const char* what;
        const char* name;  // as written in the JSON source
        bool fits;
    };
    const Case cases[] = {
        {"five CJK characters, 15 bytes", "\\u53d8\\u8eab\\u65f6\\u95f4\\u53d8", true},
        {"fifteen ASCII bytes", "abcdefghijklmno", true},
        {"sixteen ASCII bytes leave no room for the NUL", "abcdefghijklmnop", false},
        {"six CJK characters, 18 bytes", "\\u53d8\\u8eab\\u65f6\\u95f4\\u53d8\\u8eab", false},
        {"a lone surrogate is no UTF-8", "\\ud800", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir + "/out");
        for (const auto& entry : std::filesystem::directory_iterator(src))
            std::filesystem::copy_file(entry.path(), dir + "/" + entry.path().filename().string(),
                                       std::filesystem::copy_options::overwrite_existing);
        const std::string edit =
            "python3 -c \"import json,sys; p=sys.argv[1]; "
            "d=json.load(open(p)); d['records'][0]['Name']=json.loads(sys.argv[2]); "
            "open(p,'w').write(json.dumps(d))\" '" +
            dir + "/ToolsModel.json' '\"" + c.name + "\"'";
        ASSERT_EQ(std::system(edit.c_str()), 0);
        const int rc = run("build --src '" + dir + "' --out '" + dir + "/out' >/dev/null");
        EXPECT_EQ(rc == 0, c.fits);
        EXPECT_EQ(std::filesystem::exists(dir + "/out/10ToolsModel.qzm"), c.fits);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
