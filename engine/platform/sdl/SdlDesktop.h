#pragma once

// engine/platform/sdl uses core, math, audio, platform, render, input, scene.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/math/Geometry.h"

namespace engine {
class Application;
}

namespace engine::sdl {

struct DesktopOptions {
    std::string title = "My Game";
    // The program's name, which the lines it prints when no window can be opened start with
    // ("name: No display could be opened; ..."); empty: no prefix.
    std::string program;
    // Portrait by default; shrunk (keeping 2:3) when the display is smaller.
    int width = 480;
    int height = 720;
    bool fullscreen = false;
    // Asset path of the window icon (looked up after launch, so through the game's search
    // paths); empty keeps the system's default.
    std::string iconPath;
    // Automation: stop after this many drawn frames (< 0 = run until the game ends or the
    // window closes), saving the last one to `screenshotPath` when it is set.
    std::int64_t maxFrames = -1;
    std::string screenshotPath;

    // The simulation runs in fixed steps of the director's frame interval, counted from 1.
    // After a hitch (a dragged window, a slow disk) at most this many steps are caught up;
    // the rest of the lost time is let go rather than played in a burst.
    int maxCatchUpSteps = 4;
    // The loop's real-time clock in seconds (monotonic); empty = the system's performance
    // counter. Tests give a fake one so what they check does not hang on the machine's load.
    std::function<double()> clock;
    // Stop after this many steps (< 0 = no limit).
    std::int64_t maxSteps = -1;
    // Runs before each step, with the number of the step about to run (automation: the
    // script player and the autopilot). In the background steps are still counted at the
    // frame interval, and this runs before each, though nothing is simulated or drawn.
    std::function<void(std::int64_t step)> beforeStep;
    // Every input the game receives from the window, with the step it is delivered in
    // (recording): every touch with its id and design point, the back key's release, and the
    // trips to the background and back (touch id 0 for those).
    enum class InputKind { Down, Move, Up, Back, Background, Foreground };
    std::function<void(std::int64_t step, InputKind kind, const Vec2& designPoint, int touchId)>
        onInput;
    // Replaces the audio backend the window would install with what this returns when given
    // it (automation: a counting wrapper). Called once, before the app launches. The backend
    // given keeps the game's requests until the first frame has been presented, then opens
    // SDL_mixer (or the silent backend without a device or the library) and hands them over.
    std::function<std::unique_ptr<AudioBackend>(std::unique_ptr<AudioBackend>)> wrapAudio;
    // Runs after each frame is presented, with the steps run so far and the seconds the pass
    // took from reading events to the present returning (start-up and hitch measurements).
    std::function<void(std::int64_t steps, double passSeconds)> afterPresent;
    // Runs once the loop is over, before the scene is torn down, with the steps run.
    std::function<void(std::int64_t steps)> beforeTeardown;
};

// Runs the game in a desktop window: the design canvas stretched over the whole window
// (exact fit), the mouse and each finger as touches of their own, Escape as the back key, F11 for
// full screen, minimising or losing focus as going to the background. The simulation steps
// at the director's frame interval whatever the display's refresh; each pass of the loop
// draws once. Returns the process exit code: 0 on a normal end, 1 when the app fails to
// launch, 2 when no display can be opened (after one line pointing to --headless). The
// first scene's pictures start decoding (Application::willLaunch) once the display is
// connected, while the window and its renderer are made; sound opens after the first frame
// has been presented (see wrapAudio).
int runDesktop(Application& app, const DesktopOptions& options = DesktopOptions());

// Automation and tests: queues the window event a window system would send to the running
// desktop loop (from any thread). False when no desktop loop is running.
enum class WindowChange { Minimised, Restored, FocusLost, FocusGained, Closed };
bool postWindowChange(WindowChange change);

// Automation: queues the mouse event a player's click at `designPoint` would make (Began =
// button down, Moved = motion with the button held, Ended = button up), so it goes through
// the window's whole input path; `finger` 1 or more queues that touch-screen finger's event
// instead (the window numbers fingers itself, from 1). False when no desktop loop is running.
bool postTouch(TouchPhase phase, const Vec2& designPoint, int finger = 0);
// Queues a press and release of Escape (the back key).
bool postBackKey();

}  // namespace engine::sdl
