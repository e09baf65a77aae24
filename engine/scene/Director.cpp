#include "engine/scene/Director.h"

#include "engine/core/Log.h"
#include "engine/core/ReleasePool.h"
#include "engine/input/Input.h"
#include "engine/render/RenderFilters.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/Juice.h"
#include "engine/scene/Scene.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

namespace {
// At most this much of a frame goes to pictures decoded ahead (one picture at least, and the
// largest, a full-screen background, takes about 10 ms in the browser).
constexpr double kPrefetchSecondsPerFrame = 0.004;
}  // namespace

Director& Director::shared() {
    // Never destroyed: node destructors run during static teardown would otherwise reach a
    // director that is already gone.
    static Director* director = new Director();
    return *director;
}

void Director::runFirstScene(Scene* scene) {
    ENGINE_ASSERT(scene != nullptr, "runFirstScene: null scene");
    if (!scene) return;
    if (running_) {
        ENGINE_ASSERT(false, "runFirstScene: a scene is already running; replacing it");
        replaceScene(scene);
        return;
    }
    running_.reset(scene);
    sceneFrames_ = 0;
    scene->onEnter();
}

void Director::replaceScene(Scene* scene) {
    ENGINE_ASSERT(scene != nullptr, "replaceScene: null scene");
    if (!scene) return;
    next_.reset(scene);
}

void Director::switchScene() {
    if (!next_) return;
    Retained<Scene> old = running_;
    Retained<Scene> incoming = next_;
    next_.reset();
    if (old.get() == incoming.get()) return;
    if (old) {
        old->onExit();
        old->cleanup();
    }
    running_ = incoming;
    sceneFrames_ = 0;
    // The director's reference is normally the last one a scene has: the old scene and its
    // whole tree are freed here, before the new one enters, so the two never coexist.
    old.reset();
    // Fonts and armature data only the old scene used go with it (a font holds its page
    // pictures, so first). Pictures are trimmed to the cache's budget instead: the next
    // scenes share most of theirs with this one, and a picture decoded again is a hitch.
    BitmapFont::purgeUnusedCache();
    for (const auto& purge : sceneSwitchPurges_) purge();
    TextureCache::shared().trim();
#if defined(__GLIBC__)
    // The new scene's pictures were decoded while the old scene still held its own, so the
    // heap has just peaked and then freed a screenful of pixels. glibc keeps freed pages inside
    // its heap for good; without this, the process's memory would keep the high-water mark of
    // every switch. About a millisecond per switch, on a frame that loads a scene anyway.
    malloc_trim(0);
#endif
    incoming->onEnter();
}

void Director::tearDownScenes() {
    next_.reset();
    Retained<Scene> old = running_;
    running_.reset();
    if (old) {
        old->onExit();
        old->cleanup();
    }
}

void Director::pause() {
    paused_ = true;
}

void Director::resume() {
    paused_ = false;
}

void Director::end() {
    ended_ = true;
}

void Director::setDesignSize(const Size& s) {
    ENGINE_ASSERT(s.width > 0 && s.height > 0, "setDesignSize: empty size");
    if (s.width > 0 && s.height > 0) designSize_ = s;
}

void Director::setFrameSize(const Size& s) {
    ENGINE_ASSERT(s.width > 0 && s.height > 0, "setFrameSize: empty size");
    if (s.width > 0 && s.height > 0) frameSize_ = s;
}

Vec2 Director::frameToDesign(const Vec2& px) const {
    return Vec2(px.x * designSize_.width / frameSize_.width,
                (frameSize_.height - px.y) * designSize_.height / frameSize_.height);
}

Vec2 Director::designToFrame(const Vec2& p) const {
    return Vec2(p.x * frameSize_.width / designSize_.width,
                frameSize_.height - p.y * frameSize_.height / designSize_.height);
}

void Director::setFrameInterval(float seconds) {
    ENGINE_ASSERT(seconds > 0, "setFrameInterval: interval must be positive");
    if (seconds > 0) frameInterval_ = seconds;
}

void Director::frame(float dt, Renderer& renderer) {
    runFrame(dt, &renderer);
}

void Director::frameUndrawn(float dt) {
    runFrame(dt, nullptr);
}

void Director::runFrame(float dt, Renderer* renderer) {
    // Ending is not running the loop: a game closed while in the background still leaves
    // its scene properly instead of being cut off with the whole tree alive.
    if (ended_) {
        if (running_ || next_) tearDownScenes();
        ReleasePool::current().drain();
        return;
    }
    if (!loopRunning_) return;
    ++frameCount_;
    switchScene();
    InputDispatcher::shared().deliverQueued();
    if (!paused_ && !ended_) scheduler_.update(dt);
    if (!paused_ && !ended_) scheduler_.actions().update(dt);
    if (running_ && !ended_) {
        // The shake is the camera's, not the nodes': positions the rules read stay put.
        Juice& juice = Juice::shared();
        if (!renderer) {
            running_->visitUndrawn();
        } else if (juice.isShaking()) {
            TransformRenderer camera(*renderer, juice.cameraTransform(designSize_));
            running_->visit(camera, Transform2D::identity());
        } else {
            running_->visit(*renderer, Transform2D::identity());
        }
        juice.advance(dt);
    }
    ReleasePool::current().drain();
    // Pictures asked for ahead (the next scene's) are decoded a few milliseconds a frame,
    // after the frame's own work, so they need not be decoded in the frame that builds or
    // first shows that scene; never in a scene's first frame, which has its own pictures to
    // send to the screen (the very first frame of all most of all).
    if (sceneFrames_++ > 0) TextureCache::shared().decodeQueued(kPrefetchSecondsPerFrame);
}

void Director::reset() {
    tearDownScenes();
    scheduler_.unscheduleAll();
    InputDispatcher::shared().reset();
    ReleasePool::current().drain();
    paused_ = false;
    ended_ = false;
    loopRunning_ = true;
    frameCount_ = 0;
    Juice::shared().reset();
}

}  // namespace engine
