// Entry point of the browser build (web/): the same game as the desktop, over the engine's
// web backend. The page mounts the save folder and reads it back before this runs.
#include <emscripten.h>

#include <string>

#include "AppDelegate.h"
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

}  // extern "C"
