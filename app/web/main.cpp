// Entry point of the browser build (web/): the same game as the desktop, over the engine's
// web backend. The page mounts the save folder and reads it back before this runs.
#include <emscripten.h>

#include <string>

#include "AppDelegate.h"
#include "Autopilot.h"
#include "Snapshot.h"
#include "engine/platform/Files.h"
#include "engine/platform/web/WebPlatform.h"
#include "engine/scene/Director.h"

int main() {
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
