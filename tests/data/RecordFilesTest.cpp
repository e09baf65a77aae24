/*
 * Checks that six kinds of record table keep their exact byte layout on disk and that broken files
 * or bad indices do not spoil a save. The typed tests run the same body for each Case struct,
 * which supplies the table owner, the expected sizes and a way to write one field. The
 * RecordFaults tests then damage, shorten or remove files, or make a write fail, and compare the
 * bytes on disk before and after. A store seeds its sandbox file when it is created, so tests that
 * need a missing or damaged file arrange that first.
 */
#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>

#include "DataTestEnv.h"
#include "DiamondBLL.h"
#include "EnemyBLL.h"
#include "GoldBLL.h"
#include "PlayerBLL.h"
#include "QZRecordText.h"
#include "RoleBLL.h"
#include "ToolsBLL.h"

namespace {

// A table-sized pattern with no zero bytes, so every byte of every range is checked.
std::vector<std::uint8_t> pattern(std::size_t size) {
    // Values run from 1 to 251 and repeat only after 251 bytes, since 7 and 251 share no factor:
    // index 0 gives 1, index 1 gives 8, index 36 gives 2 (252 % 251 + 1). Shifted or swapped
    // ranges therefore show up too.
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(1 + (i * 7) % 251);
    return bytes;
}

// Joins the bytes as unsigned, since shifting a high byte into the sign bit of a signed int is
// best avoided, then copies the bits over. Bytes 78 56 34 12 give 0x12345678 on any host. The
// caller must make sure that four bytes exist at offset.
std::int32_t int32At(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    std::uint32_t v = std::uint32_t(bytes[offset]) | std::uint32_t(bytes[offset + 1]) << 8 |
                      std::uint32_t(bytes[offset + 2]) << 16 |
                      std::uint32_t(bytes[offset + 3]) << 24;
    std::int32_t out;
    std::memcpy(&out, &v, sizeof out);
    return out;
}

// One record type per row: its owner, its store, its file size and one integer field the
// test writes through the struct and finds at its documented offset.
struct DiamondCase {
    using Owner = DiamondModelBLL;
    static constexpr std::size_t kFileSize = 516;
    static constexpr std::size_t kFieldOffset = 8;  // inside the unread bytes
    // Unused0 + 8 matches file offset 8 only while Unused0 opens the record. The copy goes through
    // memcpy because the range is raw bytes, not an int.
    static void setField(DiamondModel& m, std::int32_t v) { std::memcpy(m.Unused0 + 8, &v, 4); }
    static void makeStore() { DiamondBLL::getInstance(); }
};
struct EnemyCase {
    using Owner = EnemyModelBLL;
    static constexpr std::size_t kFileSize = 5104;
    static constexpr std::size_t kFieldOffset = 308;
    static void setField(EnemyModel& m, std::int32_t v) { m.Hp = v; }
    static void makeStore() { EnemyBLL::create(); }
};
struct GoldCase {
    using Owner = GoldModelBLL;
    static constexpr std::size_t kFileSize = 420;
    static constexpr std::size_t kFieldOffset = 72;
    static void setField(GoldModel& m, std::int32_t v) { m.Price = v; }
    static void makeStore() { GoldBLL::getInstance(); }
};
struct PlayerCase {
    using Owner = PlayerModelBLL;
    static constexpr std::size_t kFileSize = 160;
    // The last four bytes of the file: 156 + 4 = 160, which leaves room for a single record.
    static constexpr std::size_t kFieldOffset = 156;
    static void setField(PlayerModel& m, std::int32_t v) { m.CurrRoleID = v; }
    static void makeStore() { PlayerBLL::create(); }
};
struct RoleCase {
    using Owner = RoleModelBLL;
    static constexpr std::size_t kFileSize = 7500;
    // The last four bytes of a 500-byte record, so a field added or dropped anywhere before it
    // moves this one.
    static constexpr std::size_t kFieldOffset = 496;
    static void setField(RoleModel& m, std::int32_t v) { m.IsKillLoop = v; }
    static void makeStore() { RoleBLL::create(); }
};
struct ToolsCase {
    using Owner = ToolsModelBLL;
    static constexpr std::size_t kFileSize = 940;
    static constexpr std::size_t kFieldOffset = 120;
    static void setField(ToolsModel& m, std::int32_t v) { m.MaxLevel = v; }
    static void makeStore() { ToolsBLL::getInstance(); }
};

template <typename Case>
class RecordFile : public DataTest {};
using Cases = ::testing::Types<DiamondCase, EnemyCase, GoldCase, PlayerCase, RoleCase, ToolsCase>;
TYPED_TEST_SUITE(RecordFile, Cases);

// The fixture's base depends on the type parameter, so inherited helpers need this-> or DataTest::
// to be found.
TYPED_TEST(RecordFile, SizeOffsetAndRoundTripKeepingEveryByte) {
    using Owner = typename TypeParam::Owner;
    Owner table;
    ASSERT_EQ(Owner::kTableSize, TypeParam::kFileSize);
    const std::string in = this->dir_ + "/in.qzm", out = this->dir_ + "/out.qzm";
    const std::vector<std::uint8_t> original = pattern(TypeParam::kFileSize);
    this->writeFile(in, original);

    // Loading and saving with no change in between must give the same file, even for bytes the
    // game has no use for.
    ASSERT_TRUE(table.loadResData(in));
    ASSERT_TRUE(table.saveSandboxData(out));
    EXPECT_EQ(DataTest::bytesOf(out), original);  // unread ranges and text tails included

    // The last record, so the record stride is checked too.
    const int last = table.getModelSize() - 1;
    TypeParam::setField(*table.getModel(last), 0x12345678);
    ASSERT_TRUE(table.saveSandboxData(out));
    std::vector<std::uint8_t> saved = DataTest::bytesOf(out);
    ASSERT_EQ(saved.size(), TypeParam::kFileSize);
    // For the enemy table this is 10 * 464 + 308 = 4948. A wrong stride would miss by ten times
    // the error, while record 0 would hide it.
    const std::size_t at = last * Owner::kRecordSize + TypeParam::kFieldOffset;
    EXPECT_EQ(saved[at], 0x78);  // little-endian
    EXPECT_EQ(int32At(saved, at), 0x12345678);
    // Putting the original four bytes back lets one comparison cover the rest of the file.
    for (std::size_t i = 0; i < 4; ++i) saved[at + i] = original[at + i];
    EXPECT_EQ(saved, original) << "only the four bytes of the field may change";
}

TYPED_TEST(RecordFile, FirstRunSeedsTheSandboxFromTheAssets) {
    using Owner = typename TypeParam::Owner;
    // Drops the directory and the slash after it, hence the + 1.
    const std::string fileName = Owner::sandboxPath().substr(this->versionDir().size() + 1);
    // The file must not exist yet, or the bytes compared below could come from an earlier store
    // instead of the seeding.
    ASSERT_FALSE(std::filesystem::exists(this->versionDir()) &&
                 std::filesystem::exists(this->versionDir() + "/" + fileName));
    TypeParam::makeStore();
    EXPECT_TRUE(std::filesystem::is_directory(this->versionDir()));
    const std::vector<std::uint8_t> seeded = DataTest::bytesOf(Owner::sandboxPath());
    EXPECT_EQ(seeded.size(), TypeParam::kFileSize);
    EXPECT_EQ(seeded, DataTest::bytesOf(engine::Files::shared().fullPath(Owner::seedName())));
}

TEST(RecordFileNames, MatchTheShippedSeeds) {
    // The digits are part of the file name and equal the length of the class name after them:
    // EnemyModel has 10 letters. Renaming a class must not change these strings, or they would no
    // longer match the seeds.
    EXPECT_STREQ(DiamondModel::kFileName, "12DiamondModel");
    EXPECT_STREQ(EnemyModel::kFileName, "10EnemyModel");
    EXPECT_STREQ(GoldModel::kFileName, "9GoldModel");
    EXPECT_STREQ(PlayerModel::kFileName, "11PlayerModel");
    EXPECT_STREQ(RoleModel::kFileName, "9RoleModel");
    EXPECT_STREQ(ToolsModel::kFileName, "10ToolsModel");
    EXPECT_EQ(EnemyModelBLL().getModelSize(), 11);
    EXPECT_EQ(RoleModelBLL().getModelSize(), 15);
}

using RecordFaults = DataTest;

TEST_F(RecordFaults, VersionPathIsCreatedUnderTheWritablePath) {
    // Asking for the path also creates the version directory, and the .qzm ending is added here,
    // so callers pass the bare name.
    const std::string path = QZTools::getLocalVersionPath("1.00", "10EnemyModel");
    EXPECT_EQ(path, dir_ + "/1.00/10EnemyModel.qzm");
    EXPECT_TRUE(std::filesystem::is_directory(dir_ + "/1.00"));

    // A first install has no data directory at all yet.
    engine::Files::shared().setWritablePath(dir_ + "/first/install");
    PlayerBLL::create();
    EXPECT_EQ(bytesOf(dir_ + "/first/install/1.00/11PlayerModel.qzm"),
              bytesOf(seed("11PlayerModel")));
}

TEST_F(RecordFaults, ShortFileIsAFailedLoadAndLongerOneGivesItsFirstBytes) {
    EnemyModelBLL table;
    // A marker the pattern cannot produce: 77 as an int has three zero bytes and the pattern has
    // none. A partial load into record 0 would overwrite it.
    table.getModel(0)->Hp = 77;
    const std::string path = dir_ + "/enemy.qzm";

    writeFile(path, pattern(EnemyModelBLL::kRecordSize));  // one record of eleven
    EXPECT_FALSE(table.loadResData(path));
    EXPECT_EQ(table.getModel(0)->Hp, 77) << "a failed load leaves the table as it was";

    // Ten surplus bytes are ignored on load and are gone after the save, which writes exactly
    // kTableSize bytes.
    std::vector<std::uint8_t> longer = pattern(EnemyModelBLL::kTableSize + 10);
    writeFile(path, longer);
    EXPECT_TRUE(table.loadResData(path));
    ASSERT_TRUE(table.saveSandboxData(path));
    longer.resize(EnemyModelBLL::kTableSize);
    EXPECT_EQ(bytesOf(path), longer);

    writeFile(path, {});
    EXPECT_FALSE(table.loadResData(path));
    EXPECT_FALSE(table.loadResData(dir_ + "/missing.qzm"));
}

TEST_F(RecordFaults, ShortSandboxFallsBackToTheSeedAndIsKeptAside) {
    const std::string sandbox = EnemyModelBLL::sandboxPath();
    // 100 bytes are less than one 464-byte record, so nothing usable can be read from the sandbox
    // file.
    const std::vector<std::uint8_t> damaged = pattern(100);
    writeFile(sandbox, damaged);
    EnemyBLL* bll = EnemyBLL::create();
    EXPECT_EQ(bll->modelBLL().getModel(0)->BossID, 1);
    EXPECT_EQ(bytesOf(sandbox), bytesOf(seed("10EnemyModel")));
    // The fallback replaces the sandbox file, so the player's old bytes survive only in this copy.
    EXPECT_EQ(bytesOf(sandbox + ".damaged"), damaged);
}

TEST_F(RecordFaults, NeitherCopyReadableLeavesAnEmptyTableThatIsNeverWritten) {
    engine::Files& files = engine::Files::shared();
    const std::vector<std::string> saved = files.searchPaths();
    // Both stores must be created while the search paths are empty, since that is when they look
    // for their seeds. The paths go back right afterwards for the last step of the test.
    files.clearSearchPaths();  // the seed cannot be found
    RoleBLL* roles = RoleBLL::create();
    EnemyBLL* enemies = EnemyBLL::create();
    for (const std::string& p : saved) files.addSearchPath(p);

    EXPECT_TRUE(logged("neither"));
    std::vector<RoleModel*> all;
    roles->getAllRole(all);
    ASSERT_EQ(all.size(), 15u);
    for (RoleModel* r : all) EXPECT_EQ(r->RoleID, 0);
    // The table still has fifteen records, but all carry id 0, so a lookup of id 1 finds none and
    // callers must expect null.
    EXPECT_EQ(roles->getRoleModel(1), nullptr);

    // Changes to the empty table must not become the player's save.
    roles->setBuyRole(0);
    enemies->setUnLockEnemy(1);
    EXPECT_FALSE(std::filesystem::exists(RoleModelBLL::sandboxPath()));
    EXPECT_FALSE(std::filesystem::exists(EnemyModelBLL::sandboxPath()));

    // Once the seed is back, the next store seeds normally.
    EXPECT_EQ(RoleBLL::create()->getRoleModel(1)->RoleID, 1);
    EXPECT_TRUE(std::filesystem::exists(RoleModelBLL::sandboxPath()));
}

TEST_F(RecordFaults, UnterminatedTextStopsAtTheEndOfItsField) {
    std::vector<std::uint8_t> bytes(EnemyModelBLL::kTableSize, 0);
    std::memset(bytes.data() + 4, 'A', 32);         // Name with no NUL...
    // Nine bytes: the eight characters and their NUL. Name covers bytes 4 to 35, so a reader
    // looking only for a NUL would run on into this path.
    std::memcpy(bytes.data() + 36, "head.png", 9);  // ...right before HeadPath
    std::memset(bytes.data() + 336, 'D', 128);      // Desc, the record's last field
    // Desc ends at 336 + 128 = 464, exactly the record size, so reading past it would pick up
    // these letters.
    std::memset(bytes.data() + 464, 'N', 4);        // record 1 starts with BossID
    const std::string path = dir_ + "/enemy.qzm";
    writeFile(path, bytes);

    EnemyModelBLL table;
    ASSERT_TRUE(table.loadResData(path));
    EXPECT_EQ(QZRecordText(table.getModel(0)->Name), std::string(32, 'A'));
    EXPECT_EQ(QZRecordText(table.getModel(0)->HeadPath), "head.png");
    EXPECT_EQ(QZRecordText(table.getModel(0)->Desc), std::string(128, 'D'));

    table.printData();
    EXPECT_TRUE(logged("Name[" + std::string(32, 'A') + "]"));
    EXPECT_TRUE(logged("Desc[" + std::string(128, 'D') + "]"));
}

TEST_F(RecordFaults, TextSetterCutsAtACharacterBoundary) {
    // Left uninitialised on purpose of the check below: field[7] can be relied on to be zero only
    // if the setter clears the tail after "abc".
    char field[8];
    EXPECT_TRUE(QZSetRecordText(field, "abc"));
    EXPECT_EQ(QZRecordText(field), "abc");
    EXPECT_EQ(field[7], '\0');
    // The text is 2 + 3 + 3 = 8 bytes, but only 7 fit beside the NUL. Cutting at 7 would split the
    // second character, so the setter goes back to 5 bytes and returns false to report the loss.
    EXPECT_FALSE(QZSetRecordText(field, "ab\xE9\xAD\x94\xE7\x8E\x8B"));  // "ab" + two CJK
    EXPECT_EQ(QZRecordText(field), "ab\xE9\xAD\x94");
}

// The write is cut off after its first kilobyte by the file-size limit, as a full disk
// would: the save reports failure and the previous file is still whole.
TEST_F(RecordFaults, SaveFailingHalfWayLeavesTheOldFile) {
    EnemyBLL* bll = EnemyBLL::create();
    const std::string sandbox = EnemyModelBLL::sandboxPath();
    const std::vector<std::uint8_t> before = bytesOf(sandbox);
    ASSERT_EQ(before.size(), 5104u);

    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process; when it is ignored, the write fails with an error that
    // the save can report.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, because an unprivileged process could not raise the hard
    // limit again.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // Makes the new bytes differ from the old ones, so a file that was replaced after all would be
    // noticed.
    bll->modelBLL().getModel(3)->IsUnLock = 1;
    const bool saved = bll->saveData();
    // Restored before the checks, because the limit holds for the whole process and would also hit
    // the test's own output files.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(bytesOf(sandbox), before);
    EXPECT_FALSE(std::filesystem::exists(sandbox + ".tmp"));
}

TEST_F(RecordFaults, IndicesOutsideTheTableWriteNothingAndAssert) {
    RoleBLL* roles = RoleBLL::create();
    EnemyBLL* enemies = EnemyBLL::create();
    ToolsBLL* tools = ToolsBLL::getInstance();
    // Read after the stores exist, since creating them is what seeds these files.
    const auto roleFile = bytesOf(RoleModelBLL::sandboxPath());
    const auto enemyFile = bytesOf(EnemyModelBLL::sandboxPath());
    const auto toolsFile = bytesOf(ToolsModelBLL::sandboxPath());

    struct Call {
        const char* what;
        std::function<void()> run;
    };
    // The enemy table has indices 0 to 10. Index 11 asserts in getModel but is left out for
    // setUnLockEnemy, which accepts it quietly, as checked after the loop; 12 is the first index
    // above the table that asserts there.
    const Call calls[] = {
        {"setUnLockEnemy(12)", [&] { enemies->setUnLockEnemy(12); }},
        {"setUnLockEnemy(-1)", [&] { enemies->setUnLockEnemy(-1); }},
        {"setBuyRole(15)", [&] { roles->setBuyRole(15); }},
        {"setBuyRole(-1)", [&] { roles->setBuyRole(-1); }},
        {"setUpTools(5)", [&] { tools->setUpTools(5); }},
        {"getToolsPrice(-1)", [&] { EXPECT_EQ(tools->getToolsPrice(-1), 0); }},
        {"getModel(11)", [&] { EXPECT_EQ(enemies->modelBLL().getModel(11), nullptr); }},
    };
    for (const Call& c : calls) {
        SCOPED_TRACE(c.what);
        const int before = engine::assertionCount();
        c.run();
        // The counter keeps running across calls, so the difference is checked: exactly one
        // assertion, not one in the store and another in the table below it.
        EXPECT_EQ(engine::assertionCount(), before + 1);
    }
    // The battle asks to unlock "the next boss" after the eleventh of every cycle: one past
    // the table, routine, so quiet — and it writes nothing either.
    const int before = engine::assertionCount();
    enemies->setUnLockEnemy(11);
    EXPECT_EQ(engine::assertionCount(), before);
    EXPECT_EQ(bytesOf(RoleModelBLL::sandboxPath()), roleFile);
    EXPECT_EQ(bytesOf(EnemyModelBLL::sandboxPath()), enemyFile);
    EXPECT_EQ(bytesOf(ToolsModelBLL::sandboxPath()), toolsFile);
}

}  // namespace
