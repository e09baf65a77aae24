#include "engine/platform/Files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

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
    if (const char* env = std::getenv("DEMONSKY_DATA_DIR"); env && *env) return withSlash(env);
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return withSlash(xdg) + "demon-sky/";
    if (const char* home = std::getenv("HOME"); home && *home)
        return withSlash(home) + ".local/share/demon-sky/";
    return "./";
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
            log("Files: cannot create directory %s", partial.c_str());
            return false;
        }
    }
    return isDirectory(path);
}

std::vector<std::uint8_t> Files::readBytes(const std::string& name) const {
    std::string path = fullPath(name);
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>());
}

std::string Files::readText(const std::string& name) const {
    std::vector<std::uint8_t> bytes = readBytes(name);
    return std::string(bytes.begin(), bytes.end());
}

bool Files::writeAtomically(const std::string& path, const void* data, std::size_t size) const {
    std::string tmp = path + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    ok = (std::fflush(f) == 0) && ok;
    ok = (::fsync(::fileno(f)) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
