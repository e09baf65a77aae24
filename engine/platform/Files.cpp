/*
 * Finds, reads and saves files through POSIX calls. Reads look a relative name up in the search
 * paths, while the writing functions take their path as given. A read is capped in size and
 * reports its outcome as a ReadStatus; an atomic save fills a temporary beside the target and then
 * renames it into place. The search paths and data folder settings are kept in the object and
 * steer the calls that come after them.
 */
#include "engine/platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Lets callers append a name directly. An empty string stays empty, because a lone slash would
// turn it into the root directory.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}
}  // namespace

Files& Files::shared() {
    static Files f;
    return f;
}

void Files::addSearchPath(const std::string& dir) {
    searchPaths_.push_back(withSlash(dir));
}

void Files::clearSearchPaths() {
    searchPaths_.clear();
}

std::string Files::fullPath(const std::string& name) const {
    if (name.empty()) return name;
    if (name[0] == '/') return name;
    // The first directory with a regular file of that name wins, so a path added earlier shadows
    // later ones.
    for (const std::string& dir : searchPaths_) {
        std::string candidate = dir + name;
        if (fileExists(candidate)) return candidate;
    }
    if (fileExists(name)) return name;
    // A failed lookup is not reported here: the name comes back as given, and readBytes() finds
    // out when it opens it.
    return name;
}

// The first setting present wins: the explicit path, the override variable, XDG_DATA_HOME, HOME,
// then the current directory. An empty variable counts as unset. With the folder "game" and
// HOME=/home/u the result is /home/u/.local/share/game/. The directory is not created here.
std::string Files::writablePath() const {
    if (!writable_.empty()) return writable_;
    if (!appOverrideVariable_.empty())
        if (const char* env = std::getenv(appOverrideVariable_.c_str()); env && *env)
            return withSlash(env);
    if (appFolder_.empty()) return "./";
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return withSlash(xdg) + withSlash(appFolder_);
    if (const char* home = std::getenv("HOME"); home && *home)
        return withSlash(home) + ".local/share/" + withSlash(appFolder_);
    return "./";
}

void Files::setAppDataLocation(const std::string& folder, const std::string& overrideVariable) {
    appFolder_ = folder;
    appOverrideVariable_ = overrideVariable;
}

void Files::setWritablePath(const std::string& dir) {
    writable_ = withSlash(dir);
}

// stat follows links, so a link to a regular file counts, while a directory or a dangling link
// does not.
bool Files::fileExists(const std::string& path) const {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Files::isDirectory(const std::string& path) const {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Files::createDirectory(const std::string& path) const {
    if (path.empty()) return false;
    if (isDirectory(path)) return true;
    std::string partial;
    size_t pos = 0;
    // Creates one level per pass: for a/b/c it makes a, then a/b, then a/b/c. Searching from pos +
    // 1 steps over the leading slash of an absolute path.
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (partial.empty() || isDirectory(partial)) continue;
        // EEXIST is tolerated because another process may create the directory after the check
        // above. If a plain file holds the name instead, the final isDirectory() reports failure.
        if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) {
            log(LogLevel::Error, "Files: cannot create directory %s", partial.c_str());
            return false;
        }
    }
    return isDirectory(path);
}

std::vector<std::uint8_t> Files::readBytes(const std::string& name, std::size_t maxBytes,
                                           ReadStatus* status) const {
    ReadStatus dummy;
    ReadStatus& st = status ? *status : dummy;
    st = ReadStatus::Ok;
    const std::string path = fullPath(name);
    if (path.empty()) {
        st = ReadStatus::Missing;
        return {};
    }
    // Non-blocking, so opening a FIFO with no writer returns at once instead of waiting;
    // the type is then checked on the descriptor itself, not on a name that could change.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        // ENOTDIR means that a parent in the path is a file, so the name cannot exist. Missing
        // files are not logged, unlike the other failures.
        if (err == ENOENT || err == ENOTDIR) {
            st = ReadStatus::Missing;
        } else {
            st = ReadStatus::Unreadable;
            log("Files: cannot open %s: %s", path.c_str(), std::strerror(err));
        }
        return {};
    }
    struct stat info;
    std::vector<std::uint8_t> bytes;
    if (::fstat(fd, &info) != 0) {
        st = ReadStatus::Unreadable;
        log("Files: cannot inspect %s: %s", path.c_str(), std::strerror(errno));
    } else if (!S_ISREG(info.st_mode)) {
        st = ReadStatus::NotRegular;
        log("Files: %s is not a regular file; not read", path.c_str());
    } else if (info.st_size < 0 || std::uint64_t(info.st_size) > maxBytes) {
        st = ReadStatus::TooLarge;
        log("Files: %s holds %lld bytes, more than the %zu allowed for it; not read", path.c_str(),
            static_cast<long long>(info.st_size), maxBytes);
    } else {
        // The size is only a hint (the file may change under us): read to the end, but never
        // past the cap.
        bytes.resize(static_cast<std::size_t>(info.st_size));
        std::size_t used = 0;
        for (;;) {
            // A full buffer at least doubles, up to one byte beyond the cap; that extra byte
            // reveals a file that is too long. With a cap of 10000 and a 6000-byte file, the
            // buffer grows to 10001 and the next read returns 0 at the end of the file.
            if (used == bytes.size()) {
                if (bytes.size() > maxBytes) break;
                bytes.resize(std::min(maxBytes + 1, std::max<std::size_t>(bytes.size() * 2, 4096)));
            }
            const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
            // A signal interrupted the call before any data arrived, so the read is simply
            // repeated.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                st = ReadStatus::Unreadable;
                log("Files: cannot read %s: %s", path.c_str(), std::strerror(errno));
                break;
            }
            if (n == 0) break;
            used += static_cast<std::size_t>(n);
        }
        if (st == ReadStatus::Ok && used > maxBytes) {
            st = ReadStatus::TooLarge;
            log("Files: %s grew past the %zu bytes allowed for it; not read", path.c_str(),
                maxBytes);
        }
        bytes.resize(used);
    }
    ::close(fd);
    // A failure part-way drops what was read, so the caller gets a whole file or nothing. An empty
    // result with Ok is an empty file.
    if (st != ReadStatus::Ok) return {};
    return bytes;
}

std::string Files::readText(const std::string& name, std::size_t maxBytes,
                            ReadStatus* status) const {
    std::vector<std::uint8_t> bytes = readBytes(name, maxBytes, status);
    return std::string(bytes.begin(), bytes.end());
}

bool Files::writeAtomically(const std::string& path, const void* data, std::size_t size) const {
    // Skipping fwrite for an empty save lets data be null when size is 0.
    return writeAtomically(
        path, [&](std::FILE* f) { return size == 0 || std::fwrite(data, 1, size, f) == size; });
}

namespace {
// Exclusive and never through a link: a link planted at the temporary's name must not make
// the save write wherever it points.
int createTemporary(const std::string& tmp) {
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(tmp.c_str(), flags, 0644);
    if (fd < 0 && errno == EEXIST) {
        // A killed save's leftover, or something planted: unlink removes a link itself, never
        // its target (and fails on a directory, which then fails the save).
        if (::unlink(tmp.c_str()) == 0) fd = ::open(tmp.c_str(), flags, 0644);
    }
    return fd;
}
}  // namespace

bool Files::writeAtomically(const std::string& path,
                            const std::function<bool(std::FILE*)>& write) const {
    // It sits beside the target because rename() cannot move a file between file systems.
    const std::string tmp = path + ".tmp";
    const int fd = createTemporary(tmp);
    std::FILE* f = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!f) {
        // Saved first, since close and unlink may overwrite errno.
        const int err = errno;
        if (fd >= 0) {
            ::close(fd);
            ::unlink(tmp.c_str());
        }
        log(LogLevel::Error, "Files: cannot write %s: %s", tmp.c_str(), std::strerror(err));
        return false;
    }
    // Cleared so that a code found after a failed callback is not left over from an earlier call.
    errno = 0;
    bool ok = write(f);
    int err = ok ? 0 : errno;
    // With ok as the last operand, each step runs even after a failure, so the stream is still
    // closed. The flush must come before fsync, which sees only what has left the stdio buffer.
    ok = (std::fflush(f) == 0) && ok;
    ok = (::fsync(::fileno(f)) == 0) && ok;
    if (!ok && err == 0) err = errno;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
        // A callback may fail without setting errno; EIO then keeps the message from reporting
        // success.
        if (err == 0) err = errno ? errno : EIO;
        ::unlink(tmp.c_str());
        log(LogLevel::Error, "Files: cannot write %s: %s", path.c_str(), std::strerror(err));
        return false;
    }
    // Until here the old file is untouched, and the rename swaps in the finished one in a single
    // step.
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        err = errno;
        ::unlink(tmp.c_str());
        log(LogLevel::Error, "Files: cannot replace %s: %s", path.c_str(), std::strerror(err));
        return false;
    }
    // The rename itself lives in the directory: flush that too, so a power cut right after
    // a save cannot bring the old file back. Best effort; not every file system allows it.
    const std::size_t slash = path.find_last_of('/');
    // "saves/a.dat" gives "saves/", and a bare file name gives the current directory.
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

// The caller owns the returned stream and must close it. On failure the result is null and errno
// holds the reason.
std::FILE* Files::openOutput(const std::string& path, bool append) const {
    // O_NONBLOCK makes opening a FIFO without a reader fail at once instead of waiting; it is
    // cleared after the type check so that writes behave normally.
    const int flags =
        O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | (append ? O_APPEND : 0);
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) return nullptr;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return nullptr;
    }
    // Truncated only once it is known to be a regular file of our own opening.
    if (!append && ::ftruncate(fd, 0) != 0) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, append ? "ab" : "wb");
    if (!f) ::close(fd);
    return f;
}

// Renames the file to the first free name: x.damaged, then x.damaged.2, x.damaged.3 and so on.
// lstat makes even a dangling link count as taken. Returns an empty string if the rename fails.
std::string Files::keepAside(const std::string& path) const {
    const std::string base = path + ".damaged";
    std::string aside = base;
    struct stat st;
    for (int n = 2; ::lstat(aside.c_str(), &st) == 0 && n < 1000000; ++n)
        aside = base + "." + std::to_string(n);
    if (std::rename(path.c_str(), aside.c_str()) != 0) return std::string();
    return aside;
}

namespace {
// `name` with "." and "x/.." folded away; false when a ".." climbs above the start.
bool foldDots(const std::string& name, std::string& out) {
    // Works on the text alone: "a/./b/../c" becomes "/a/c", and "a/../../b" fails at the second
    // "..". The result starts with a slash, or is empty when no part remains.
    std::vector<std::string> parts;
    std::size_t pos = 0;
    while (pos <= name.size()) {
        std::size_t end = name.find('/', pos);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (parts.empty()) return false;
            parts.pop_back();
        } else {
            parts.push_back(part);
        }
    }
    out.clear();
    for (const std::string& p : parts) out += "/" + p;
    return true;
}
}  // namespace

bool Files::isInsideAssetRoot(const std::string& name) const {
    // C file calls stop at a NUL, so a name containing one would be opened as something other than
    // what is checked here.
    if (name.empty() || name.find('\0') != std::string::npos) return false;
    std::string folded;
    if (!foldDots(name, folded)) return false;
    // A relative name that passed the folding stays below whichever directory it is joined to.
    if (name[0] != '/') return true;
    for (const std::string& dir : searchPaths_) {
        std::string root;
        if (dir.empty() || dir[0] != '/' || !foldDots(dir, root)) continue;
        // The slash test keeps /data/assets2/x out of the root /data/assets, and the length test
        // rejects the root itself.
        if (folded.size() > root.size() + 1 && folded.compare(0, root.size(), root) == 0 &&
            folded[root.size()] == '/')
            return true;
    }
    return false;
}

}  // namespace engine
