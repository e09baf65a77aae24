/*
 * Makes a purchase that spans several record files recoverable after a kill. commit() checks the
 * changes, encodes their old and new bytes into one journal file and writes that first, then
 * replaces the record files and deletes the journal. recover() parses the journal with decode(),
 * compares each record file with both versions and rewrites those still holding old bytes. The
 * journal on disk is the state the two share, and the order journal, files, removal is what lets
 * an interrupted run be completed.
 */
#include "PurchaseJournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "DiamondModel.h"
#include "EnemyModel.h"
#include "GoldModel.h"
#include "PlayerModel.h"
#include "QZModelTable.h"
#include "QZTools.h"
#include "RoleModel.h"
#include "ToolsModel.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace {

constexpr char kMagic[4] = {'D', 'S', 'P', 'J'};
constexpr std::uint32_t kVersion = 1;
// Two copies of the largest table and a little more: anything longer is not a journal.
constexpr std::size_t kMaxJournalBytes = 4 * engine::Files::kMaxRecordBytes;

// The function-local static is built on first use and returned by reference, so setStepHook() can
// assign to it and step() can call it.
std::function<void(int)>& stepHook() {
    static std::function<void(int)> hook;
    return hook;
}

// An empty std::function would throw when called, so the hook is tested first.
void step(int n) {
    if (stepHook()) stepHook()(n);
}

// The size of the record file `name`, or 0 when the game has no such file: a journal can
// only ever name the game's own record files, never a path.
std::size_t tableSizeOf(const std::string& name) {
    if (name == PlayerModel::kFileName) return QZModelTable<PlayerModel>::kTableSize;
    if (name == RoleModel::kFileName) return QZModelTable<RoleModel>::kTableSize;
    if (name == ToolsModel::kFileName) return QZModelTable<ToolsModel>::kTableSize;
    if (name == GoldModel::kFileName) return QZModelTable<GoldModel>::kTableSize;
    if (name == DiamondModel::kFileName) return QZModelTable<DiamondModel>::kTableSize;
    if (name == EnemyModel::kFileName) return QZModelTable<EnemyModel>::kTableSize;
    return 0;
}

// kSandboxVersion is the same in every QZModelTable instantiation, so PlayerModel stands in for
// all six tables.
std::string recordPath(const std::string& name) {
    return QZTools::getLocalVersionPath(QZModelTable<PlayerModel>::kSandboxVersion, name);
}

// FNV-1a, 32 bits: a journal cut short or damaged on disk fails it.
std::uint32_t checksum(const std::uint8_t* p, std::size_t n) {
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
    return h;
}

// Lowest byte first, as Reader::get32() expects: 258 becomes 2, 1, 0, 0.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void putBytes(std::vector<std::uint8_t>& out, const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    out.insert(out.end(), b, b + n);
}

// Layout: magic, version, count, then per change the name length, name, table size, old bytes and
// new bytes, and last the checksum. One size field serves both copies, so they must be equally
// long, which commit() checks. A single change to "11PlayerModel" with a 100-byte table takes 12 +
// 4 + 13 + 4 + 200 + 4 = 237 bytes.
std::vector<std::uint8_t> encode(const std::vector<PurchaseJournal::Change>& changes) {
    std::vector<std::uint8_t> out;
    putBytes(out, kMagic, sizeof kMagic);
    put32(out, kVersion);
    put32(out, static_cast<std::uint32_t>(changes.size()));
    for (const auto& c : changes) {
        put32(out, static_cast<std::uint32_t>(c.fileName.size()));
        putBytes(out, c.fileName.data(), c.fileName.size());
        put32(out, static_cast<std::uint32_t>(c.after.size()));
        putBytes(out, c.before.data(), c.before.size());
        putBytes(out, c.after.data(), c.after.size());
    }
    // The checksum is computed before put32() appends it, so it covers everything but itself.
    put32(out, checksum(out.data(), out.size()));
    return out;
}

// A cursor over the bytes before `end`. It keeps at_ <= end_, so end_ - at_ cannot wrap, and a
// failed read does not move it. The vector is held by reference and must outlive the reader.
class Reader {
public:
    Reader(const std::vector<std::uint8_t>& b, std::size_t end) : b_(b), end_(end) {}
    bool get32(std::uint32_t& v) {
        if (end_ - at_ < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= std::uint32_t(b_[at_ + i]) << (8 * i);
        at_ += 4;
        return true;
    }
    bool getBytes(std::size_t n, std::vector<std::uint8_t>& out) {
        // Comparing with what remains avoids the overflow at_ + n could have, and rejects a huge
        // size from the file before anything is allocated.
        if (end_ - at_ < n) return false;
        out.assign(b_.begin() + long(at_), b_.begin() + long(at_ + n));
        at_ += n;
        return true;
    }
    bool atEnd() const { return at_ == end_; }

private:
    const std::vector<std::uint8_t>& b_;
    std::size_t end_;
    std::size_t at_ = 0;
};

// The changes a journal holds; false (with `why`) when it is not a whole, valid journal.
bool decode(const std::vector<std::uint8_t>& bytes, std::vector<PurchaseJournal::Change>& out,
            const char*& why) {
    why = "damaged";
    // The smallest journal is 16 bytes: magic, version, count and checksum. Checking this first
    // keeps the memcmp and the subtraction below in bounds.
    if (bytes.size() < sizeof kMagic + 12 || std::memcmp(bytes.data(), kMagic, 4) != 0)
        return false;
    const std::size_t body = bytes.size() - 4;
    std::uint32_t stored = 0;
    Reader tail(bytes, bytes.size());
    std::vector<std::uint8_t> skip;
    tail.getBytes(body, skip);
    tail.get32(stored);
    if (stored != checksum(bytes.data(), body)) return false;
    // This reader ends at the checksum, so no field can run into it.
    Reader r(bytes, body);
    r.getBytes(4, skip);
    std::uint32_t version = 0, count = 0;
    // Six is the number of record files tableSizeOf() knows.
    if (!r.get32(version) || version != kVersion || !r.get32(count) || count > 6) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        PurchaseJournal::Change c;
        std::uint32_t nameSize = 0, size = 0;
        std::vector<std::uint8_t> name;
        if (!r.get32(nameSize) || nameSize > 64 || !r.getBytes(nameSize, name)) return false;
        c.fileName.assign(name.begin(), name.end());
        if (!r.get32(size) || !r.getBytes(size, c.before) || !r.getBytes(size, c.after))
            return false;
        // The test for 0 is needed as well: an unknown name with a stored size of 0 would
        // otherwise match.
        if (tableSizeOf(c.fileName) == 0 || tableSizeOf(c.fileName) != size) {
            why = "naming a file that is not a record file of this size";
            return false;
        }
        out.push_back(std::move(c));
    }
    // Bytes left over after the last change make the journal invalid.
    return r.atEnd();
}

bool removeJournal() {
    const std::string journal = PurchaseJournal::path();
    // A journal that is already gone counts as removed.
    if (std::remove(journal.c_str()) != 0 && errno != ENOENT) {
        engine::log("Purchase: cannot remove %s: %s", journal.c_str(), std::strerror(errno));
        return false;
    }
    // The removal lives in the directory: without this a power cut could bring the journal
    // back and replay an old purchase over later saves (recover() would then refuse it,
    // as its files have moved on, but only a flushed removal is sure).
    const std::string dir = journal.substr(0, journal.rfind('/'));
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return true;
}

bool writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    return engine::Files::shared().writeAtomically(recordPath(name), bytes.data(), bytes.size());
}

}  // namespace

std::string PurchaseJournal::path() {
    // The name passed here is dropped; only the directory part of the result is kept.
    const std::string any = recordPath("journal");  // creates the directory when missing
    return any.substr(0, any.rfind('/') + 1) + "purchase.journal";
}

void PurchaseJournal::setStepHook(std::function<void(int)> hook) {
    stepHook() = std::move(hook);
}

bool PurchaseJournal::commit(const std::vector<Change>& changes) {
    // Everything is checked before the first write, so a refused call leaves the disk untouched.
    // `before` has to match what the file holds now, since recover() compares against it.
    for (const Change& c : changes) {
        if (tableSizeOf(c.fileName) == 0 || c.before.size() != tableSizeOf(c.fileName) ||
            c.after.size() != c.before.size()) {
            engine::log("Purchase: %s is not a whole record table; nothing saved",
                        c.fileName.c_str());
            return false;
        }
    }
    const std::vector<std::uint8_t> journal = encode(changes);
    // This must succeed before any record file changes; from here on a kill leaves enough on disk
    // to finish.
    if (!engine::Files::shared().writeAtomically(path(), journal.data(), journal.size())) {
        engine::log("Purchase: the journal could not be written; nothing saved");
        return false;
    }
    // With two changes the steps are 1 for the journal, 2 and 3 for the files, and 4 for the
    // removal.
    int n = 1;
    step(n++);
    for (std::size_t i = 0; i < changes.size(); ++i) {
        if (writeFile(changes[i].fileName, changes[i].after)) {
            step(n++);
            continue;
        }
        // Back to the old bytes before the journal goes, so no later start-up replays a
        // purchase the player was told did not happen.
        bool restored = true;
        // Only files before i were replaced; the atomic write that failed left file i as it was.
        // writeFile() stands before the && so that one failure does not skip the remaining files.
        for (std::size_t j = 0; j < i; ++j)
            restored = writeFile(changes[j].fileName, changes[j].before) && restored;
        if (restored) {
            removeJournal();
            engine::log("Purchase: %s could not be saved; nothing bought",
                        changes[i].fileName.c_str());
        } else {
            // The journal stays: the next start-up finishes the purchase in every file.
            engine::log(
                "Purchase: %s could not be saved nor the others put back; the next "
                "start finishes it",
                changes[i].fileName.c_str());
        }
        return false;
    }
    removeJournal();
    step(n);
    return true;
}

// Works in two passes: the first only reads and decides, the second writes. A file that has moved
// on is therefore found before any other is changed.
bool PurchaseJournal::recover() {
    const std::string journal = path();
    engine::Files::ReadStatus status;
    const std::vector<std::uint8_t> bytes =
        engine::Files::shared().readBytes(journal, kMaxJournalBytes, &status);
    if (status == engine::Files::ReadStatus::Missing) return false;
    std::vector<Change> changes;
    const char* why = "";
    if (!decode(bytes, changes, why)) {
        engine::log("Purchase: %s is %s; discarded, no file changed", journal.c_str(), why);
        removeJournal();
        return false;
    }
    std::vector<bool> pending(changes.size());
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const std::vector<std::uint8_t> now = engine::Files::shared().readBytes(
            recordPath(changes[i].fileName), engine::Files::kMaxRecordBytes);
        // Only the table's length is compared, as loading ignores extra bytes in a longer file. A
        // shorter file gives a shorter vector, which equals neither version, so the journal is
        // discarded.
        const std::vector<std::uint8_t> head(
            now.begin(), now.begin() + long(std::min(now.size(), changes[i].after.size())));
        // Already replaced before the kill. If it came after the first of two files, the first is
        // skipped here and the second becomes pending.
        if (head == changes[i].after) continue;
        if (head != changes[i].before) {
            engine::log("Purchase: %s names %s, saved again since; discarded, no file changed",
                        journal.c_str(), changes[i].fileName.c_str());
            removeJournal();
            return false;
        }
        pending[i] = true;
    }
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // On failure the journal stays, and files written so far will match their new bytes on the
        // next attempt, so repeating is harmless.
        if (pending[i] && !writeFile(changes[i].fileName, changes[i].after)) {
            engine::log(
                "Purchase: cannot finish the interrupted purchase in %s; kept for the "
                "next start",
                changes[i].fileName.c_str());
            return false;
        }
    }
    removeJournal();
    engine::log("Purchase: an interrupted purchase was finished from %s", journal.c_str());
    return true;
}
