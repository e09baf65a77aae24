#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Geometry.h"
#include "engine/scene/Scheduler.h"

namespace engine {

class Renderer;
class Scene;

// Runs the frame loop over the running scene. One frame, in this order:
//   1. a pending scene switch (old scene leaves, is cleaned up and released),
//   2. queued input delivered,
//   3. scheduled updates (by priority) and timers,
//   4. actions stepped,
//   5. the running scene drawn through the renderer,
//   6. the release pool drained,
//   7. pictures queued with TextureCache::prefetch decoded for a few milliseconds (not in
//      a scene's first frame).
// While paused, 3 and 4 are skipped; while the frame loop is stopped, frame() does nothing.
class Director {
public:
    static Director& shared();

    // Makes `scene` the running scene at once (it enters now).
    void runFirstScene(Scene* scene);
    // Switches to `scene` at the start of the next frame; the last request of a frame wins.
    void replaceScene(Scene* scene);
    Scene* runningScene() const { return running_.get(); }
    // True between replaceScene and the frame that makes the switch.
    bool hasPendingScene() const { return next_.get() != nullptr; }

    // Stops updates and actions; drawing and input go on.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // Asks the application to quit: the rest of the current frame is skipped and the next
    // frame tears the running scene down, even while the frame loop is stopped. Drivers stop
    // looping when hasEnded().
    void end();
    bool hasEnded() const { return ended_; }

    // The background/foreground hooks use these: while stopped, frame() draws nothing, runs
    // nothing and no timer advances.
    void stopFrameLoop() { loopRunning_ = false; }
    void startFrameLoop() { loopRunning_ = true; }
    bool isFrameLoopRunning() const { return loopRunning_; }

    // Exact fit: the design canvas is stretched over the whole frame, so the visible area is
    // the design size at origin (0, 0).
    void setDesignSize(const Size& s);
    const Size& designSize() const { return designSize_; }
    // Window size in pixels.
    void setFrameSize(const Size& s);
    const Size& frameSize() const { return frameSize_; }
    Size visibleSize() const { return designSize_; }
    Vec2 visibleOrigin() const { return Vec2(0, 0); }
    // Window pixel (origin top-left, y down) to design point (origin bottom-left, y up).
    Vec2 frameToDesign(const Vec2& windowPixel) const;
    Vec2 designToFrame(const Vec2& designPoint) const;

    void setFrameInterval(float seconds);
    float frameInterval() const { return frameInterval_; }

    void frame(float dt, Renderer& renderer);
    // A frame nobody sees (headless runs, steps caught up between two drawn frames): the same
    // frame with step 5 walking the scene without drawing (Node::visitUndrawn), so what the
    // rules read and the next frame drawn are as they would have been.
    void frameUndrawn(float dt);
    std::uint64_t frameCount() const { return frameCount_; }

    // Caches of the folders above the scene (armature data) hand in their purge here: at
    // every scene switch it runs after the fonts' purge and before the pictures', so what
    // only the old scene used goes with it. Kept across reset().
    void addSceneSwitchPurge(std::function<void()> purge) {
        sceneSwitchPurges_.push_back(std::move(purge));
    }

    Scheduler& scheduler() { return scheduler_; }
    ActionManager& actions() { return scheduler_.actions(); }

    // Back to the state of a fresh process (tests, shutdown): the running and pending scenes
    // leave and are released, all scheduled work and actions dropped, the pool drained, not
    // paused, not ended, loop running, frame count 0. Design/frame size and interval stay.
    void reset();

private:
    Director() = default;
    std::vector<std::function<void()>> sceneSwitchPurges_;
    void switchScene();
    void runFrame(float dt, Renderer* renderer);
    void tearDownScenes();

    Retained<Scene> running_;
    Retained<Scene> next_;
    bool paused_ = false;
    bool ended_ = false;
    bool loopRunning_ = true;
    Size designSize_{640, 960};
    Size frameSize_{640, 960};
    float frameInterval_ = 1.0f / 60.0f;
    std::uint64_t frameCount_ = 0;
    std::uint64_t sceneFrames_ = 0;  // frames drawn of the running scene
    Scheduler scheduler_;
};

}  // namespace engine
