/*
 * Notes the latest music and effect requests in plain fields, then forwards each call to the
 * wrapped backend if one was given. Preload, volume and effect-chain calls change no field. The
 * free functions at the end put this recorder into the engine's shared audio and find it there
 * again.
 */
#include "RunnerAudio.h"

#include <memory>

namespace runner {

void RunnerAudio::playMusic(const std::string& path, bool loop) {
    music_ = path;
    paused_ = false;
    if (inner_) inner_->playMusic(path, loop);
}

void RunnerAudio::preloadMusic(const std::string& path) {
    if (inner_) inner_->preloadMusic(path);
}

void RunnerAudio::stopMusic() {
    music_.clear();
    paused_ = false;
    if (inner_) inner_->stopMusic();
}

void RunnerAudio::pauseMusic() {
    paused_ = true;
    if (inner_) inner_->pauseMusic();
}

void RunnerAudio::resumeMusic() {
    paused_ = false;
    if (inner_) inner_->resumeMusic();
}

void RunnerAudio::setMusicVolume(float volume) {
    if (inner_) inner_->setMusicVolume(volume);
}

void RunnerAudio::playEffect(const std::string& path, bool loop, float pitch, float pan,
                             float gain) {
    // Counts requests, not sounds heard: it rises even with no inner backend.
    ++effects_;
    lastEffect_ = path;
    if (inner_) inner_->playEffect(path, loop, pitch, pan, gain);
}

void RunnerAudio::preloadEffect(const std::string& path) {
    if (inner_) inner_->preloadEffect(path);
}

void RunnerAudio::setEffectsVolume(float volume) {
    if (inner_) inner_->setEffectsVolume(volume);
}

void RunnerAudio::setEffectChain(const std::string& path) {
    if (inner_) inner_->setEffectChain(path);
}

// The cast gives null while another kind of backend is installed, so callers must check the
// result.
RunnerAudio* runnerAudio() {
    return dynamic_cast<RunnerAudio*>(&engine::Audio::shared().backend());
}

void installRunnerAudio(std::unique_ptr<engine::AudioBackend> inner) {
    engine::Audio::shared().setBackend(std::make_unique<RunnerAudio>(std::move(inner)));
}

}  // namespace runner
