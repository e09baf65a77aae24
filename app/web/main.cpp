// Entry point of the browser build (web/): the same game as the desktop, over the engine's
// web backend. The page mounts the save folder and reads it back before this runs.
#include <emscripten.h>

#include <algorithm>
#include <string>

#include "AppDelegate.h"
#include "Autopilot.h"
#include "BattlePictures.h"
#include "DataGate.h"
#include "GameBLL.h"
#include "PlayRole.h"
#include "SceneQuery.h"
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

// The running scene, for the page (it holds the comic's taps while the rest downloads, and
// keeps the screen awake during a battle).
EM_JS(void, ds_scene_changed, (const char* name), {
    Module.dsScene = UTF8ToString(name);
    if (Module.onSceneChanged) Module.onSceneChanged(Module.dsScene);
});

// What the game waits for, for the page's bar: "" for nothing, else the package's name.
EM_JS(void, ds_waiting_for, (const char* package), {
    Module.dsWaitingFor = UTF8ToString(package);
    if (Module.onWaitingChanged) Module.onWaitingChanged(Module.dsWaitingFor);
});

// A short buzz where the browser has one: a lost life, a defeated boss.
EM_JS(void, ds_vibrate, (int kind), {
    if (!navigator.vibrate) return;
    try { navigator.vibrate(kind === 0 ? 80 : [40, 60, 120]); } catch (e) {}
    console.log('[demonsky] vibrate ' + (kind === 0 ? 'life lost' : 'boss defeated'));
});
// clang-format on
static_assert(static_cast<int>(engine::LogLevel::Error) == 0 &&
                  static_cast<int>(engine::LogLevel::Debug) == 3,
              "ds_url_log counts the levels in this order");

namespace {

engine::Files& files() {
    return engine::Files::shared();
}
DataGate g_gate([](const std::string& path) { return files().fileExists(files().fullPath(path)); });

// Watches the game after every frame, reading only what the runner's snapshot reads: the
// scene for the page, and the hero's lives and the bosses defeated for the vibration. The
// game has no notification of its own for either; nothing here changes it.
struct Watcher {
    std::string scene;
    int lives = -1;
    int bosses = -1;
    std::uint64_t sceneSince = 0;
    std::string waiting;  // the package the page's bar shows

    void afterFrame() {
        const std::string now = runner::sceneName();
        const std::uint64_t frame = engine::Director::shared().frameCount();
        if (now != scene) {
            scene = now;
            g_gate.enterScene(scene);
            ds_scene_changed(scene.c_str());
            lives = bosses = -1;
            sceneSince = frame;
        }
        GameBLL* bll = scene == "battle" ? GameBLL::peekInstance() : nullptr;
        PlayRole* hero = bll ? bll->getCurrPlayRole() : nullptr;
        if (!hero) return;
        const int l = hero->getHpCurr(), b = bll->getKillEnemyCount();
        if (lives >= 0 && l < lives) ds_vibrate(0);
        if (bosses >= 0 && b > bosses) ds_vibrate(1);
        lives = l;
        bosses = b;
    }

    // Asked before every browser frame: holds the game while what comes next downloads
    // (DataGate), and tells the page what its bar shows.
    bool mayStep() {
        const engine::Director& director = engine::Director::shared();
        const double seconds =
            double(director.frameCount() - sceneSince) * director.frameInterval();
        if (const char* shown = g_gate.shownFor(seconds); waiting != shown) {
            waiting = shown;
            ds_waiting_for(shown);
        }
        return !*g_gate.heldFor(seconds);
    }
};

Watcher g_watcher;

}  // namespace

int main() {
    if (const int level = ds_url_log(); level >= 0 && level <= 3)
        engine::setLogLevel(static_cast<engine::LogLevel>(level));
    const double seed = ds_url_seed();
    if (seed >= 0 && seed <= 4294967295.0)
        engine::Random::shared().seed(static_cast<std::uint32_t>(seed));
    engine::Files::shared().setWritablePath(engine::web::kSaveFolder);
    // Outlives main(): the browser runs the frame loop after main has returned.
    static AppDelegate app;
    engine::web::setAfterFrame([] { g_watcher.afterFrame(); });
    engine::web::setStepGate([] { return g_watcher.mayStep(); });
    return engine::web::runWeb(app) ? 0 : 1;
}

extern "C" {

// The page calls this as each data package is in place, in order (2: the comic's, 3: the
// battle's, 4: the last).
EMSCRIPTEN_KEEPALIVE void demonsky_package_arrived(int package) {
    g_gate.arrived(package);
    // The battle's pictures not there before are decoded in the idle time of the frames to
    // come (a later boss's, in a battle already running), not when they first show.
    BattlePictures::prefetch();
}

// Whether a finger put down at design point (x, y) waits for data still downloading (the
// page drops it and shows its bar): the comic's before the menu can show, the menu's
// buttons for the gallery, the store, the wheel and the gift before the last package.
EMSCRIPTEN_KEEPALIVE int demonsky_touch_waits(double x, double y) {
    std::string widget;
    const engine::Vec2 at{static_cast<float>(x), static_cast<float>(y)};
    for (const runner::TouchTarget& t : runner::touchTargets())
        if (t.rect.containsPoint(at)) {
            widget = t.name;
            break;
        }
    return g_gate.tapWaits(widget) ? 1 : 0;
}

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
