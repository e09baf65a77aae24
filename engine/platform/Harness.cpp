/*
 * Plays the platform's part for a test: queued input and app hooks go in, and time moves only when
 * the caller steps a frame. Each input call queues its event before stepping, because the frame is
 * what delivers it. The director, dispatcher and notifications are shared by the process, so
 * creating or destroying one harness also resets the state another is using.
 */
#include "engine/platform/Harness.h"

#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Notifications.h"

namespace engine {

Harness::Harness(Application* app) : app_(app) {
    resetEngine();
}

Harness::~Harness() {
    resetEngine();
}

void Harness::resetEngine() {
    Director& d = Director::shared();
    d.reset();
    d.setDesignSize(Size(640, 960));
    d.setFrameSize(Size(640, 960));
    d.setFrameInterval(1.0f / 60.0f);
    Notifications::shared().reset();
}

bool Harness::launch() {
    return app_ != nullptr && app_->didFinishLaunching();
}

void Harness::stepFrames(int n) {
    // The interval is read anew for each frame, so a change made during one applies to the next.
    Director& d = Director::shared();
    for (int i = 0; i < n; ++i) d.frame(d.frameInterval(), renderer_);
}

void Harness::touchDown(const Vec2& p, int id) {
    InputDispatcher::shared().queueTouch(TouchPhase::Began, id, p);
    stepFrame();
}

void Harness::touchMove(const Vec2& p, int id) {
    InputDispatcher::shared().queueTouch(TouchPhase::Moved, id, p);
    stepFrame();
}

void Harness::touchUp(const Vec2& p, int id) {
    InputDispatcher::shared().queueTouch(TouchPhase::Ended, id, p);
    stepFrame();
}

void Harness::pressKey(int key) {
    InputDispatcher::shared().queueKey(key, true);
    InputDispatcher::shared().queueKey(key, false);
    stepFrame();
}

void Harness::sendToBackground() {
    if (app_) app_->didEnterBackground();
}

void Harness::bringToForeground() {
    if (app_) app_->willEnterForeground();
}

std::uint64_t Harness::frameCount() const {
    return Director::shared().frameCount();
}

}  // namespace engine
