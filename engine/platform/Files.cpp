#include "engine/platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

namespace {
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
    for (const std::string& dir : searchPaths_) {
        std::string candidate = dir + name;
        if (fileExists(candidate)) return candidate;
    }
    if (fileExists(name)) return name;
    return name;
}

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
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (partial.empty() || isDirectory(partial)) continue;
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
            if (used == bytes.size()) {
                if (bytes.size() > maxBytes) break;
                bytes.resize(std::min(maxBytes + 1, std::max<std::size_t>(bytes.size() * 2, 4096)));
            }
            const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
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
    if (st != ReadStatus::Ok) return {};
    return bytes;
}

std::string Files::readText(const std::string& name, std::size_t maxBytes,
                            ReadStatus* status) const {
    std::vector<std::uint8_t> bytes = readBytes(name, maxBytes, status);
    return std::string(bytes.begin(), bytes.end());
}

bool Files::writeAtomically(const std::string& path, const void* data, std::size_t size) const {
    const std::string tmp = path + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        log(LogLevel::Error, "Files: cannot write %s: %s", tmp.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    ok = (std::fflush(f) == 0) && ok;
    ok = (::fsync(::fileno(f)) == 0) && ok;
    int err = ok ? 0 : errno;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
        if (err == 0) err = errno;
        std::remove(tmp.c_str());
        log(LogLevel::Error, "Files: cannot write %s: %s", path.c_str(), std::strerror(err));
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        err = errno;
        std::remove(tmp.c_str());
        log(LogLevel::Error, "Files: cannot replace %s: %s", path.c_str(), std::strerror(err));
        return false;
    }
    // The rename itself lives in the directory: flush that too, so a power cut right after
    // a save cannot bring the old file back. Best effort; not every file system allows it.
    const std::size_t slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace engine
