// The desktop loop, the headless screenshot run and the window-input rules, all without a
// display: CTest selects SDL's off-screen video driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/DeferredAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/sdl/SdlDesktop.h"
#include "engine/platform/sdl/SdlImage.h"
#include "engine/platform/sdl/SdlInput.h"
#include "engine/platform/sdl/SdlMedia.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

class RedApp : public Application {
public:
    bool launches = true;
    bool didFinishLaunching() override {
        if (!launches) return false;
        Director::shared().setFrameInterval(1.0f / 60.0f);
        auto* scene = Scene::create();
        scene->addChild(ColorLayer::create(Rgba(255, 0, 0, 255)));
        // The top half blue, so an upside-down picture would show.
        auto* top = ColorLayer::create(Rgba(0, 0, 255, 255), 640, 480);
        top->setPosition(0, 480);
        scene->addChild(top);
        Director::shared().runFirstScene(scene);
        return true;
    }
};

std::string tempPng(const char* name) {
    return ::testing::TempDir() + name;
}

struct Picture {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    Rgba at(int x, int y) const {
        const std::uint8_t* p = &px[(std::size_t(y) * w + x) * 4];
        return Rgba(p[0], p[1], p[2], p[3]);
    }
};

Picture load(const std::string& path) {
    Picture p;
    EXPECT_TRUE(sdl::decodeImage(path, p.w, p.h, p.px)) << path;
    return p;
}

struct TouchLog {
    std::vector<std::pair<TouchPhase, Vec2>> events;
    std::vector<int> ids;  // the touch id of each event
    Retained<TouchListener> listener;
    explicit TouchLog(Node* node) : listener(TouchListener::create()) {
        listener->onBegan = [this](const Touch& t) {
            add(TouchPhase::Began, t);
            return true;
        };
        listener->onMoved = [this](const Touch& t) { add(TouchPhase::Moved, t); };
        listener->onEnded = [this](const Touch& t) { add(TouchPhase::Ended, t); };
        listener->onCancelled = [this](const Touch& t) { add(TouchPhase::Cancelled, t); };
        InputDispatcher::shared().addTouchListener(listener.get(), node);
    }
    void add(TouchPhase phase, const Touch& t) {
        events.push_back({phase, t.location});
        ids.push_back(t.id);
    }
};

}  // namespace

TEST(SdlDesktop, RunsFramesInAWindowAndSavesWhatItShows) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Harness fresh;
    RedApp app;
    sdl::DesktopOptions options;
    options.maxFrames = 3;
    options.screenshotPath = tempPng("desktop.png");
    std::remove(options.screenshotPath.c_str());
    ASSERT_EQ(sdl::runDesktop(app, options), 0);
    EXPECT_GE(Director::shared().frameCount(), 3u);
    EXPECT_TRUE(Director::shared().hasEnded());  // closing the window ends the game

    const Picture shot = load(options.screenshotPath);
    // 480 x 720, or smaller in the same portrait shape when the display is.
    ASSERT_GT(shot.w, 0);
    EXPECT_LE(shot.h, 720);
    EXPECT_NEAR(double(shot.w) / shot.h, 480.0 / 720.0, 0.01);
    EXPECT_EQ(shot.at(shot.w / 2, shot.h / 8), Rgba(0, 0, 255, 255));
    EXPECT_EQ(shot.at(shot.w / 2, shot.h * 7 / 8), Rgba(255, 0, 0, 255));
}

TEST(SdlDesktop, WithoutADisplaySaysSoInOneLineAndPointsToHeadless) {
    const char* had = getenv("SDL_VIDEODRIVER");
    const std::string saved = had ? had : "";
    const char* display = getenv("DISPLAY");
    const std::string savedDisplay = display ? display : "";
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    RedApp app;
    sdl::DesktopOptions options;
    options.program = "demon-sky";
    ::testing::internal::CaptureStderr();
    const int status = sdl::runDesktop(app, options);
    const std::string said = ::testing::internal::GetCapturedStderr();
    if (!saved.empty()) setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    if (!savedDisplay.empty()) setenv("DISPLAY", savedDisplay.c_str(), 1);

    EXPECT_EQ(status, 2);
    EXPECT_EQ(said.rfind("demon-sky: ", 0), 0u) << said;
    EXPECT_NE(said.find("--headless"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

// The sound device opens only once the first frame is on the screen: what the game asks for
// at launch is kept until then and handed over.
TEST(SdlDesktop, SoundOpensAfterTheFirstPresentWithWhatTheGameAskedMeanwhile) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Harness fresh;
    struct MusicApp : RedApp {
        bool didFinishLaunching() override {
            Audio::shared().playMusic("data/sound/none.mp3", true);
            return RedApp::didFinishLaunching();
        }
    } app;
    sdl::DesktopOptions options;
    options.maxFrames = 2;
    DeferredAudioBackend* deferred = nullptr;
    options.wrapAudio = [&](std::unique_ptr<AudioBackend> given) {
        deferred = dynamic_cast<DeferredAudioBackend*>(given.get());
        return given;
    };
    std::vector<std::pair<bool, std::size_t>> atPresent;  // open?, requests kept
    options.afterPresent = [&](std::int64_t, double) {
        if (deferred) atPresent.push_back({deferred->isOpen(), deferred->keptCount()});
    };
    ASSERT_EQ(sdl::runDesktop(app, options), 0);
    ASSERT_EQ(atPresent.size(), 2u);
    EXPECT_FALSE(atPresent[0].first);
    EXPECT_GE(atPresent[0].second, 1u);  // the music, with the volumes
    EXPECT_TRUE(atPresent[1].first);
    EXPECT_EQ(atPresent[1].second, 0u);
}

TEST(SdlHeadless, ScreenshotOfTheLastFrameNeedsNoDisplay) {
    Harness fresh;
    RedApp app;
    const std::string path = tempPng("headless.png");
    std::remove(path.c_str());
    setLogQuiet(true);
    ASSERT_EQ(sdl::runHeadless(app, 10, path), 0);
    setLogQuiet(false);
    EXPECT_EQ(Director::shared().frameCount(), 10u);
    const Picture shot = load(path);
    ASSERT_EQ(shot.w, 640);
    ASSERT_EQ(shot.h, 960);
    EXPECT_EQ(shot.at(320, 100), Rgba(0, 0, 255, 255));
    EXPECT_EQ(shot.at(320, 900), Rgba(255, 0, 0, 255));

    // A launch that fails, or a file that cannot be written, is an error status.
    setLogQuiet(true);
    app.launches = false;
    EXPECT_EQ(sdl::runHeadless(app, 1, path), 1);
    app.launches = true;
    Harness::resetEngine();
    EXPECT_EQ(sdl::runHeadless(app, 1, "/no/such/dir/shot.png"), 3);
    setLogQuiet(false);
}

TEST(SdlInputMapper, EveryFingerAndTheMouseAreTouchesOfTheirOwn) {
    Harness fresh;
    auto* scene = Scene::create();
    Director::shared().runFirstScene(scene);
    Director::shared().setFrameSize(Size(320, 480));  // half the design size
    TouchLog log(scene);
    sdl::InputMapper in;
    std::vector<std::pair<TouchPhase, int>> reported;  // what a recording gets
    in.onTouch = [&](TouchPhase phase, int id, const Vec2&) { reported.emplace_back(phase, id); };

    in.fingerDown(7, Vec2(0.5f, 0.5f));
    in.fingerDown(8, Vec2(0.1f, 0.1f));  // a second finger while the first is down
    in.mouseDown(Vec2(10, 10));          // and the mouse too
    in.fingerMoved(8, Vec2(0.2f, 0.2f));
    in.fingerMoved(7, Vec2(0.25f, 0.75f));
    in.fingerUp(7, Vec2(0.25f, 0.75f));
    in.fingerDown(9, Vec2(0.0f, 0.0f));  // takes the id finger 7 gave back
    in.fingerUp(8, Vec2(0.2f, 0.2f));
    in.cancel();                 // focus lost: the mouse and finger 9 are cancelled
    in.mouseUp(Vec2(32, 48));    // the release after a cancel is not a tap
    in.fingerUp(9, Vec2(0, 0));  // nor the lift
    fresh.stepFrame();

    using P = TouchPhase;
    struct Want {
        P phase;
        int id;
        Vec2 at;
    };
    const std::vector<Want> want = {
        {P::Began, 1, {320, 480}},   {P::Began, 2, {64, 864}},  {P::Began, 0, {20, 940}},
        {P::Moved, 2, {128, 768}},   {P::Moved, 1, {160, 240}}, {P::Ended, 1, {160, 240}},
        {P::Began, 1, {0, 960}},     {P::Ended, 2, {128, 768}}, {P::Cancelled, 0, {20, 940}},
        {P::Cancelled, 1, {0, 960}},
    };
    ASSERT_EQ(log.events.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(log.events[i].first, want[i].phase) << i;
        EXPECT_EQ(log.ids[i], want[i].id) << i;
        EXPECT_NEAR(log.events[i].second.x, want[i].at.x, 1e-3) << i;
        EXPECT_NEAR(log.events[i].second.y, want[i].at.y, 1e-3) << i;
    }
    // Every touch is recorded with its id, the cancels not (they come with going to the
    // background, which is recorded instead).
    std::vector<std::pair<P, int>> wantReported;
    for (std::size_t i = 0; i < want.size(); ++i)
        if (want[i].phase != P::Cancelled) wantReported.emplace_back(want[i].phase, want[i].id);
    EXPECT_EQ(reported, wantReported);
    Director::shared().setFrameSize(Size(640, 960));
}

// The window system's minimise / restore / close arrive through the real event loop.
TEST(SdlDesktop, MinimiseAndRestoreCallTheHooksAndCloseEndsTheGame) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Harness fresh;
    struct HookApp : RedApp {
        std::vector<std::string> calls;
        std::uint64_t framesWhileAway = 0;
        bool didFinishLaunching() override {
            RedApp::didFinishLaunching();
            Director::shared().runningScene()->schedule("script", [this](float) {
                const auto frame = Director::shared().frameCount();
                if (frame == 3) sdl::postWindowChange(sdl::WindowChange::Minimised);
                if (frame == 6) sdl::postWindowChange(sdl::WindowChange::Closed);
            });
            return true;
        }
        void didEnterBackground() override {
            calls.push_back("background");
            Director::shared().stopFrameLoop();
            framesWhileAway = Director::shared().frameCount();
            sdl::postWindowChange(sdl::WindowChange::Restored);
        }
        void willEnterForeground() override {
            calls.push_back("foreground");
            framesWhileAway = Director::shared().frameCount() - framesWhileAway;
            Director::shared().startFrameLoop();
        }
    } app;

    EXPECT_FALSE(sdl::postWindowChange(sdl::WindowChange::Minimised));  // no window yet
    ASSERT_EQ(sdl::runDesktop(app), 0);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"background", "foreground"}));
    EXPECT_EQ(app.framesWhileAway, 0u);
    EXPECT_TRUE(Director::shared().hasEnded());
}

// Time spent in the background is not played back on return, even when going away and
// coming back arrive in one batch of events; and a window closed while away still tears
// the game down.
TEST(SdlDesktop, TimeAwayIsNotCaughtUpAndClosingWhileAwayTearsDown) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Harness fresh;
    // A fake clock: every look at it is a little over one frame later, so each pass of the
    // loop runs exactly one step whatever the machine's load; time away jumps it ahead.
    struct FakeClock {
        double t = 100.0;
        int reads = 0;
        double read() {
            ++reads;
            return t += Director::shared().frameInterval() * 1.01;
        }
    };
    struct AwayApp : RedApp {
        bool closeWhileAway = false;
        FakeClock* clock = nullptr;
        int backAtRead = -1;     // the clock reads when the window came back
        int firstPassRead = -1;  // the clock read of the first pass that ran after that
        int stepsInFirstPass = 0;
        bool didFinishLaunching() override {
            RedApp::didFinishLaunching();
            Director::shared().runningScene()->schedule("script", [this](float) {
                const auto frame = Director::shared().frameCount();
                if (frame == 3) {
                    sdl::postWindowChange(sdl::WindowChange::Minimised);
                    if (!closeWhileAway) sdl::postWindowChange(sdl::WindowChange::Restored);
                }
                if (backAtRead >= 0) {
                    if (firstPassRead < 0) firstPassRead = clock->reads;
                    if (clock->reads == firstPassRead) ++stepsInFirstPass;
                }
                if (frame == 40) sdl::postWindowChange(sdl::WindowChange::Closed);
            });
            return true;
        }
        void didEnterBackground() override {
            Director::shared().stopFrameLoop();
            if (closeWhileAway) {
                sdl::postWindowChange(sdl::WindowChange::Closed);
                return;
            }
            // Away for far longer than any catch-up the loop allows.
            clock->t += 10.0;
        }
        void willEnterForeground() override {
            Director::shared().startFrameLoop();
            backAtRead = clock->reads;
        }
    };

    FakeClock clock;
    sdl::DesktopOptions options;
    options.clock = [&clock] { return clock.read(); };
    AwayApp away;
    away.clock = &clock;
    ASSERT_EQ(sdl::runDesktop(away, options), 0);
    ASSERT_GE(away.firstPassRead, 0);
    EXPECT_EQ(away.stepsInFirstPass, 1);

    Harness::resetEngine();
    AwayApp closed;
    closed.clock = &clock;
    closed.closeWhileAway = true;
    ASSERT_EQ(sdl::runDesktop(closed, options), 0);
    EXPECT_TRUE(Director::shared().hasEnded());
    EXPECT_EQ(Director::shared().runningScene(), nullptr);
}

// Escape on a desktop keyboard (and a device's back button) is the game's back key, through
// the real window's event loop; a held key is one press and other keys are not back.
TEST(SdlDesktop, EscapeReachesTheGameAsTheBackKey) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Harness fresh;
    struct KeyApp : RedApp {
        std::vector<std::string> keys;
        Retained<KeyListener> listener;
        static void key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
            SDL_Event e{};
            e.type = type;
            e.key.type = type;
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.repeat = repeat;
            e.key.keysym.sym = sym;
            SDL_PushEvent(&e);
        }
        bool didFinishLaunching() override {
            RedApp::didFinishLaunching();
            Scene* scene = Director::shared().runningScene();
            listener.reset(KeyListener::create());
            listener->onPressed = [this](int k) { keys.push_back("down " + std::to_string(k)); };
            listener->onReleased = [this](int k) { keys.push_back("up " + std::to_string(k)); };
            InputDispatcher::shared().addKeyListener(listener.get(), scene);
            scene->schedule("script", [](float) {
                const auto frame = Director::shared().frameCount();
                if (frame == 3) {
                    key(SDL_KEYDOWN, SDLK_ESCAPE);
                    key(SDL_KEYDOWN, SDLK_ESCAPE, 1);  // auto-repeat while held
                    key(SDL_KEYUP, SDLK_ESCAPE);
                    key(SDL_KEYDOWN, SDLK_a);
                    key(SDL_KEYUP, SDLK_a);
                }
                if (frame == 6) {
                    key(SDL_KEYDOWN, SDLK_AC_BACK);
                    key(SDL_KEYUP, SDLK_AC_BACK);
                }
                if (frame == 9) sdl::postWindowChange(sdl::WindowChange::Closed);
            });
            return true;
        }
    } app;
    ASSERT_EQ(sdl::runDesktop(app), 0);
    const std::string back = std::to_string(kKeyBack);
    EXPECT_EQ(app.keys, (std::vector<std::string>{"down " + back, "up " + back, "down " + back,
                                                  "up " + back}));
}
