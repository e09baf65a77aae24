#pragma once

// engine/testing (test support, not linked by the game) uses every engine folder.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/math/Geometry.h"
#include "engine/render/Renderer.h"

namespace engine {

class Application;

// Drives the engine from a test, frame by frame, at the director's fixed frame interval.
// Construction and destruction reset everything a test can leave behind, so every test
// starts from a fresh engine whatever ran before it:
//   - the registered reset hooks (the game's own singletons), in registration order;
//   - the director (scenes, scheduled work, actions, input, release pool), its sizes and
//     frame interval (640 x 960, 1/60 s), and the notification observers;
//   - the picture, bitmap-font and armature caches, and the warn-once flags of the picture
//     cache and text rasteriser;
//   - the audio volumes (1.0) and the recording backend's record;
//   - the settings' in-memory copy (the next read re-reads the file);
//   - the shared random generator, reseeded with kSeed.
// Installed backends (picture decoder, text rasteriser, an audio backend other than the
// recording one) stay installed: they are set-up, not state.
class Harness {
public:
    explicit Harness(Application* app = nullptr);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Calls the app's didFinishLaunching (false without an app).
    bool launch();

    void stepFrames(int n);
    void stepFrame() { stepFrames(1); }

    // Each queues the event and runs one frame, in which it is delivered.
    void touchDown(const Vec2& designPoint, int id = 0);
    void touchMove(const Vec2& designPoint, int id = 0);
    void touchUp(const Vec2& designPoint, int id = 0);
    // A press and release in one frame.
    void pressKey(int key);

    // Call the app's background/foreground hooks (they stop and restart the frame loop).
    void sendToBackground();
    void bringToForeground();

    NullRenderer& renderer() { return renderer_; }
    std::uint64_t frameCount() const;

    // What the constructor and destructor do.
    static void resetEngine();

    // The seed the shared generator gets on every reset.
    static constexpr std::uint32_t kSeed = 1;

    // Adds a step that every reset runs before the engine's own, for state the engine cannot
    // know (the game's singletons). Steps run in the order they were first added; adding a
    // step under a name already used replaces it, so registering from a fixture that runs
    // many times is harmless. An empty function removes the step.
    static void addResetHook(const std::string& name, std::function<void()> hook);

private:
    Application* app_;
    NullRenderer renderer_;
};

}  // namespace engine
