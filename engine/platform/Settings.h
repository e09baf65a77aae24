#pragma once

#include <map>
#include <string>

namespace engine {

// Integer key-value store persisted as "key=value" lines in <writable path>/settings.txt.
// Loaded lazily on first use; written only by flush().
class Settings {
public:
    static Settings& shared();

    int getInt(const std::string& key, int fallback = 0);
    void setInt(const std::string& key, int value);
    // Rewrites the file atomically. Returns false when the write failed, or when the file
    // existed but could not be opened at load (it is then left as it is).
    bool flush();

    // Forgets the in-memory copy so the next access re-reads the file (a "restart" in tests,
    // or after the writable path changed).
    void reload();
    std::string filePath() const;

private:
    Settings() = default;
    void ensureLoaded();
    bool loaded_ = false;
    bool locked_ = false;  // the file exists but could not be opened: never overwrite it
    std::map<std::string, int> values_;
};

}  // namespace engine
