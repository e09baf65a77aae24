#pragma once

#include "QZEvent.h"
#include "engine/platform/Application.h"

// The application object: start-up, background and foreground hooks. The desktop window,
// the headless runner and the tests all drive the game through it.
class AppDelegate : public engine::Application {
public:
    // The game's name: the desktop window's title (the web page's <title> says the same).
    static constexpr const char* kGameName = "Demon Sky";
    // Settings key: 1 tones the impact feedback down (shakes at a third, flashes as fades).
    static constexpr const char* kReduceMotionKey = "ReduceMotion";

    AppDelegate();
    ~AppDelegate() override;

    // Design canvas 640 x 960 (exact fit), frame interval 1/60 s, search path "res", then the
    // first event to the router (the logo, or the battle asked for with setStartBattle).
    // Before that, a purchase a kill interrupted is finished from its journal.
    bool didFinishLaunching() override;
    // Stops the frame loop, then pauses the music.
    void didEnterBackground() override;
    // Restarts the frame loop, then resumes the music.
    void willEnterForeground() override;

    // Start straight in a battle on `battlefieldId` (1 to 3; 0 = drawn at random, 1 or 2)
    // instead of the logo. For the runner's --start battle[:ID].
    void setStartBattle(int battlefieldId);
    // Search path appended at launch (default "res"; relative to the file utilities' base).
    void setResourceRoot(const char* root) { resourceRoot_ = root; }

private:
    bool startInBattle_ = false;
    int startBattlefield_ = 0;
    const char* resourceRoot_ = "res";
};
