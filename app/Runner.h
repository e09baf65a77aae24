#pragma once

#include "Options.h"
#include "Script.h"

namespace engine {
class Application;
}

namespace runner {

// Exit codes of demon-sky.
enum ExitCode {
    kExitOk = 0,
    kExitLaunchFailed = 1,
    kExitUsage = 2,  // a bad flag, or no display for the window
    kExitScreenshot = 3,
    kExitScript = 4,           // a bad script line, or a press of a widget that is not there
    kExitIo = 5,               // a state, record or script file that cannot be read or written
    kExitDataFolderInUse = 6,  // another running game holds the data folder
};

// The headless run: fixed 1/60 s steps as fast as the machine allows, no window, no sound
// device; only the frames to capture are drawn.
int runHeadless(engine::Application& app, const Options& options, const Script& script);

// The window: the same fixed steps (at real time), the script and the autopilot fed
// through the window's input path, and --record.
int runWindow(engine::Application& app, const Options& options, const Script& script);

}  // namespace runner
