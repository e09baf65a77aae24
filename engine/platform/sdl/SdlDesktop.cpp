#include "engine/platform/sdl/SdlDesktop.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/audio/Audio.h"
#include "engine/audio/DeferredAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/sdl/SdlAudioBackend.h"
#include "engine/platform/sdl/SdlImage.h"
#include "engine/platform/sdl/SdlInput.h"
#include "engine/platform/sdl/SdlMedia.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"

namespace engine::sdl {

namespace {

// SDL falls back to its window-less drivers when there is no display; for a desktop run
// that is the same as failing, unless the user asked for one of them.
bool openDisplay() {
#if defined(__SANITIZE_ADDRESS__)
    // Mesa's GL driver leaks at exit and is unloaded before the leak report; sanitizer builds
    // keep the window on the software renderer and a plain framebuffer.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
#endif
#if defined(__linux__)
    // Without a window system SDL would still probe every driver, and some of their
    // libraries print their own complaints; the answer is known before that.
    if (!SDL_getenv("SDL_VIDEODRIVER") && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY"))
        return false;
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const bool windowless =
        driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy"));
    if (windowless && !(asked && !std::strcmp(asked, driver))) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

// The requested size, shrunk to fit the display's usable area with the same shape.
void fitToDisplay(int& w, int& h) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
    const double room = std::min(double(usable.w) * 0.95 / w, double(usable.h) * 0.92 / h);
    if (room < 1.0) {
        w = std::max(160, int(w * room));
        h = std::max(240, int(h * room));
    }
}

// The window of the desktop loop in progress (0 = none), for postWindowChange.
std::atomic<Uint32> runningWindow{0};

class Desktop {
public:
    Desktop(Application& app, const DesktopOptions& options) : app_(app), options_(options) {}
    ~Desktop();
    int run();

private:
    bool connect();
    bool openWindow();
    bool openRenderer();
    std::string prefix() const {
        return options_.program.empty() ? std::string() : options_.program + ": ";
    }
    void handle(const SDL_Event& e);
    void toBackground();
    void toForeground();
    void updateFrameSize();
    bool saveScreenshot();
    void setIcon(const std::string& path);

    Application& app_;
    DesktopOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    InputMapper input_;
    bool quit_ = false;
    bool background_ = false;
    // The real-time clock of the frame loop: when the last pass looked, and the time not yet
    // simulated.
    double last_ = 0;
    double pending_ = 0;
    double now() const {
        if (options_.clock) return options_.clock();
        return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
    }
    bool videoUp_ = false;
    // Steps run so far; input handled now is delivered in step steps_ + 1.
    std::int64_t steps_ = 0;
    void step(Renderer& renderer);
    void report(DesktopOptions::InputKind kind, const Vec2& p = Vec2(), int touchId = 0) {
        if (options_.onInput) options_.onInput(steps_ + 1, kind, p, touchId);
    }
};

Desktop::~Desktop() {
    runningWindow = 0;
    renderer_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Desktop::connect() {
    if (!openDisplay()) {
        std::fprintf(stderr,
                     "%sNo display could be opened; run with --headless to play without a "
                     "window.\n",
                     prefix().c_str());
        return false;
    }
    videoUp_ = true;
    return true;
}

bool Desktop::openWindow() {
    int w = options_.width, h = options_.height;
    fitToDisplay(w, h);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
        std::fprintf(
            stderr,
            "%sNo window could be opened (%s); run with --headless to play without a window.\n",
            prefix().c_str(), SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 160, 240);
    return true;
}

bool Desktop::openRenderer() {
    sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdl_) sdl_ = SDL_CreateRenderer(window_, -1, 0);
    if (!sdl_) {
        std::fprintf(stderr, "%sNo renderer for the window (%s).\n", prefix().c_str(),
                     SDL_GetError());
        return false;
    }
    renderer_ = std::make_unique<SdlRenderer>(sdl_, Director::shared().designSize());
    updateFrameSize();
    runningWindow = SDL_GetWindowID(window_);
    return true;
}

void Desktop::updateFrameSize() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w > 0 && h > 0) Director::shared().setFrameSize(Size(float(w), float(h)));
}

void Desktop::toBackground() {
    if (background_) return;
    background_ = true;
    input_.cancel();
    report(DesktopOptions::InputKind::Background);
    app_.didEnterBackground();
}

void Desktop::toForeground() {
    if (!background_) return;
    background_ = false;
    report(DesktopOptions::InputKind::Foreground);
    app_.willEnterForeground();
    // Time spent away is not played: the game resumes where it stopped, even when the trip
    // to the background and back came within one batch of events.
    last_ = now();
    pending_ = 0;
}

void Desktop::handle(const SDL_Event& e) {
    if (input_.handle(e)) return;
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            toBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            toForeground();
            break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
                const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            }
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    updateFrameSize();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    toBackground();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    toForeground();
                    break;
                case SDL_WINDOWEVENT_LEAVE:
                    // A drag that leaves the window keeps going; SDL captures the mouse.
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

void Desktop::setIcon(const std::string& path) {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    if (!decodeImage(Files::shared().fullPath(path), w, h, rgba)) {
        log("Desktop: window icon '%s' not loaded", path.c_str());
        return;
    }
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

bool Desktop::saveScreenshot() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    std::vector<std::uint8_t> px(std::size_t(w) * std::size_t(h) * 4);
    if (SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4) != 0) {
        log("Screenshot: %s", SDL_GetError());
        return false;
    }
    return savePng(options_.screenshotPath, w, h, px);
}

void Desktop::step(Renderer& renderer) {
    if (options_.beforeStep) options_.beforeStep(steps_ + 1);
    ++steps_;
    Director::shared().frame(float(Director::shared().frameInterval()), renderer);
}

int Desktop::run() {
    installImageDecoder();
    // However the loop ends (no window included), no decoding thread outlives it.
    struct StopDecodingAhead {
        ~StopDecodingAhead() { TextureCache::shared().stopDecodingAhead(); }
    } stopDecodingAhead;
    if (!connect() || !openWindow()) return 2;
    // The first scene's pictures decode on other threads while the renderer is made (most
    // of the time before the first frame can be shown). Not before the display is
    // connected: SDL's video start-up may fork a helper (the session bus's autolaunch), and
    // every page the decoders write between that fork and the helper's exec is copied.
    app_.willLaunch();
    if (!openRenderer()) return 2;
    input_.onTouch = [this](TouchPhase phase, int id, const Vec2& p) {
        using K = DesktopOptions::InputKind;
        report(phase == TouchPhase::Began   ? K::Down
               : phase == TouchPhase::Moved ? K::Move
                                            : K::Up,
               p, id);
    };
    input_.onBackKey = [this](bool pressed) {
        if (!pressed) report(DesktopOptions::InputKind::Back);
    };
    // Sound waits for the first frame too: until it is shown the game's requests are kept
    // (DeferredAudioBackend), then the mixer library and the audio device are opened and
    // given them in order.
    installMedia(false);
    auto deferred = std::make_unique<DeferredAudioBackend>();
    std::shared_ptr<DeferredAudioBackend::Handle> sound = deferred->handle();
    if (options_.wrapAudio) {
        Audio::shared().setBackend(options_.wrapAudio(std::move(deferred)));
    } else {
        Audio::shared().setBackend(std::move(deferred));
    }
    Director& director = Director::shared();
    if (!app_.didFinishLaunching()) {
        log(LogLevel::Error, "Desktop: the application failed to launch");
        shutdownMedia();
        return 1;
    }
    // The icon waits for the first frame: it is not needed to show it.
    bool iconSet = options_.iconPath.empty();

    NullRenderer skipped;
    // The pass times reported to afterPresent are real time, whatever clock the loop runs on.
    const double frequency = double(SDL_GetPerformanceFrequency());
    last_ = now();
    // The first step is due at once: waiting an interval before the first frame would only
    // delay the window's first picture.
    pending_ = director.frameInterval();
    std::int64_t drawn = 0;
    while (!quit_ && !director.hasEnded()) {
        SDL_Event e;
        if (background_) {
            // Nothing is simulated or drawn in the background, but the steps go on being
            // counted in real time, as a headless run counts its frames: what is fed before a
            // step (a script's `foreground` among it) still comes on the step it names.
            const double interval = director.frameInterval();
            const double away = this->now();
            pending_ = std::min(pending_ + away - last_, interval);
            last_ = away;
            if (pending_ >= interval) {
                pending_ -= interval;
                if (options_.beforeStep) options_.beforeStep(steps_ + 1);
                ++steps_;
                if (options_.maxSteps >= 0 && steps_ >= options_.maxSteps) quit_ = true;
            }
            if (SDL_WaitEventTimeout(&e, int(std::max(1.0, (interval - pending_) * 1000.0))))
                handle(e);
            continue;
        }
        const Uint64 passStart = SDL_GetPerformanceCounter();
        while (SDL_PollEvent(&e)) handle(e);
        // Gone to the background in this batch: nothing more is simulated or shown.
        if (background_) continue;

        const double now = this->now();
        const double interval = director.frameInterval();
        // A stall (a dragged window, a debugger) must not turn into a burst of catch-up
        // steps: at most a few are run, the rest of the lost time is dropped.
        pending_ += now - last_;
        pending_ = std::min(pending_, std::max(1, options_.maxCatchUpSteps) * interval);
        last_ = now;
        int due = int(pending_ / interval);
        if (due == 0) {
            SDL_Delay(Uint32(std::max(0.0, (interval - pending_) * 1000.0)));
            continue;
        }
        pending_ -= due * interval;
        if (options_.maxSteps >= 0)
            due = int(std::min<std::int64_t>(due, options_.maxSteps - steps_));
        // All but the last step only simulate; the last one is drawn. Events are read
        // before every step, so what a step posts (or the player does meanwhile) is handled
        // before the next one however many steps a pass runs: the same order on a loaded
        // machine as on an idle one, and input lands on the step it was made in.
        bool drewThisPass = false;
        for (int i = 0; i < due; ++i) {
            if (i > 0) {
                while (SDL_PollEvent(&e)) handle(e);
                if (background_ || quit_ || director.hasEnded()) break;
            }
            if (i + 1 < due) {
                step(skipped);
                if (director.hasEnded()) break;
                continue;
            }
            // The game may set its design size at launch or later; the mapping follows it.
            renderer_->setDesignSize(director.designSize());
            renderer_->beginFrame();
            step(*renderer_);
            renderer_->endFrame();
            ++drawn;
            drewThisPass = true;
        }
        if (director.hasEnded()) break;
        const bool lastStep = options_.maxSteps >= 0 && steps_ >= options_.maxSteps;
        if ((options_.maxFrames >= 0 && drawn >= options_.maxFrames) || lastStep) {
            if (!options_.screenshotPath.empty()) saveScreenshot();
            quit_ = true;
        }
        if (drewThisPass) {
            SDL_RenderPresent(sdl_);
            if (options_.afterPresent)
                options_.afterPresent(steps_,
                                      double(SDL_GetPerformanceCounter() - passStart) / frequency);
            if (!iconSet) {
                setIcon(options_.iconPath);
                iconSet = true;
            }
            if (sound) {
                // Unless the game has put another backend in its place meanwhile.
                if (sound->backend) sound->backend->open(SdlAudioBackend::create());
                sound.reset();
            }
        }
    }
    if (options_.beforeTeardown) options_.beforeTeardown(steps_);
    // Closing the window ends the game the same way its own exit button does; one more
    // frame lets the director tear the scene down while the media still work.
    // An ended director tears its scene down even while the frame loop is stopped (closed
    // while away), so no restart is needed here.
    if (!director.hasEnded()) director.end();
    director.frame(float(director.frameInterval()), skipped);
    shutdownMedia();
    return 0;
}

}  // namespace

bool postTouch(TouchPhase phase, const Vec2& designPoint, int finger) {
    const Uint32 id = runningWindow.load();
    if (id == 0) return false;
    const Vec2 w = Director::shared().designToFrame(designPoint);
    SDL_Event e;
    SDL_zero(e);
    if (finger > 0) {
        // A touch screen reports fingers normalised over the window.
        const Size& frame = Director::shared().frameSize();
        e.type = phase == TouchPhase::Began   ? SDL_FINGERDOWN
                 : phase == TouchPhase::Moved ? SDL_FINGERMOTION
                                              : SDL_FINGERUP;
        e.tfinger.windowID = id;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = finger;
        e.tfinger.x = frame.width > 0 ? w.x / frame.width : 0;
        e.tfinger.y = frame.height > 0 ? w.y / frame.height : 0;
        e.tfinger.pressure = phase == TouchPhase::Ended ? 0.0f : 1.0f;
        return SDL_PushEvent(&e) == 1;
    }
    if (phase == TouchPhase::Moved) {
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = id;
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = int(w.x);
        e.motion.y = int(w.y);
    } else {
        e.type = phase == TouchPhase::Began ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = id;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = phase == TouchPhase::Began ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = int(w.x);
        e.button.y = int(w.y);
    }
    return SDL_PushEvent(&e) == 1;
}

bool postBackKey() {
    const Uint32 id = runningWindow.load();
    if (id == 0) return false;
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_KEYDOWN;
    e.key.windowID = id;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDLK_ESCAPE;
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    if (SDL_PushEvent(&e) != 1) return false;
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    return SDL_PushEvent(&e) == 1;
}

int runDesktop(Application& app, const DesktopOptions& options) {
    Desktop desktop(app, options);
    return desktop.run();
}

bool postWindowChange(WindowChange change) {
    const Uint32 id = runningWindow.load();
    if (id == 0) return false;
    SDL_Event e;
    SDL_zero(e);
    if (change == WindowChange::Closed) {
        e.type = SDL_QUIT;
        return SDL_PushEvent(&e) == 1;
    }
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    switch (change) {
        case WindowChange::Minimised:
            e.window.event = SDL_WINDOWEVENT_MINIMIZED;
            break;
        case WindowChange::Restored:
            e.window.event = SDL_WINDOWEVENT_RESTORED;
            break;
        case WindowChange::FocusLost:
            e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            break;
        default:
            e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
            break;
    }
    return SDL_PushEvent(&e) == 1;
}

}  // namespace engine::sdl
