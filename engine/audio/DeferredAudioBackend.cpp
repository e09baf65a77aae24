/*
 * Holds sound requests as closures until a real backend arrives, then replays them and forwards
 * later ones directly. Each AudioBackend override wraps its call in a lambda for pass(), which
 * runs it, queues it or drops it. open() ends the queueing for good, even when it is given null.
 */
#include "engine/audio/DeferredAudioBackend.h"

#include <utility>

namespace engine {

DeferredAudioBackend::DeferredAudioBackend() : handle_(std::make_shared<Handle>()) {
    handle_->backend = this;
}

DeferredAudioBackend::~DeferredAudioBackend() {
    // Holders of the shared handle may outlive this object; they must find null, not a dangling
    // pointer.
    handle_->backend = nullptr;
}

void DeferredAudioBackend::open(std::unique_ptr<AudioBackend> real) {
    if (opened_) return;
    opened_ = true;
    real_ = std::move(real);
    std::vector<std::function<void(AudioBackend&)>> kept;
    // With opened_ already set and the queue swapped out, a request arriving during the replay
    // goes straight to real_ and cannot grow the list being walked.
    kept.swap(kept_);
    if (!real_) return;
    for (auto& request : kept) request(*real_);
}

void DeferredAudioBackend::pass(std::function<void(AudioBackend&)> request) {
    if (opened_) {
        if (real_) request(*real_);
        return;
    }
    if (kept_.size() < kMaxKept) kept_.push_back(std::move(request));
}

void DeferredAudioBackend::playMusic(const std::string& path, bool loop) {
    // The captures copy the string, since the caller's reference may be gone when open() runs
    // this.
    pass([path, loop](AudioBackend& b) { b.playMusic(path, loop); });
}
void DeferredAudioBackend::stopMusic() {
    pass([](AudioBackend& b) { b.stopMusic(); });
}
void DeferredAudioBackend::pauseMusic() {
    pass([](AudioBackend& b) { b.pauseMusic(); });
}
void DeferredAudioBackend::resumeMusic() {
    pass([](AudioBackend& b) { b.resumeMusic(); });
}
void DeferredAudioBackend::setMusicVolume(float volume) {
    pass([volume](AudioBackend& b) { b.setMusicVolume(volume); });
}
void DeferredAudioBackend::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                      float gain) {
    pass([=](AudioBackend& b) { b.playEffect(path, loop, pitch, pan, gain); });
}
void DeferredAudioBackend::preloadEffect(const std::string& path) {
    pass([path](AudioBackend& b) { b.preloadEffect(path); });
}
void DeferredAudioBackend::setEffectsVolume(float volume) {
    pass([volume](AudioBackend& b) { b.setEffectsVolume(volume); });
}
void DeferredAudioBackend::setEffectChain(const std::string& path) {
    pass([path](AudioBackend& b) { b.setEffectChain(path); });
}
void DeferredAudioBackend::preloadMusic(const std::string& path) {
    pass([path](AudioBackend& b) { b.preloadMusic(path); });
}

}  // namespace engine
