/*
 * Forwards the game's music and effect calls to one replaceable backend. The front object keeps
 * the clamped volumes and the list of effect chain paths itself, so they survive a change of
 * backend and are handed to the next one. The recording backend, in place until another is set,
 * appends requests to a list that can be counted later, each stamped with the volumes in force at
 * that moment.
 */
#include "engine/audio/Audio.h"

#include <algorithm>

namespace engine {

namespace {
// The argument order matters for NaN: the inner max then yields 0, so NaN becomes silence instead
// of reaching the backend.
float clamp01(float v) {
    return std::min(1.0f, std::max(0.0f, v));
}
}  // namespace

void RecordingAudioBackend::record(AudioRequest r) {
    r.musicVolume = musicVolume_;
    r.effectsVolume = effectsVolume_;
    requests_.push_back(std::move(r));
}

void RecordingAudioBackend::playMusic(const std::string& path, bool loop) {
    currentMusic_ = path;
    paused_ = false;
    AudioRequest r{AudioRequest::Music, path};
    r.loop = loop;
    record(r);
}

void RecordingAudioBackend::stopMusic() {
    currentMusic_.clear();
    record({AudioRequest::StopMusic, {}});
}

void RecordingAudioBackend::pauseMusic() {
    paused_ = true;
    record({AudioRequest::PauseMusic, {}});
}

void RecordingAudioBackend::resumeMusic() {
    paused_ = false;
    record({AudioRequest::ResumeMusic, {}});
}

void RecordingAudioBackend::setMusicVolume(float volume) {
    // Stored before recording, because record() stamps the entry from this member: going from 1 to
    // 0.5 logs an entry that already carries 0.5.
    musicVolume_ = volume;
    record({AudioRequest::MusicVolume, {}});
}

void RecordingAudioBackend::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                       float gain) {
    AudioRequest r{AudioRequest::Effect, path};
    r.loop = loop;
    r.pitch = pitch;
    r.pan = pan;
    r.gain = gain;
    record(r);
}

void RecordingAudioBackend::preloadEffect(const std::string& path) {
    record({AudioRequest::Preload, path});
}

void RecordingAudioBackend::setEffectsVolume(float volume) {
    effectsVolume_ = volume;
    record({AudioRequest::EffectsVolume, {}});
}

void RecordingAudioBackend::reset() {
    requests_.clear();
    musicVolume_ = effectsVolume_ = 1;
    currentMusic_.clear();
    paused_ = false;
}

// An empty path counts every request of that kind, whatever its path.
int RecordingAudioBackend::countOf(AudioRequest::Kind kind, const std::string& path) const {
    return static_cast<int>(std::count_if(
        requests_.begin(), requests_.end(),
        [&](const AudioRequest& r) { return r.kind == kind && (path.empty() || r.path == path); }));
}

Audio::Audio() : backend_(std::make_unique<RecordingAudioBackend>()) {}

Audio& Audio::shared() {
    static Audio a;
    return a;
}

// Null installs a fresh recorder, so backend_ is never null and the forwarding methods need no
// check. The old backend is destroyed here, which invalidates a pointer obtained earlier from
// recorder().
void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
    backend_->setMusicVolume(musicVolume_);
    backend_->setEffectsVolume(effectsVolume_);
    for (const std::string& path : chains_) backend_->setEffectChain(path);
}

// Null while a backend of another type is installed.
RecordingAudioBackend* Audio::recorder() {
    return dynamic_cast<RecordingAudioBackend*>(backend_.get());
}

void Audio::playMusic(const std::string& path, bool loop) {
    backend_->playMusic(path, loop);
}
void Audio::preloadMusic(const std::string& path) {
    backend_->preloadMusic(path);
}
void Audio::stopMusic() {
    backend_->stopMusic();
}
void Audio::pauseMusic() {
    backend_->pauseMusic();
}
void Audio::resumeMusic() {
    backend_->resumeMusic();
}

void Audio::setMusicVolume(float volume) {
    musicVolume_ = clamp01(volume);
    backend_->setMusicVolume(musicVolume_);
}

void Audio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    backend_->playEffect(path, loop, pitch, pan, gain);
}

void Audio::preloadEffect(const std::string& path) {
    backend_->preloadEffect(path);
}

void Audio::setEffectChain(const std::string& path) {
    // Listed once per path, so setBackend() replays it once; the current backend is still told on
    // every call.
    if (std::find(chains_.begin(), chains_.end(), path) == chains_.end()) chains_.push_back(path);
    backend_->setEffectChain(path);
}

void Audio::setEffectsVolume(float volume) {
    effectsVolume_ = clamp01(volume);
    backend_->setEffectsVolume(effectsVolume_);
}

}  // namespace engine
