#pragma once

#include <cstdint>
#include <string>

namespace engine {
class Application;
}

namespace engine::sdl {

struct DesktopOptions {
    std::string title = "My Game";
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
};

// Runs the game in a desktop window: the design canvas stretched over the whole window
// (exact fit), the mouse and the first finger as the touch, Escape as the back key, F11 for
// full screen, minimising or losing focus as going to the background. The simulation steps
// at the director's frame interval whatever the display's refresh; each pass of the loop
// draws once. Returns the process exit code: 0 on a normal end, 1 when the app fails to
// launch, 2 when no display can be opened (after one line pointing to --headless).
int runDesktop(Application& app, const DesktopOptions& options = DesktopOptions());

// Automation and tests: queues the window event a window system would send to the running
// desktop loop (from any thread). False when no desktop loop is running.
enum class WindowChange { Minimised, Restored, FocusLost, FocusGained, Closed };
bool postWindowChange(WindowChange change);

}  // namespace engine::sdl
