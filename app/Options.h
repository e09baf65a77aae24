#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace runner {

// The command line of demon-sky (docs/automation.md).
struct Options {
    bool headless = false;
    bool showcase = false;
    std::int64_t frames = -1;  // < 0: until the game ends (window) or the default (headless)
    bool seeded = false;
    std::uint32_t seed = 0;
    std::string dataDir;
    bool startBattle = false;
    int battlefield = 0;  // 0 = drawn at random (1 or 2)
    std::string scriptPath;
    bool bot = false;
    std::string statePath;
    std::int64_t stateEvery = 0;
    std::string screenshotLast;  // --screenshot PATH: the last frame
    std::vector<std::pair<std::int64_t, std::string>> screenshots;  // --screenshot F:PATH
    std::string recordPath;
    bool fullscreen = false;
    bool logLevelSet = false;  // --log LEVEL (else DEMONSKY_LOG, else warnings and errors)
    engine::LogLevel logLevel = engine::LogLevel::Warning;
};

// False with a one-line message in `error` on a bad flag or value.
bool parseOptions(int argc, char** argv, Options& out, std::string& error);

const char* usageText();

}  // namespace runner
