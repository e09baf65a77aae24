#include "engine/platform/Settings.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace engine {

namespace {
bool validKey(const std::string& key) {
    if (key.empty()) return false;
    for (char c : key)
        if (c == '=' || c == '\n' || c == '\r') return false;
    return true;
}
}  // namespace

Settings& Settings::shared() {
    static Settings s;
    return s;
}

std::string Settings::filePath() const {
    return Files::shared().writablePath() + "settings.txt";
}

void Settings::reload() {
    loaded_ = false;
    locked_ = false;
    values_.clear();
}

void Settings::ensureLoaded() {
    if (loaded_) return;
    loaded_ = true;
    values_.clear();
    Files& files = Files::shared();
    std::string path = filePath();
    Files::ReadStatus status;
    std::string text = files.readText(path, Files::kMaxRecordBytes, &status);
    // A file that is there but cannot be opened still holds the player's choices: keep it
    // rather than replace it with defaults at the next flush. (Files has said why.)
    locked_ = status == Files::ReadStatus::Unreadable || status == Files::ReadStatus::NotRegular;
    std::map<std::string, int> parsed;
    size_t pos = 0;
    bool corrupt = false;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0) {
            corrupt = true;
            break;
        }
        std::string value = line.substr(eq + 1);
        char* stop = nullptr;
        errno = 0;
        long v = std::strtol(value.c_str(), &stop, 10);
        if (value.empty() || *stop != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) {
            corrupt = true;
            break;
        }
        parsed[line.substr(0, eq)] = static_cast<int>(v);
    }
    // A damaged file (unparsable, or past the cap) may still be the player's to recover:
    // it is kept aside, as damaged saves are, before defaults can be saved over it.
    if (corrupt || status == Files::ReadStatus::TooLarge) {
        const std::string aside = files.keepAside(path);
        if (!aside.empty())
            log("Settings: %s is damaged; kept as %s, starting with empty settings", path.c_str(),
                aside.c_str());
        else
            log("Settings: %s is damaged and cannot be moved aside; starting with empty "
                "settings, not saved over it",
                path.c_str());
        locked_ = aside.empty();
        return;
    }
    values_ = std::move(parsed);
}

int Settings::getInt(const std::string& key, int fallback) {
    ensureLoaded();
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

void Settings::setInt(const std::string& key, int value) {
    ensureLoaded();
    if (!validKey(key)) {
        log("Settings: refusing invalid key");
        return;
    }
    values_[key] = value;
}

bool Settings::flush() {
    ensureLoaded();
    if (locked_) {
        log("Settings: %s could not be opened at start; not saved over it", filePath().c_str());
        return false;
    }
    std::string text;
    for (const auto& kv : values_) text += kv.first + "=" + std::to_string(kv.second) + "\n";
    Files& files = Files::shared();
    std::string dir = files.writablePath();
    files.createDirectory(dir);
    // Files logs the reason when the write fails.
    return files.writeAtomically(filePath(), text.data(), text.size());
}

}  // namespace engine
