// Entry point of the browser build (web/): the same game as the desktop, over the engine's
// web backend. The page mounts the save folder and reads it back before this runs.
#include <emscripten.h>

#include <algorithm>
#include <string>

#include "AppDelegate.h"
#include "Autopilot.h"
#include "CartoonLayer.h"
#include "GameBLL.h"
#include "PlayRole.h"
#include "SceneQuery.h"
#include "Snapshot.h"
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

// The running scene, for the page (it holds the comic's taps while the rest downloads, and
// keeps the screen awake during a battle).
EM_JS(void, ds_scene_changed, (const char* name), {
    Module.dsScene = UTF8ToString(name);
    if (Module.onSceneChanged) Module.onSceneChanged(Module.dsScene);
});

// A short buzz where the browser has one: a lost life, a defeated boss.
EM_JS(void, ds_vibrate, (int kind), {
    if (!navigator.vibrate) return;
    try { navigator.vibrate(kind === 0 ? 80 : [40, 60, 120]); } catch (e) {}
    console.log('[demonsky] vibrate ' + (kind === 0 ? 'life lost' : 'boss defeated'));
});
// clang-format on

namespace {

// The data packages in place (the page loads them in turn): 1 the logo's, 2 the comic's,
// 3 the rest.
int g_packagesIn = 1;

// Watches the game after every frame, reading only what the runner's snapshot reads: the
// scene for the page, and the hero's lives and the bosses defeated for the vibration. The
// game has no notification of its own for either; nothing here changes it.
struct Watcher {
    std::string scene;
    int lives = -1;
    int bosses = -1;
    std::uint64_t comicSince = 0;

    void afterFrame() {
        const std::string now = runner::sceneName();
        const std::uint64_t frame = engine::Director::shared().frameCount();
        if (now != scene) {
            scene = now;
            ds_scene_changed(scene.c_str());
            lives = bosses = -1;
            comicSince = frame;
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

    // The logo holds still (drawn) until the comic's pictures are in. The comic plays on
    // while the rest of the data downloads (its taps are held by the page), but not past its
    // last page: the menu after it needs the rest.
    bool mayStep() const {
        if (scene == "logo") return g_packagesIn >= 2;
        if (g_packagesIn >= 3 || scene != "comic") return true;
        const double shown = double(engine::Director::shared().frameCount() - comicSince) *
                             engine::Director::shared().frameInterval();
        return shown < CartoonLayer::kPageCount * CartoonLayer::kPageSeconds - 0.5;
    }
};

Watcher g_watcher;

}  // namespace

int main() {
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

// The page calls this as each data package is in place (2: the comic's, 3: the rest).
EMSCRIPTEN_KEEPALIVE void demonsky_package_arrived(int count) {
    g_packagesIn = std::max(g_packagesIn, count);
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
