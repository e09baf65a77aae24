/*
 * Runs the game from start to exit, either without a window as fast as the frames can be stepped
 * or inside the desktop window. In both modes a Player turns script events and autopilot taps into
 * touches and keys just before each frame, and an InputSink carries them to the game. Headless,
 * the loop here steps the director itself and draws only the frames that need a screenshot. In the
 * window, the desktop loop owns the stepping and calls back through hooks set up here. State
 * lines, recordings and exit codes hang on the same frame numbers, which count from 1.
 */
#include "Runner.h"

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>

#include "AppDelegate.h"
#include "Autopilot.h"
#include "RunnerAudio.h"
#include "SceneQuery.h"
#include "Snapshot.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/sdl/SdlDesktop.h"
#include "engine/platform/sdl/SdlMedia.h"
#include "engine/platform/sdl/SdlOffscreen.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace runner {

namespace {

constexpr int kShotWidth = 640;
constexpr int kShotHeight = 960;
// Without --frames a headless run lasts until a second after the script's last event, or
// ten seconds of play.
constexpr std::int64_t kDefaultFrames = 600;

// Where script and autopilot input goes: straight into the game's input queue (headless)
// or through the window's event queue (desktop).
class InputSink {
public:
    virtual ~InputSink() = default;
    // `finger` is the touch's id: 0 for the mouse or a lone finger, others from 1.
    virtual void touch(engine::TouchPhase phase, int finger, const engine::Vec2& p) = 0;
    virtual void backKey() = 0;
    virtual void background() = 0;
    virtual void foreground() = 0;
};

// Writes what the window receives as a script that --headless --script replays.
class Recorder {
public:
    // The seed and start lines come ahead of the events. `options.seed` is written as it stands,
    // so it must already be the seed the run uses.
    bool open(const Options& options, std::string& error) {
        const std::string& path = options.recordPath;
        // Never through a link planted at the path (it would write wherever that points).
        file_ = engine::Files::shared().openOutput(path, false);
        if (!file_) {
            error = "cannot open the record file '" + path + "' for writing (" +
                    std::strerror(errno) + ")";
            return false;
        }
        std::fprintf(file_, "seed %u\n", options.seed);
        // A run begun in a battle replays there without the flag.
        if (options.startBattle) {
            if (options.battlefield > 0)
                std::fprintf(file_, "start battle:%d\n", options.battlefield);
            else
                std::fprintf(file_, "start battle\n");
        }
        std::fprintf(file_, "# recorded by demon-sky --record\n");
        std::fflush(file_);
        return true;
    }
    ~Recorder() {
        if (file_) std::fclose(file_);
    }
    void write(std::int64_t step, engine::sdl::DesktopOptions::InputKind kind,
               const engine::Vec2& p, int finger = 0) {
        // With no file open this does nothing, so the window's input hook can call it whether or
        // not a recording was asked for.
        if (!file_) return;
        using K = engine::sdl::DesktopOptions::InputKind;
        ScriptEvent e;
        e.frame = step;
        e.x = p.x;
        e.y = p.y;
        e.hasPoint = true;
        e.finger = finger;
        switch (kind) {
            case K::Down:
                e.kind = ScriptEvent::Kind::Down;
                break;
            case K::Move:
                e.kind = ScriptEvent::Kind::Move;
                break;
            case K::Up:
                e.kind = ScriptEvent::Kind::Up;
                break;
            case K::Back:
                e.kind = ScriptEvent::Kind::KeyBack;
                break;
            case K::Background:
                e.kind = ScriptEvent::Kind::Background;
                break;
            case K::Foreground:
                e.kind = ScriptEvent::Kind::Foreground;
                break;
        }
        // Flushed line by line, so a run that is killed keeps what it played.
        std::fprintf(file_, "%s\n", formatEvent(e).c_str());
        std::fflush(file_);
    }

private:
    std::FILE* file_ = nullptr;
};

// The headless sink. It records each input under the current frame, passes it to the dispatcher,
// and remembers which fingers are down so that going to the background can cancel them. setFrame
// must come before the input of a frame, or the recording carries the frame before.
class QueueSink : public InputSink {
public:
    explicit QueueSink(engine::Application& app, Recorder* recorder = nullptr)
        : app_(app), recorder_(recorder) {}
    // The frame the input that follows is for (the recording needs it).
    void setFrame(std::int64_t frame) { frame_ = frame; }
    void touch(engine::TouchPhase phase, int finger, const engine::Vec2& p) override {
        using K = engine::sdl::DesktopOptions::InputKind;
        // A phase other than Began or Moved is recorded as Up.
        if (recorder_)
            recorder_->write(frame_,
                             phase == engine::TouchPhase::Began   ? K::Down
                             : phase == engine::TouchPhase::Moved ? K::Move
                                                                  : K::Up,
                             p, finger);
        engine::InputDispatcher::shared().queueTouch(phase, finger, p);
        // The fingers down, in the order they came down (as the window keeps them).
        auto it = std::find_if(down_.begin(), down_.end(),
                               [finger](const Down& d) { return d.finger == finger; });
        if (phase == engine::TouchPhase::Began) {
            // A second Began for a finger already down only moves its entry, so each finger has
            // one entry and is cancelled once.
            if (it == down_.end()) {
                down_.push_back(Down{finger, p});
            } else {
                it->last = p;
            }
        } else if (it != down_.end()) {
            if (phase == engine::TouchPhase::Moved) {
                it->last = p;
            } else {
                down_.erase(it);
            }
        }
    }
    void backKey() override {
        // One Back line in the recording stands for both the press and the release queued below.
        if (recorder_) recorder_->write(frame_, engine::sdl::DesktopOptions::InputKind::Back, {});
        engine::InputDispatcher::shared().queueKey(engine::kKeyBack, true);
        engine::InputDispatcher::shared().queueKey(engine::kKeyBack, false);
    }
    void background() override {
        // A repeated background is dropped before it reaches the recording or the app, so the app
        // sees background and foreground strictly in turn. foreground() does the same from its
        // side.
        if (away_) return;
        away_ = true;
        if (recorder_)
            recorder_->write(frame_, engine::sdl::DesktopOptions::InputKind::Background, {});
        // As the window does: every touch in progress is cancelled, then the app is told.
        for (const Down& d : down_)
            engine::InputDispatcher::shared().queueTouch(engine::TouchPhase::Cancelled, d.finger,
                                                         d.last);
        // An Up that the script still sends for one of these fingers is queued as usual, and finds
        // no entry to erase here.
        down_.clear();
        app_.didEnterBackground();
    }
    void foreground() override {
        if (!away_) return;
        away_ = false;
        if (recorder_)
            recorder_->write(frame_, engine::sdl::DesktopOptions::InputKind::Foreground, {});
        app_.willEnterForeground();
    }

private:
    struct Down {
        int finger;
        engine::Vec2 last;
    };
    // Neither the app nor the recorder is owned, and both must outlive the sink. A null recorder
    // means no recording.
    engine::Application& app_;
    Recorder* recorder_;
    std::int64_t frame_ = 0;
    bool away_ = false;
    std::vector<Down> down_;
};

// The sink for the desktop window. It has no recorder, as recording there hangs on the window's
// onInput hook, which also gets the player's own input.
class WindowSink : public InputSink {
public:
    void touch(engine::TouchPhase phase, int finger, const engine::Vec2& p) override {
        engine::sdl::postTouch(phase, p, finger);
    }
    void backKey() override { engine::sdl::postBackKey(); }
    void background() override {
        engine::sdl::postWindowChange(engine::sdl::WindowChange::Minimised);
    }
    void foreground() override {
        engine::sdl::postWindowChange(engine::sdl::WindowChange::Restored);
    }
};

// Plays the script's events and the autopilot's taps into a sink, frame by frame.
class Player {
public:
    Player(const Options& o, const Script& s, InputSink& sink, int latency = 0)
        : options_(o), script_(s), sink_(sink) {
        if (o.bot) {
            // Without a seeded run the bot starts from 0, whatever `seed` holds.
            bot_ = std::make_unique<Autopilot>(o.seeded ? o.seed : 0);
            bot_->setInputLatency(latency);
        }
    }

    // Before frame `frame`. False (with `error`) on a press that finds nothing.
    bool feed(std::int64_t frame, std::string& error) {
        using K = ScriptEvent::Kind;
        // Relies on the events standing in ascending frame order, as it stops at the first one
        // still to come. With events at frames 10, 10 and 25, feed(10) plays two and leaves the
        // third until feed(25). `next_` never goes back, so frames must be fed in rising order.
        while (next_ < script_.events.size() && script_.events[next_].frame <= frame) {
            const ScriptEvent& e = script_.events[next_++];
            if (e.frame < frame) continue;  // a frame the run skipped (never in practice)
            // An event without a point lands in the middle of the design area.
            const engine::Vec2 p = e.hasPoint ? engine::Vec2(e.x, e.y) : centre();
            switch (e.kind) {
                case K::Tap:
                    // Both halves of a tap go out before the same frame, so the game gets the
                    // press and the release in one step.
                    sink_.touch(engine::TouchPhase::Began, e.finger, p);
                    sink_.touch(engine::TouchPhase::Ended, e.finger, p);
                    break;
                case K::Down:
                    sink_.touch(engine::TouchPhase::Began, e.finger, p);
                    break;
                case K::Move:
                    sink_.touch(engine::TouchPhase::Moved, e.finger, p);
                    break;
                case K::Up:
                    sink_.touch(engine::TouchPhase::Ended, e.finger, p);
                    break;
                case K::KeyBack:
                    sink_.backKey();
                    break;
                case K::Background:
                    sink_.background();
                    break;
                case K::Foreground:
                    sink_.foreground();
                    break;
                case K::Press: {
                    // Looked up now, not when the script is loaded, as the widgets depend on the
                    // scene the last frame left. Events earlier in this same frame are only queued
                    // so far, so a press cannot count on a widget that one of them is about to
                    // open: it needs a later frame.
                    const std::vector<TouchTarget> targets = touchTargets();
                    const TouchTarget* t = findTarget(targets, e.name, e.hasTag, e.tag);
                    if (!t) {
                        error = "frame " + std::to_string(e.frame) + " (script line " +
                                std::to_string(e.line) + "): no visible, touchable widget named '" +
                                e.name + "'" +
                                (e.hasTag ? " with tag " + std::to_string(e.tag) : std::string()) +
                                " in the " + sceneName() + " scene";
                        return false;
                    }
                    const engine::Vec2 c = t->centre();
                    sink_.touch(engine::TouchPhase::Began, 0, c);
                    sink_.touch(engine::TouchPhase::Ended, 0, c);
                    break;
                }
            }
        }
        // The bot comes after the script, and the two can play together: its taps follow the
        // script's for the same frame.
        if (bot_) {
            for (const BotAction& a : bot_->act(frame)) {
                sink_.touch(engine::TouchPhase::Began, 0, a.point);
                sink_.touch(engine::TouchPhase::Ended, 0, a.point);
            }
        }
        return true;
    }

    std::int64_t lastScriptFrame() const {
        return script_.events.empty() ? 0 : script_.events.back().frame;
    }

private:
    static engine::Vec2 centre() {
        const engine::Size& d = engine::Director::shared().designSize();
        return engine::Vec2(d.width / 2, d.height / 2);
    }
    const Options& options_;
    const Script& script_;
    InputSink& sink_;
    std::size_t next_ = 0;
    std::unique_ptr<Autopilot> bot_;
};

// --state FILE at the end, or one line every K frames with --state-every.
class StateWriter {
public:
    explicit StateWriter(const Options& o) : options_(o) {}
    // Opens a file only for the periodic mode. In the other cases `file_` stays null, which is how
    // afterFrame knows it has nothing to do.
    bool open(std::string& error) {
        if (options_.statePath.empty() || options_.stateEvery <= 0) return true;
        file_ = engine::Files::shared().openOutput(options_.statePath, true);
        if (!file_) {
            error = "cannot open the state file '" + options_.statePath + "' for appending (" +
                    std::strerror(errno) + ")";
            return false;
        }
        return true;
    }
    ~StateWriter() {
        if (file_) std::fclose(file_);
    }
    void afterFrame(std::int64_t frame) {
        // `file_` is set only when `stateEvery` is above 0, so the remainder never divides by
        // zero. With K = 60, frames 60, 120 and 180 get a line.
        if (!file_ || frame % options_.stateEvery != 0) return;
        const std::string line = snapshotJson(frame);
        // Flushed line by line, like the record file: a run that is killed keeps its states,
        // and whoever follows the file while the game runs (tools/memory_curve.py) reads
        // the frame the game has really reached.
        std::fprintf(file_, "%s\n", line.c_str());
        std::fflush(file_);
    }
    // The counterpart for a state file without --state-every: one snapshot replaces the file's
    // content. In the periodic mode it writes nothing, as afterFrame has done the work.
    bool atEnd(std::int64_t frame, std::string& error) {
        if (options_.statePath.empty() || options_.stateEvery > 0) return true;
        // A temporary and a rename: a link planted at the path is replaced, not written through.
        const std::string line = snapshotJson(frame) + "\n";
        engine::setLogQuiet(true);  // the one line is the runner's
        const bool ok =
            engine::Files::shared().writeAtomically(options_.statePath, line.data(), line.size());
        engine::setLogQuiet(false);
        if (!ok) {
            error = "cannot write the state file '" + options_.statePath + "'";
            return false;
        }
        return true;
    }

private:
    const Options& options_;
    std::FILE* file_ = nullptr;
};

void fail(const std::string& message) {
    std::fprintf(stderr, "demon-sky: %s\n", message.c_str());
}

}  // namespace

// Steps the game with a fixed frame interval and no waiting, so a run depends on its frame numbers
// and not on the clock. Options that cannot work, such as a file that will not open or a
// screenshot past the end, are refused before the game launches.
int runHeadless(engine::Application& app, const Options& options, const Script& script) {
    engine::sdl::installMedia(false);
    installRunnerAudio();
    engine::Director& director = engine::Director::shared();
    director.setFrameSize(engine::Size(kShotWidth, kShotHeight));
    Recorder recorder;
    std::string error;
    if (!options.recordPath.empty() && !recorder.open(options, error)) {
        fail(error);
        return kExitIo;
    }
    QueueSink sink(app, options.recordPath.empty() ? nullptr : &recorder);
    Player player(options, script, sink);
    std::int64_t frames = options.frames;
    // A script ending at frame 300 still gets 600 frames, as 360 is less than the default; one
    // ending at 900 gets 960.
    if (frames < 0) frames = std::max(kDefaultFrames, player.lastScriptFrame() + 60);
    std::map<std::int64_t, std::vector<std::string>> shots;
    for (const auto& s : options.screenshots) {
        if (s.first > frames) {
            fail("--screenshot " + std::to_string(s.first) + ":" + s.second +
                 " is after the last frame (" + std::to_string(frames) + ")");
            return kExitUsage;
        }
        shots[s.first].push_back(s.second);
    }
    // The last screenshot is filed under the planned last frame like the others. A run of 0 frames
    // has no such frame and takes none.
    if (!options.screenshotLast.empty() && frames > 0)
        shots[frames].push_back(options.screenshotLast);

    StateWriter state(options);
    if (!state.open(error)) {
        fail(error);
        return kExitIo;
    }
    if (!app.didFinishLaunching()) {
        fail("the game failed to launch");
        engine::sdl::shutdownMedia();
        return kExitLaunchFailed;
    }
    std::unique_ptr<engine::sdl::SdlOffscreen> target;
    int status = kExitOk;
    std::int64_t frame = 0;
    // Needs `target` to exist. A failed picture does not stop the rest or the run, it only sets
    // the exit code.
    auto savePictures = [&](const std::vector<std::string>& paths) {
        for (const std::string& path : paths) {
            if (!target->savePng(path)) {
                fail("cannot write the screenshot '" + path + "'");
                status = kExitScreenshot;
            }
        }
    };
    // `frame` is the last frame completed and `f` the one about to run. When the script fails, the
    // loop leaves before `frame` moves on, so the final state is labelled with the last frame that
    // really ran.
    while (frame < frames && !director.hasEnded()) {
        const std::int64_t f = frame + 1;
        sink.setFrame(f);
        if (!player.feed(f, error)) {
            fail(error);
            status = kExitScript;
            break;
        }
        auto due = shots.find(f);
        if (due != shots.end()) {
            // This frame is drawn for real; all others are run without drawing.
            if (!target)
                target = engine::sdl::SdlOffscreen::create(kShotWidth, kShotHeight,
                                                           director.designSize());
            if (!target) {
                fail("no off-screen target for screenshots");
                status = kExitScreenshot;
                // The frame is still stepped without its picture, so the game's course and the
                // frame count stay in line.
                director.frameUndrawn(director.frameInterval());
            } else {
                target->beginFrame();
                director.frame(director.frameInterval(), target->renderer());
                savePictures(due->second);
                // What is left in `shots` has not been taken; the check after the loop relies on
                // this.
                shots.erase(due);
            }
        } else {
            director.frameUndrawn(director.frameInterval());
        }
        frame = f;
        state.afterFrame(frame);
    }
    // The game ended before the last frame: the last screenshot shows the frame it ended on.
    if (status == kExitOk && !options.screenshotLast.empty() && shots.count(frames)) {
        // Reached only if the entry for the planned last frame is still there. With 600 frames
        // planned and a game that ends at 450, entry 600 was never due, so the picture shows frame
        // 450.
        engine::sdl::Frame last = engine::sdl::drawCurrentFrame(kShotWidth, kShotHeight);
        if (last.empty() || !last.savePng(options.screenshotLast)) {
            fail("cannot write the screenshot '" + options.screenshotLast + "'");
            status = kExitScreenshot;
        }
    }
    // Written after a failed script or screenshot too. An earlier failure keeps its exit code, and
    // a state error sets one only on a run that was fine until then.
    if (!state.atEnd(frame, error)) {
        fail(error);
        if (status == kExitOk) status = kExitIo;
    }
    target.reset();
    // One more frame lets an ended director tear its scene down.
    if (director.hasEnded()) director.frameUndrawn(director.frameInterval());
    engine::sdl::shutdownMedia();
    return status;
}

// Fills in the desktop loop's hooks and hands over control until the window closes. The hooks hold
// references to the locals here, which is sound because runDesktop returns before they go. For
// each step, the state line of the step before is written first, then the input for the coming
// step is posted.
int runWindow(engine::Application& app, const Options& options, const Script& script) {
    WindowSink sink;
    Player player(options, script, sink, 1);
    StateWriter state(options);
    Recorder recorder;
    std::string error;
    if (!state.open(error)) {
        fail(error);
        return kExitIo;
    }
    if (!options.recordPath.empty() && !recorder.open(options, error)) {
        fail(error);
        return kExitIo;
    }
    engine::sdl::DesktopOptions d;
    d.title = AppDelegate::kGameName;
    d.program = "demon-sky";
    d.fullscreen = options.fullscreen;
    d.iconPath = "data/imgs/app_icon.png";
    d.maxSteps = options.frames;
    // Real sound, counted on the way for the snapshot.
    d.wrapAudio = [](std::unique_ptr<engine::AudioBackend> real) {
        return std::unique_ptr<engine::AudioBackend>(new RunnerAudio(std::move(real)));
    };
    d.screenshotPath = options.screenshotLast;
    int status = kExitOk;
    d.beforeStep = [&](std::int64_t step) {
        // The close request posted below goes through the window's queue, so more steps may come
        // before it takes effect. This keeps the failed script from being fed further and its
        // error from being printed again.
        if (status != kExitOk) return;
        if (!player.feed(step, error)) {
            fail(error);
            status = kExitScript;
            engine::sdl::postWindowChange(engine::sdl::WindowChange::Closed);
        }
    };
    d.onInput = [&](std::int64_t step, engine::sdl::DesktopOptions::InputKind kind,
                    const engine::Vec2& p, int touchId) {
        recorder.write(step, kind, p, touchId);
        (void)state;
    };
    // DEMONSKY_FRAME_LOG=FILE: one line a presented frame, for bench/first_frame.py and the
    // hitch measurement: the step, the scene, when the present returned (CLOCK_MONOTONIC, ms)
    // and how long the pass took (ms).
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> frameLog(nullptr, &std::fclose);
    // An empty variable counts as unset. A log that cannot be opened is reported and the game runs
    // on without it.
    if (const char* path = std::getenv("DEMONSKY_FRAME_LOG"); path && *path) {
        frameLog.reset(std::fopen(path, "w"));
        if (!frameLog) engine::log("Frame log '%s' cannot be written", path);
    }
    if (frameLog) {
        d.afterPresent = [&](std::int64_t steps, double passSeconds) {
            // Seconds and nanoseconds are joined into milliseconds: 12 s and 345678000 ns print as
            // 12345.678, and a pass of 0.0167 s as 16.700.
            timespec now;
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::fprintf(frameLog.get(), "present %lld %s %.3f %.3f\n",
                         static_cast<long long>(steps), sceneName().c_str(),
                         double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6, passSeconds * 1e3);
        };
    }
    std::int64_t ran = 0;
    d.beforeTeardown = [&](std::int64_t steps) {
        ran = steps;
        // The last step has no following beforeStep to write its line, so it is written here. With
        // K = 100 and 300 steps, the lines for 100 and 200 come from steps 101 and 201, and the
        // one for 300 from here. The test for 0 matters because 0 is a multiple of every K and
        // would add a line for a frame that never ran.
        if (steps > 0) state.afterFrame(steps);
        if (!state.atEnd(steps, error)) {
            fail(error);
            if (status == kExitOk) status = kExitIo;
        }
    };
    // The per-frame state lines follow the steps.
    auto inner = d.beforeStep;
    // `inner` is a copy taken before the hook is replaced, and is captured by value. Calling
    // `d.beforeStep` from inside would call this same function again without end.
    d.beforeStep = [&, inner](std::int64_t step) {
        if (step > 1) state.afterFrame(step - 1);
        inner(step);
    };
    const int code = engine::sdl::runDesktop(app, d);
    (void)ran;
    // A failure of the desktop loop itself wins over the status gathered in the hooks, which is
    // returned only when the loop ended normally.
    if (code != 0) return code == 2 ? kExitUsage : kExitLaunchFailed;
    return status;
}

}  // namespace runner
