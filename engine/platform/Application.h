#pragma once

namespace engine {

// The game's entry points, called by whichever driver runs the frame loop (the desktop
// window, the headless runner, the test harness).
class Application {
public:
    virtual ~Application() = default;
    // Called by the desktop window once the display is connected, before the window and its
    // renderer are made, with the picture decoder installed: start what can run beside that
    // (decoding the first scene's pictures with TextureCache::decodeAhead). No scene exists yet;
    // build none.
    virtual void willLaunch() {}
    // Set up the director and run the first scene. False aborts start-up.
    virtual bool didFinishLaunching() = 0;
    // The app lost the foreground: stop the frame loop, pause music.
    virtual void didEnterBackground() {}
    // The app is back: restart the frame loop, resume music.
    virtual void willEnterForeground() {}
};

}  // namespace engine
