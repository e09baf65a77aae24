// Entry point of the browser build (web/): the same game as the desktop, over the engine's
// web backend. The page mounts the save folder and reads it back before this runs.
#include <emscripten.h>

#include <string>

#include "AppDelegate.h"
#include "Autopilot.h"
#include "Snapshot.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Files.h"
#include "engine/platform/web/WebPlatform.h"
#include "engine/scene/Director.h"

// The page's "?seed=N" seeds the shared generator (a test or a demo replays the same draws);
// -1 without one, and the generator keeps its clock seed.
// clang-format off
EM_JS(double, ds_url_seed, (), {
    var v = new URLSearchParams(location.search).get('seed');
    return v !== null && /^[0-9]+$/.test(v) ? Number(v) : -1;
});
// The page's "?log=LEVEL", as the desktop's --log: 0 to 3 for error, warning, info, debug (the
// order of engine::LogLevel), -1 without one; the console shows warnings and errors unless
// asked for more.
EM_JS(int, ds_url_log, (), {
    var v = new URLSearchParams(location.search).get('log');
    return ['error', 'warning', 'info', 'debug'].indexOf(v);
});
// clang-format on
static_assert(static_cast<int>(engine::LogLevel::Error) == 0 &&
                  static_cast<int>(engine::LogLevel::Debug) == 3,
              "ds_url_log counts the levels in this order");

int main() {
    if (const int level = ds_url_log(); level >= 0 && level <= 3)
        engine::setLogLevel(static_cast<engine::LogLevel>(level));
    const double seed = ds_url_seed();
    if (seed >= 0 && seed <= 4294967295.0)
        engine::Random::shared().seed(static_cast<std::uint32_t>(seed));
    engine::Files::shared().setWritablePath(engine::web::kSaveFolder);
    // Outlives main(): the browser runs the frame loop after main has returned.
    static AppDelegate app;
    return engine::web::runWeb(app) ? 0 : 1;
}

extern "C" {

// The game's state as the headless runner's snapshot reports it (docs/automation.md), for
// the page's own checks and its browser test. The string lives until the next call.
EMSCRIPTEN_KEEPALIVE const char* demonsky_snapshot() {
    static std::string json;
    json = runner::snapshotJson(static_cast<std::int64_t>(engine::Director::shared().frameCount()));
    return json.c_str();
}

// Where the autopilot would tap now, as JSON [[x, y], ...] in design points: the browser test
// taps there through the page's real touch input to keep the hero alive. Asking changes
// nothing in the game. The string lives until the next call.
EMSCRIPTEN_KEEPALIVE const char* demonsky_advice() {
    static runner::Autopilot bot(7);
    static std::string json;
    json = "[";
    for (const runner::BotAction& a :
         bot.act(static_cast<std::int64_t>(engine::Director::shared().frameCount()))) {
        if (json.size() > 1) json += ",";
        json += "[" + std::to_string(a.point.x) + "," + std::to_string(a.point.y) + "]";
    }
    json += "]";
    return json.c_str();
}

}  // extern "C"
