#pragma once

#include <cstdint>
#include <string>

#include "engine/audio/Audio.h"

namespace runner {

// The runner's silent audio backend: plays nothing and keeps only what the state snapshot
// reports (the track, whether it is paused, the count of effects), so an hour of play holds
// no growing log of requests.
class RunnerAudio : public engine::AudioBackend {
public:
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float) override {}
    void playEffect(const std::string& path, bool loop, float pitch, float pan,
                    float gain) override;
    void preloadEffect(const std::string&) override {}
    void setEffectsVolume(float) override {}

    const std::string& music() const { return music_; }
    bool paused() const { return paused_; }
    std::uint64_t effectsPlayed() const { return effects_; }
    const std::string& lastEffect() const { return lastEffect_; }

private:
    std::string music_;
    std::string lastEffect_;
    bool paused_ = false;
    std::uint64_t effects_ = 0;
};

// The backend installed by the runner, or null.
RunnerAudio* runnerAudio();
// Installs a fresh RunnerAudio as the engine's audio backend.
void installRunnerAudio();

}  // namespace runner
