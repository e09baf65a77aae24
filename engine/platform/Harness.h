#pragma once

#include <cstdint>

#include "engine/math/Geometry.h"
#include "engine/render/Renderer.h"

namespace engine {

class Application;

// Drives the engine from a test, frame by frame, at the director's fixed frame interval.
// Construction and destruction reset the director (scenes, scheduled work, actions, input,
// pool), the notification observers and the director's sizes and frame interval (640 x 960,
// 1/60 s), so every test starts from a fresh engine and leaves nothing behind.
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

private:
    Application* app_;
    NullRenderer renderer_;
};

}  // namespace engine
