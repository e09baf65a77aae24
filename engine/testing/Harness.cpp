/*
 * Puts the engine's shared singletons back to known values around each test and steps the director
 * by hand. Constructor and destructor both go through resetEngine, which runs the registered
 * hooks, resets the engine's own state and drains the release pool last. The input helpers queue
 * an event on the shared dispatcher and then run one frame, so a test can act and look at the
 * result without a real clock.
 */
#include "engine/testing/Harness.h"

#include <utility>
#include <vector>

#include "engine/armature/ArmatureData.h"
#include "engine/audio/Audio.h"
#include "engine/core/Random.h"
#include "engine/core/ReleasePool.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Settings.h"
#include "engine/render/TextRaster.h"
#include "engine/render/Texture.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/Director.h"
#include "engine/scene/Notifications.h"

namespace engine {

namespace {
// A function-local static is built on first use, so a hook can be registered even while other
// files' globals are still being constructed.
std::vector<std::pair<std::string, std::function<void()>>>& resetHooks() {
    static std::vector<std::pair<std::string, std::function<void()>>> hooks;
    return hooks;
}
}  // namespace

void Harness::addResetHook(const std::string& name, std::function<void()> hook) {
    auto& hooks = resetHooks();
    for (auto it = hooks.begin(); it != hooks.end(); ++it) {
        if (it->first != name) continue;
        if (hook) {
            it->second = std::move(hook);
        } else {
            // Erasing invalidates the iterator, so the function has to return before the loop
            // advances it.
            hooks.erase(it);
        }
        return;
    }
    // Only a new name gets here; an empty function under it has nothing to remove and is dropped.
    if (hook) hooks.emplace_back(name, std::move(hook));
}

Harness::Harness(Application* app) : app_(app) {
    resetEngine();
}

Harness::~Harness() {
    resetEngine();
}

void Harness::resetEngine() {
    // The game's state first: it may hold nodes and actions the director is about to drop.
    // A copy, so a hook may register or remove hooks.
    const auto hooks = resetHooks();
    for (const auto& h : hooks) h.second();

    Director& d = Director::shared();
    d.reset();
    d.setDesignSize(Size(640, 960));
    d.setFrameSize(Size(640, 960));
    d.setFrameInterval(1.0f / 60.0f);
    Notifications::shared().reset();

    TextureCache::shared().reset();
    BitmapFont::purgeCache();
    ArmatureDataCache::shared().clear();
    TextRaster::resetWarnings();

    Audio& audio = Audio::shared();
    audio.setMusicVolume(1.0f);
    audio.setEffectsVolume(1.0f);
    // Null when another audio backend is installed; there is no record to clear then.
    if (RecordingAudioBackend* rec = audio.recorder()) rec->reset();

    Settings::shared().reload();
    Random::shared().seed(kSeed);
    // Whatever the steps above let go of.
    ReleasePool::current().drain();
}

bool Harness::launch() {
    return app_ != nullptr && app_->didFinishLaunching();
}

void Harness::stepFrames(int n) {
    Director& d = Director::shared();
    // Time moves by the director's interval on each pass, so 60 steps at 1/60 s make one second of
    // game time; an n of zero or less runs nothing.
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
