// Entry point of the game: the desktop window, and the headless runner for tests, QA, demos
// and replays (docs/automation.md).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "AppDelegate.h"
#include "DataFolderLock.h"
#include "Options.h"
#include "Runner.h"
#include "Script.h"
#include "Showcase.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Files.h"

namespace {

// The asset root "res" is looked up relative to the working directory; when the game is
// started from elsewhere, work from the source tree it was built from.
void findAssetRoot() {
    engine::Files& files = engine::Files::shared();
    if (files.isDirectory("res")) return;
#ifdef DEMONSKY_SOURCE_DIR
    std::string root = DEMONSKY_SOURCE_DIR;
    if (files.isDirectory(root + "/res") && chdir(root.c_str()) == 0) return;
#endif
    engine::log(
        "No asset folder \"res\" in the working directory; pictures and sounds will be missing");
}

// Paths on the command line are the user's, relative to where the game was started, even
// when it then works from its source tree to find its assets.
std::string absolute(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return path;
    return std::string(cwd) + "/" + path;
}

void makePathsAbsolute(runner::Options& o) {
    o.dataDir = absolute(o.dataDir);
    o.scriptPath = absolute(o.scriptPath);
    o.statePath = absolute(o.statePath);
    o.screenshotLast = absolute(o.screenshotLast);
    o.recordPath = absolute(o.recordPath);
    for (auto& shot : o.screenshots) shot.second = absolute(shot.second);
}

bool readScript(const std::string& path, runner::Script& script, std::string& error) {
    // Regular files only, and no bigger than any script has a reason to be: a device or a
    // FIFO must not stream for ever, a directory is not an empty script.
    engine::Files::ReadStatus status = engine::Files::ReadStatus::Ok;
    // The reason goes into the one line below, not into a second log line.
    engine::setLogQuiet(true);
    const std::string text =
        engine::Files::shared().readText(path, engine::Files::kMaxTextAssetBytes, &status);
    engine::setLogQuiet(false);
    switch (status) {
        case engine::Files::ReadStatus::Ok:
            break;
        case engine::Files::ReadStatus::NotRegular:
            error = "cannot read the script '" + path + "': not a regular file";
            return false;
        case engine::Files::ReadStatus::TooLarge:
            error = "cannot read the script '" + path + "': larger than 16 MiB";
            return false;
        default:
            error = "cannot read the script '" + path + "'";
            return false;
    }
    std::string why;
    if (!runner::parseScript(text, script, why)) {
        error = path + ": " + why;
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    runner::Options options;
    std::string error;
    if (!runner::parseOptions(argc, argv, options, error)) {
        if (error == "help") {
            std::fputs(runner::usageText(), stdout);
            return runner::kExitOk;
        }
        std::fprintf(stderr, "demon-sky: %s (see --help)\n", error.c_str());
        return runner::kExitUsage;
    }
    // How much the game says on stderr: warnings and errors unless asked for more.
    engine::LogLevel level = engine::LogLevel::Warning;
    if (const char* env = std::getenv("DEMONSKY_LOG");
        env && *env && !engine::parseLogLevel(env, level))
        std::fprintf(stderr,
                     "demon-sky: DEMONSKY_LOG=%s is not error, warning, info or debug; "
                     "logging warnings\n",
                     env);
    engine::setLogLevel(options.logLevelSet ? options.logLevel : level);
    makePathsAbsolute(options);
    runner::Script script;
    if (!options.scriptPath.empty() && !readScript(options.scriptPath, script, error)) {
        std::fprintf(stderr, "demon-sky: %s\n", error.c_str());
        return error.rfind("cannot read", 0) == 0 ? runner::kExitIo : runner::kExitScript;
    }
    if (!runner::checkScriptFrames(script, options.frames, error)) {
        std::fprintf(stderr, "demon-sky: %s: %s\n", options.scriptPath.c_str(), error.c_str());
        return runner::kExitScript;
    }
    // The seed: the flag, else the script's first line, else (for a recording, which must
    // name it) one from the clock.
    if (!options.seeded && script.hasSeed) {
        options.seeded = true;
        options.seed = script.seed;
    }
    if (!options.seeded && !options.recordPath.empty()) {
        options.seeded = true;
        options.seed = static_cast<std::uint32_t>(
            std::chrono::steady_clock::now().time_since_epoch().count() & 0xffffffffu);
    }
    if (options.seeded) engine::Random::shared().seed(options.seed);
    // Where the script's run began, unless the command line says otherwise.
    if (!options.startBattle && script.hasStart) {
        options.startBattle = true;
        options.battlefield = script.startBattlefield;
    }
    engine::Files::shared().setAppDataLocation("demon-sky", "DEMONSKY_DATA_DIR");
    if (!options.dataDir.empty()) engine::Files::shared().setWritablePath(options.dataDir);
    findAssetRoot();

    if (options.showcase)
        return showcase::run(options.headless, options.frames, options.screenshotLast);

    // Before anything reads a save: a second game on the same folder does not start.
    const std::string folder = engine::Files::shared().writablePath();
    if (runner::lockDataFolder(folder) == runner::DataFolderLock::InUse) {
        std::fprintf(stderr,
                     "demon-sky: the data folder %s is in use by another running game; not "
                     "started\n",
                     folder.c_str());
        if (!options.headless) runner::showDataFolderInUse(folder);
        return runner::kExitDataFolderInUse;
    }

    AppDelegate app;
    if (options.startBattle) app.setStartBattle(options.battlefield);
    return options.headless ? runner::runHeadless(app, options, script)
                            : runner::runWindow(app, options, script);
}
