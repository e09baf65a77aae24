#include "engine/platform/web/WebPlatform.h"

#include <GLES2/gl2.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/web/WebAudio.h"
#include "engine/platform/web/WebMedia.h"
#include "engine/platform/web/WebRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Juice.h"
#include "engine/scene/Scene.h"

// clang-format off
// Every pointer on the canvas is a touch of its own (the mouse is touch 0, each finger gets
// the smallest id from 1 that no finger down holds); coordinates arrive in design points.
EM_JS(void, ds_install_input, (float designW, float designH), {
    var canvas = Module.canvas;
    var ids = new Map();  // pointerId -> the game's touch id
    var last = new Map(); // pointerId -> its last design point
    var toDesign = function(e) {
        var r = canvas.getBoundingClientRect();
        return [(e.clientX - r.left) / r.width * designW,
                designH - (e.clientY - r.top) / r.height * designH];
    };
    // When each touch arrived (event time), until the game has been handed it: the delay
    // from a finger to the game, for the page's figures (Module.dsInputDelays, ms).
    Module.dsInputArrivals = [];
    Module.dsInputDelays = [];
    var send = function(phase, id, e) {
        var p = toDesign(e);
        if (phase === 0) Module.dsInputArrivals.push(e.timeStamp);
        last.set(e.pointerId, p);
        Module._demonsky_pointer(phase, id, p[0], p[1]);
    };
    var freeId = function(e) {
        if (e.pointerType === 'mouse') return 0;
        var taken = new Set(ids.values());
        var id = 1;
        while (taken.has(id)) id++;
        return id;
    };
    canvas.addEventListener('pointerdown', function(e) {
        e.preventDefault();
        // The page may hold a finger for a moment (asked with the point it lands on, in design
        // points): what it would reach is still downloading.
        if (ids.has(e.pointerId)) return;
        if (Module.dsHoldTouches) {
            var at = toDesign(e);
            if (Module.dsHoldTouches(at[0], at[1])) return;
        }
        var id = freeId(e);
        ids.set(e.pointerId, id);
        try { canvas.setPointerCapture(e.pointerId); } catch (err) {}
        send(0, id, e);
    });
    canvas.addEventListener('pointermove', function(e) {
        if (!ids.has(e.pointerId)) return;
        e.preventDefault();
        send(1, ids.get(e.pointerId), e);
    });
    var end = function(phase) {
        return function(e) {
            if (!ids.has(e.pointerId)) return;
            e.preventDefault();
            var id = ids.get(e.pointerId);
            ids.delete(e.pointerId);
            send(phase, id, e);
            last.delete(e.pointerId);
        };
    };
    canvas.addEventListener('pointerup', end(2));
    canvas.addEventListener('pointercancel', end(3));
    // Going away mid-touch cancels every finger down (the browser may never send their ends).
    Module.dsCancelTouches = function() {
        ids.forEach(function(id, pointer) {
            var p = last.get(pointer) || [0, 0];
            Module._demonsky_pointer(3, id, p[0], p[1]);
        });
        ids.clear();
        last.clear();
    };
    canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    window.addEventListener('keydown', function(e) {
        if (e.key !== 'Escape' && e.key !== 'GoBack' && e.key !== 'BrowserBack') return;
        e.preventDefault();
        if (!e.repeat) Module._demonsky_key(1);
    });
    window.addEventListener('keyup', function(e) {
        if (e.key !== 'Escape' && e.key !== 'GoBack' && e.key !== 'BrowserBack') return;
        e.preventDefault();
        Module._demonsky_key(0);
    });
    // The game is in the background while the page is hidden and while the page asks for the
    // phone to be turned upright (web/shell.html's Module.dsSideways): it must not play on
    // unseen behind the cover.
    var away = function() {
        var sideways = Module.dsSideways ? Module.dsSideways() : false;
        Module._demonsky_visibility(document.hidden || sideways ? 1 : 0);
    };
    document.addEventListener('visibilitychange', away);
    window.addEventListener('resize', away);
    window.addEventListener('orientationchange', away);
    if (Module.dsOnSidewaysChange) Module.dsOnSidewaysChange(away);
    away();
});

// The player's "reduce motion" wish, as the browser reports it (0 where it cannot say).
EM_JS(int, ds_prefers_reduced_motion, (), {
    return (typeof window.matchMedia === "function" &&
            window.matchMedia("(prefers-reduced-motion: reduce)").matches) ? 1 : 0;
});

// The drawing buffer follows the canvas's size on screen in device pixels, up to twice the
// design size: a dense phone screen gets its own pixels (sharp text and edges), and no more
// than the pictures could ever use, since they are made at design size (fill rate is what a
// phone's browser, or a software one, lacks). The page may set a lower cap on the longer
// side (Module.maxCanvasSide).
EM_JS(int, ds_fit_canvas, (float designW, float designH), {
    var canvas = Module.canvas;
    var dpr = Math.min(window.devicePixelRatio || 1, 4);
    var w = Math.max(1, Math.round(canvas.clientWidth * dpr));
    var h = Math.max(1, Math.round(canvas.clientHeight * dpr));
    var scale = Math.min(1, 2 * designW / w, 2 * designH / h);
    if (Module.maxCanvasSide > 0) scale = Math.min(scale, Module.maxCanvasSide / Math.max(w, h));
    w = Math.max(1, Math.round(w * scale));
    h = Math.max(1, Math.round(h * scale));
    if (canvas.width !== w || canvas.height !== h) { canvas.width = w; canvas.height = h; }
    return (w << 16) | h;
});

// ?cuts=N (a mask of WebRenderer::FillCut) for measuring what each saves; -1 when not given.
EM_JS(int, ds_fill_cuts_asked, (), {
    var v = new URLSearchParams(location.search).get('cuts');
    return v === null || isNaN(Number(v)) ? -1 : Number(v) & 7;
});

EM_JS(void, ds_first_frame, (), {
    var at = performance.now();
    console.log('[demonsky] first frame ' + at.toFixed(0) + ' ms');
    if (Module.onFirstFrame) Module.onFirstFrame(at);
});

EM_JS(void, ds_game_ended, (), {
    console.log('[demonsky] the game has ended');
    if (Module.onGameEnded) Module.onGameEnded();
});

EM_JS(void, ds_input_delivered, (), {
    var a = Module.dsInputArrivals;
    if (!a || !a.length) return;
    var now = performance.now();
    a.forEach(function(t) { Module.dsInputDelays.push(now - t); });
    if (Module.dsInputDelays.length > 500) Module.dsInputDelays.splice(0, 250);
    a.length = 0;
});

EM_JS(void, ds_cancel_touches, (), {
    if (Module.dsCancelTouches) Module.dsCancelTouches();
});

EM_JS(void, ds_no_webgl, (), {
    if (Module.onNoWebGL) Module.onNoWebGL();
});
// clang-format on

namespace engine::web {

namespace {

struct Loop {
    Application* app = nullptr;
    WebRenderer renderer;
    NullRenderer skipped;
    double last = 0;
    double pending = 0;
    bool hidden = false;
    bool firstDrawn = false;
    std::uint64_t frames = 0;
    // Per drawn frame: time since the previous one, and the game's own time in it (input
    // handlers, updates, actions and building the draw batches), in milliseconds.
    std::vector<float> intervals, gameTimes;
    // The whole browser frame callback (the game's frame, sending pictures ahead, the page's
    // watcher), for the frame-by-frame figures.
    std::vector<float> tickTimes;
    std::function<void()> afterFrame;
    std::function<bool()> stepGate;
    // Pictures decoded ahead for the next scene, still to be sent to the GPU.
    std::deque<std::string> toPrepare;
    const void* scene = nullptr;  // compared only: the scene whose frames are counted
    int sceneFrames = 0;
};

Loop* g_loop = nullptr;
constexpr int kMaxCatchUpSteps = 4;
// Sending pictures decoded ahead to the GPU, per frame: the first frame that draws them
// (a battle's first) then uploads nothing, and no idle frame of the menu takes long.
constexpr double kPrepareMsPerFrame = 3.0;
// Nor in a scene's first half second: entering a scene is what must not hitch (a battle
// decodes the next bosses' pictures as it starts), and a large picture costs a frame or two.
constexpr int kPrepareAfterFrames = 30;
constexpr std::size_t kStatsKept = 60 * 120;

void keep(std::vector<float>& v, float x) {
    if (v.size() >= kStatsKept) v.erase(v.begin(), v.begin() + kStatsKept / 2);
    v.push_back(x);
}

// After a drawn frame: pictures decoded ahead go to the GPU, a few milliseconds' worth (one at
// least). Not when the next frame is a scene's first (its own pictures go up in it), nor in
// a scene's first frames.
void prepareAhead(Loop& L) {
    for (std::string& path : TextureCache::shared().takeDecodedAhead())
        L.toPrepare.push_back(std::move(path));
    Director& director = Director::shared();
    if (director.runningScene() != L.scene) {
        L.scene = director.runningScene();
        L.sceneFrames = 0;
    }
    if (++L.sceneFrames < kPrepareAfterFrames) return;
    if (L.toPrepare.empty() || director.hasPendingScene()) return;
    const double start = emscripten_get_now();
    do {
        // Gone from the cache meanwhile: nothing to send.
        if (const Texture* t = TextureCache::shared().find(L.toPrepare.front()))
            L.renderer.prepare(t);
        L.toPrepare.pop_front();
    } while (!L.toPrepare.empty() && emscripten_get_now() - start < kPrepareMsPerFrame);
}

void tick(void*) {
    Loop& L = *g_loop;
    Director& director = Director::shared();
    const double now = emscripten_get_now();
    if (director.hasEnded()) {
        // The game's own exit: one more frame tears the scene down (as on the desktop), then
        // the loop stops and the page says how to play again.
        director.frame(float(director.frameInterval()), L.skipped);
        emscripten_cancel_main_loop();
        ds_game_ended();
        return;
    }
    if (L.hidden || (L.stepGate && !L.stepGate())) {
        // Away, or held by the page (what comes next is still downloading): nothing runs and
        // the canvas keeps its last picture; the time is not caught up.
        L.last = now;
        L.pending = 0;
        return;
    }
    // Input is handled at the start of the browser frame it arrives in, even one that runs
    // no step (a display a hair faster than the game, or a starved CPU catching up): it
    // would otherwise wait a frame or more for the next step. With a scene switch pending,
    // the step delivers it after the switch, as on the desktop.
    const bool early = director.isFrameLoopRunning() && !director.hasPendingScene();
    // The game's time includes its input handlers (a tap on "play" builds the battle there).
    double inputMs = 0;
    if (early) {
        const double t = emscripten_get_now();
        InputDispatcher::shared().deliverQueued();
        inputMs = emscripten_get_now() - t;
        ds_input_delivered();
    }
    const double interval = director.frameInterval();
    const double elapsed = L.last > 0 ? (now - L.last) / 1000.0 : interval;
    if (L.firstDrawn) keep(L.intervals, float(elapsed * 1000.0));
    L.last = now;
    // Frames come at the display's rate; the game steps at its own fixed rate, and a
    // stall does not turn into a burst of catch-up steps.
    L.pending = std::min(L.pending + elapsed, kMaxCatchUpSteps * interval);
    // A display a hair faster than 60 Hz must not skip a draw now and then.
    int due = int((L.pending + 0.002) / interval);
    if (due == 0) return;
    L.pending = std::max(0.0, L.pending - due * interval);

    const Size design = director.designSize();
    const int packed = ds_fit_canvas(design.width, design.height);
    const int w = packed >> 16, h = packed & 0xFFFF;
    director.setFrameSize(Size(float(w), float(h)));
    const double t0 = emscripten_get_now();
    for (; due > 1 && !director.hasEnded(); --due) {
        director.frame(float(interval), L.skipped);
        if (!early) ds_input_delivered();
    }
    L.renderer.beginFrame(w, h);
    director.frame(float(interval), L.renderer);
    L.renderer.endFrame();
    if (!early) ds_input_delivered();
    keep(L.gameTimes, float(inputMs + emscripten_get_now() - t0));
    prepareAhead(L);
    ++L.frames;
    if (L.afterFrame) L.afterFrame();
    keep(L.tickTimes, float(emscripten_get_now() - now));
    if (!L.firstDrawn) {
        L.firstDrawn = true;
        ds_first_frame();
    }
}

std::function<void()>& pendingAfterFrame() {
    static std::function<void()> f;
    return f;
}

std::function<bool()>& pendingStepGate() {
    static std::function<bool()> f;
    return f;
}

float percentile(std::vector<float> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

}  // namespace

void setAfterFrame(std::function<void()> observer) {
    if (g_loop)
        g_loop->afterFrame = std::move(observer);
    else
        pendingAfterFrame() = std::move(observer);
}

void setStepGate(std::function<bool()> gate) {
    if (g_loop)
        g_loop->stepGate = std::move(gate);
    else
        pendingStepGate() = std::move(gate);
}

bool runWeb(Application& app) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.alpha = false;
    attrs.depth = false;
    attrs.stencil = false;
    attrs.antialias = false;
    attrs.premultipliedAlpha = false;
    // Lets the page (and its test) read back what the last frame showed.
    attrs.preserveDrawingBuffer = true;
    attrs.majorVersion = 1;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context("#canvas", &attrs);
    if (ctx <= 0 || emscripten_webgl_make_context_current(ctx) != EMSCRIPTEN_RESULT_SUCCESS) {
        log("No WebGL in this browser");
        ds_no_webgl();
        return false;
    }
    static Loop loop;
    g_loop = &loop;
    loop.app = &app;
    loop.afterFrame = std::move(pendingAfterFrame());
    loop.stepGate = std::move(pendingStepGate());
    installMedia();
    {
        // Labels are drawn at the scale the buffer shows them (fixed at launch: a label
        // made later keeps the pixels it was made with).
        const Size design = Director::shared().designSize();
        const int packed = ds_fit_canvas(design.width, design.height);
        setTextScale(
            std::max(float(packed >> 16) / design.width, float(packed & 0xFFFF) / design.height));
    }
    Audio::shared().setBackend(WebAudioBackend::create());
    if (!loop.renderer.init(Director::shared().designSize())) {
        ds_no_webgl();
        return false;
    }
    if (ds_fill_cuts_asked() >= 0) loop.renderer.setFillCuts(unsigned(ds_fill_cuts_asked()));
    // Before the game starts, so its own setting can only add to the browser's wish.
    Juice::shared().setReducedMotion(ds_prefers_reduced_motion() != 0);
    if (!app.didFinishLaunching()) {
        log("The game did not start");
        return false;
    }
    const Size design = Director::shared().designSize();
    ds_install_input(design.width, design.height);
    emscripten_set_main_loop_arg(&tick, nullptr, 0, 0);
    return true;
}

}  // namespace engine::web

extern "C" {

EMSCRIPTEN_KEEPALIVE void demonsky_pointer(int phase, int id, float x, float y) {
    using engine::TouchPhase;
    const TouchPhase p = phase == 0   ? TouchPhase::Began
                         : phase == 1 ? TouchPhase::Moved
                         : phase == 2 ? TouchPhase::Ended
                                      : TouchPhase::Cancelled;
    engine::InputDispatcher::shared().queueTouch(p, id, engine::Vec2(x, y));
}

EMSCRIPTEN_KEEPALIVE void demonsky_key(int pressed) {
    engine::InputDispatcher::shared().queueKey(engine::kKeyBack, pressed != 0);
}

EMSCRIPTEN_KEEPALIVE void demonsky_visibility(int hidden) {
    using engine::web::g_loop;
    if (!g_loop || g_loop->hidden == (hidden != 0)) return;
    g_loop->hidden = hidden != 0;
    if (hidden) {
        // As the desktop does: a touch in progress is cancelled, then the app is told.
        ds_cancel_touches();
        engine::InputDispatcher::shared().deliverQueued();
        if (g_loop->app) g_loop->app->didEnterBackground();
        engine::web::suspendAudio(true);
    } else {
        engine::web::suspendAudio(false);
        if (g_loop->app) g_loop->app->willEnterForeground();
        // Time away is not played back.
        g_loop->last = emscripten_get_now();
        g_loop->pending = 0;
    }
}

// Draws the running scene again, as it stands, with the renderer's fill cuts given (a mask of
// WebRenderer::FillCut; 0 for none), and
// returns the drawing buffer's pixels (RGBA, bottom row first; width and height in the first
// two ints), for the check that the cuts change no pixel. Steps nothing. The buffer lives
// until the next call.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* demonsky_draw_again(unsigned cuts) {
    static std::vector<std::uint8_t> out;
    using engine::web::g_loop;
    engine::Scene* scene = engine::Director::shared().runningScene();
    if (!g_loop || !scene) return nullptr;
    const engine::Size design = engine::Director::shared().designSize();
    const int packed = ds_fit_canvas(design.width, design.height);
    const int w = packed >> 16, h = packed & 0xFFFF;
    const unsigned was = g_loop->renderer.fillCuts();
    g_loop->renderer.setFillCuts(cuts);
    g_loop->renderer.beginFrame(w, h);
    scene->visit(g_loop->renderer, engine::Transform2D::identity());
    g_loop->renderer.endFrame();
    g_loop->renderer.setFillCuts(was);
    out.assign(8 + std::size_t(w) * h * 4, 0);
    std::memcpy(out.data(), &w, 4);
    std::memcpy(out.data() + 4, &h, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data() + 8);
    return out.data();
}

// {"interval": [...], "game": [...], "callback": [...]}: the last `n` drawn frames' intervals,
// the game's time in each and the whole frame callback's, oldest first, in milliseconds (what
// entering a scene costs, frame by frame).
EMSCRIPTEN_KEEPALIVE const char* demonsky_recent_frames(int n) {
    static std::string out;
    using engine::web::g_loop;
    if (!g_loop) return "{}";
    auto list = [n](const std::vector<float>& v) {
        std::string s = "[";
        const std::size_t k = std::min(v.size(), std::size_t(std::max(0, n)));
        char buf[32];
        for (std::size_t i = v.size() - k; i < v.size(); ++i) {
            std::snprintf(buf, sizeof buf, "%s%.1f", i > v.size() - k ? "," : "", double(v[i]));
            s += buf;
        }
        return s + "]";
    };
    out = "{\"interval\":" + list(g_loop->intervals) + ",\"game\":" + list(g_loop->gameTimes) +
          ",\"callback\":" + list(g_loop->tickTimes) + "}";
    return out.c_str();
}

// {"frames", "intervalMedian", "intervalWorst", "gameMedian", "gameWorst"} over the last
// `seconds` of drawn frames, in milliseconds. The string lives until the next call.
EMSCRIPTEN_KEEPALIVE const char* demonsky_frame_stats(int seconds) {
    static std::string out;
    using engine::web::g_loop;
    if (!g_loop) return "{}";
    const std::size_t n = std::size_t(std::max(1, seconds) * 60);
    auto tail = [n](const std::vector<float>& v) {
        return std::vector<float>(v.end() - std::ptrdiff_t(std::min(n, v.size())), v.end());
    };
    const auto iv = tail(g_loop->intervals), gt = tail(g_loop->gameTimes);
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "{\"frames\":%llu,\"intervalMedian\":%.3f,\"intervalWorst\":%.3f,"
                  "\"gameMedian\":%.3f,\"gameWorst\":%.3f,\"samples\":%zu}",
                  static_cast<unsigned long long>(g_loop->frames),
                  double(engine::web::percentile(iv, 0.5)),
                  double(iv.empty() ? 0 : *std::max_element(iv.begin(), iv.end())),
                  double(engine::web::percentile(gt, 0.5)),
                  double(gt.empty() ? 0 : *std::max_element(gt.begin(), gt.end())), iv.size());
    out = buf;
    return out.c_str();
}

}  // extern "C"
