#pragma once

// engine/platform uses core (its backends, platform/sdl and platform/web, sit on top).

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Asset lookup over search paths and the per-user writable directory.
class Files {
public:
    static Files& shared();

    // Appended at the end: earlier paths win.
    void addSearchPath(const std::string& dir);
    void clearSearchPaths();
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    // Absolute paths come back unchanged; a relative name is tried below every search path
    // in order and the first existing file wins. Unresolved names come back unchanged, so
    // the read that follows fails and reports the name.
    std::string fullPath(const std::string& name) const;

    // Ends with '/'. The path given to setWritablePath, else the app's data location: the
    // directory its override variable names, else $XDG_DATA_HOME/FOLDER/, else
    // ~/.local/share/FOLDER/; "./" when the app named none.
    std::string writablePath() const;
    void setWritablePath(const std::string& dir);
    // The app names its own data folder and the environment variable that overrides it
    // (empty for none) at start-up; the engine has no name of its own for them.
    void setAppDataLocation(const std::string& folder, const std::string& overrideVariable);

    bool fileExists(const std::string& path) const;
    bool isDirectory(const std::string& path) const;
    // Creates missing parents too.
    bool createDirectory(const std::string& path) const;

    // Size caps by kind of file. A file past its cap is broken or hostile, not big: reading
    // a gigabyte save would take seconds and the memory with it.
    static constexpr std::size_t kMaxRecordBytes = 64 * 1024;  // record tables, settings
    static constexpr std::size_t kMaxTextAssetBytes =
        16 * 1024 * 1024;                                            // layouts, armatures, fonts
    static constexpr std::size_t kMaxAssetBytes = 64 * 1024 * 1024;  // anything else

    enum class ReadStatus { Ok, Missing, NotRegular, TooLarge, Unreadable };

    // Whole file; `name` goes through fullPath. Only regular files are read (a directory,
    // FIFO or device is refused before it can block or stream for ever), up to `maxBytes`.
    // Every failure gives empty bytes; every failure but a missing file also gives one log
    // line naming the file and the reason, so callers log only Missing (or an empty Ok).
    std::vector<std::uint8_t> readBytes(const std::string& name,
                                        std::size_t maxBytes = kMaxAssetBytes,
                                        ReadStatus* status = nullptr) const;
    std::string readText(const std::string& name, std::size_t maxBytes = kMaxAssetBytes,
                         ReadStatus* status = nullptr) const;

    // Writes a temporary file beside `path` and renames it over the old one, so a failed
    // or interrupted write never leaves a truncated file. Returns false on any failure,
    // with one log line naming the file and the reason.
    bool writeAtomically(const std::string& path, const void* data, std::size_t size) const;

private:
    Files() = default;
    std::vector<std::string> searchPaths_;
    std::string writable_;
    std::string appFolder_;
    std::string appOverrideVariable_;
};

}  // namespace engine
