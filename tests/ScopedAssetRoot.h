#pragma once

#include <string>
#include <vector>

#include "engine/platform/Files.h"

// Makes `dir` a search path for as long as it lives, so the pictures, armatures and sounds a
// test names by an absolute path inside it count as the game's own assets (names outside
// every search path are refused).
class ScopedAssetRoot {
public:
    explicit ScopedAssetRoot(const std::string& dir)
        : saved_(engine::Files::shared().searchPaths()) {
        engine::Files::shared().addSearchPath(dir);
    }
    ~ScopedAssetRoot() {
        engine::Files::shared().clearSearchPaths();
        for (const std::string& p : saved_) engine::Files::shared().addSearchPath(p);
    }
    ScopedAssetRoot(const ScopedAssetRoot&) = delete;
    ScopedAssetRoot& operator=(const ScopedAssetRoot&) = delete;

private:
    std::vector<std::string> saved_;
};
