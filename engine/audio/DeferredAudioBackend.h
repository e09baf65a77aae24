#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"

namespace engine {

// Plays nothing yet and keeps, in order, what the game asks of its sound until open() gives
// it the real backend; from then on it passes every request straight on. The desktop window
// plays through one so that the audio device and the mixer library open after the first
// frame is on the screen instead of before it.
class DeferredAudioBackend : public AudioBackend {
public:
    // What the opener keeps: `backend` points to the backend while it lives, null after (it
    // may end up inside a wrapper, or be replaced before it is opened).
    struct Handle {
        DeferredAudioBackend* backend = nullptr;
    };

    DeferredAudioBackend();
    ~DeferredAudioBackend() override;
    std::shared_ptr<Handle> handle() const { return handle_; }

    // Hands every kept request to `real` in the order it was made (a one-shot effect asked
    // for meanwhile plays now, late by the time the opening took), then passes on all later
    // ones. A null `real` goes on playing nothing. Only the first call counts.
    void open(std::unique_ptr<AudioBackend> real);
    bool isOpen() const { return opened_; }
    // The backend open() was given, or null.
    AudioBackend* real() { return real_.get(); }
    std::size_t keptCount() const { return kept_.size(); }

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

    // At most this many requests are kept before open() (far more than the one frame the
    // window waits); later ones are dropped rather than kept without bound.
    static constexpr std::size_t kMaxKept = 1024;

private:
    void pass(std::function<void(AudioBackend&)> request);

    std::shared_ptr<Handle> handle_;
    std::vector<std::function<void(AudioBackend&)>> kept_;
    std::unique_ptr<AudioBackend> real_;
    bool opened_ = false;
};

}  // namespace engine
