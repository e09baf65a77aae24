#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "QZTools.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"

#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "Record files hold little-endian integers and are copied to memory as they are."
#endif

// The record table of one record file: `Model::kCount` fixed-size records laid end to end,
// byte for byte the file's content (no header, no count). Records are plain structs whose
// fields all sit on 4-byte boundaries, so the struct layout is the file layout; each model
// header checks that with static_asserts.
//
// Pointers from getModel() stay valid for the owner's life.
template <typename Model>
class QZModelTable {
    static_assert(std::is_trivially_copyable<Model>::value && std::is_standard_layout<Model>::value,
                  "records are copied as raw bytes");

public:
    static constexpr int kCount = Model::kCount;
    static constexpr std::size_t kRecordSize = sizeof(Model);
    static constexpr std::size_t kTableSize = sizeof(Model) * Model::kCount;
    static constexpr const char* kSandboxVersion = "1.00";

    QZModelTable() : table_(new Model[Model::kCount]()) {}
    QZModelTable(const QZModelTable&) = delete;
    QZModelTable& operator=(const QZModelTable&) = delete;
    virtual ~QZModelTable() = default;

    int getModelSize() const { return kCount; }

    // Null (with an assertion) outside the table.
    Model* getModel(int index) {
        if (index < 0 || index >= kCount) {
            ENGINE_ASSERT(false, "record index out of range");
            return nullptr;
        }
        return &table_[index];
    }
    const Model* getModel(int index) const {
        return const_cast<QZModelTable*>(this)->getModel(index);
    }
    Model* data() { return table_.get(); }
    const Model* data() const { return table_.get(); }

    // True when the table holds data read from a file. A table that could not be filled
    // from anywhere is never written out, so it cannot replace a good save with zeros.
    bool isLoaded() const { return loaded_; }

    // Copies the first kTableSize bytes of the file over the table. A missing, empty or
    // short file is a failed load that leaves the table as it was; the extra bytes of a
    // longer file are ignored (a file past the record cap is not read at all).
    bool loadResData(const std::string& path) {
        engine::Files::ReadStatus status;
        return loadResData(path, status);
    }
    bool loadResData(const std::string& path, engine::Files::ReadStatus& status) {
        std::vector<std::uint8_t> bytes =
            engine::Files::shared().readBytes(path, engine::Files::kMaxRecordBytes, &status);
        if (bytes.empty()) return false;
        if (bytes.size() < kTableSize) {
            engine::log("Records: %s holds %zu bytes, %zu expected; not used", path.c_str(),
                        bytes.size(), kTableSize);
            return false;
        }
        std::memcpy(static_cast<void*>(table_.get()), bytes.data(), kTableSize);
        loaded_ = true;
        return true;
    }

    // Writes exactly the table. The file is replaced atomically: a failed write leaves the
    // previous file as it was (and says so in the log).
    bool saveSandboxData(const std::string& path) const {
        return engine::Files::shared().writeAtomically(path, table_.get(), kTableSize);
    }

    static std::string sandboxPath() {
        return QZTools::getLocalVersionPath(kSandboxVersion, Model::kFileName);
    }
    static std::string seedName() { return std::string("data/") + Model::kFileName + ".qzm"; }

    // The player's copy when it is readable, otherwise the shipped seed, which then becomes
    // the player's copy. With neither, the table stays zero-filled, nothing is written and
    // the game carries on.
    //
    // A copy that exists but cannot be opened (no permission, an I/O error, not a regular
    // file) still holds the player's progress: it stays where it is, the seed is shown for
    // this run and nothing is saved over it. A copy that was read but is damaged (short,
    // empty, past the cap) is kept aside under a name no earlier damage uses.
    bool loadWithSeed() {
        const std::string sandbox = sandboxPath();
        engine::Files::ReadStatus status;
        locked_ = false;
        if (loadResData(sandbox, status)) {
            clampLoaded(sandbox);
            return true;
        }
        using RS = engine::Files::ReadStatus;
        const bool locked = status == RS::Unreadable || status == RS::NotRegular;
        engine::Files& files = engine::Files::shared();
        const std::string seed = files.fullPath(seedName());
        if (!loadResData(seed)) {
            std::memset(static_cast<void*>(table_.get()), 0, kTableSize);
            loaded_ = false;
            engine::log("Records: neither %s nor %s could be read; %s starts empty",
                        sandbox.c_str(), seedName().c_str(), Model::kFileName);
            return false;
        }
        clampLoaded(seed);
        if (locked) {
            locked_ = true;
            engine::log(
                "Records: %s cannot be opened; it is left untouched and %s is not saved "
                "this run",
                sandbox.c_str(), Model::kFileName);
            return true;
        }
        if (status != RS::Missing) keepDamagedCopy(sandbox);
        saveSandboxData(sandbox);
        return true;
    }

    bool saveData() const { return canSave() && saveSandboxData(sandboxPath()); }

    // The table as saveData() would write it.
    std::vector<std::uint8_t> bytes() const {
        const auto* b = reinterpret_cast<const std::uint8_t*>(table_.get());
        return std::vector<std::uint8_t>(b, b + kTableSize);
    }
    // Whether saveData() would write at all (not when never loaded or locked at start);
    // says why in the log when not.
    bool canSave() const {
        if (!loaded_) engine::log("Records: %s was never loaded; not saved", Model::kFileName);
        if (loaded_ && locked_)
            engine::log("Records: %s could not be opened at start; not saved over it",
                        Model::kFileName);
        return loaded_ && !locked_;
    }

    // True when the player's copy exists but could not be opened, so saves are refused.
    bool isSandboxLocked() const { return locked_; }

protected:
    // Called when loadWithSeed has filled the table: an owner brings the values a save can
    // carry back into their sane ranges (one log line per file). Raw loads stay byte exact.
    virtual void clampLoaded(const std::string& /*path*/) {}

private:
    static void keepDamagedCopy(const std::string& sandbox) {
        const std::string aside = engine::Files::shared().keepAside(sandbox);
        if (!aside.empty()) {
            engine::log("Records: damaged save kept as %s", aside.c_str());
        } else if (errno != ENOENT) {
            engine::log("Records: cannot keep damaged %s aside: %s", sandbox.c_str(),
                        std::strerror(errno));
        }
    }

    std::unique_ptr<Model[]> table_;
    bool loaded_ = false;
    bool locked_ = false;
};
