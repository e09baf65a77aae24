#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/Audio.h"

namespace runner {

// The runner's audio backend: keeps only what the state snapshot reports (the track,
// whether it is paused, the count of effects), so an hour of play holds no growing log of
// requests, and passes every request on to `inner` when there is one (the window's real
// sound); headless it plays nothing.
class RunnerAudio : public engine::AudioBackend {
public:
    explicit RunnerAudio(std::unique_ptr<engine::AudioBackend> inner = nullptr)
        : inner_(std::move(inner)) {}
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    void playEffect(const std::string& path, bool loop, float pitch, float pan,
                    float gain) override;
    void preloadEffect(const std::string& path) override;
    void setEffectsVolume(float volume) override;
    void setEffectChain(const std::string& path) override;
    void preloadMusic(const std::string& path) override;

    const std::string& music() const { return music_; }
    bool paused() const { return paused_; }
    std::uint64_t effectsPlayed() const { return effects_; }
    const std::string& lastEffect() const { return lastEffect_; }

private:
    std::unique_ptr<engine::AudioBackend> inner_;
    std::string music_;
    std::string lastEffect_;
    bool paused_ = false;
    std::uint64_t effects_ = 0;
};

// The backend installed by the runner, or null.
RunnerAudio* runnerAudio();
// Installs a fresh RunnerAudio (over `inner`, if given) as the engine's audio backend.
void installRunnerAudio(std::unique_ptr<engine::AudioBackend> inner = nullptr);

}  // namespace runner
