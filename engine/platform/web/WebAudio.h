#pragma once

#include <memory>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/EffectVoicing.h"

namespace engine::web {

// Sound through the browser's WebAudio (small JavaScript glue): the browser decodes WAV and
// MP3 (and trims an MP3's encoder padding, so loops are gapless); looping music with pause,
// resume and volume; overlapping effects with gain, pan and pitch. The audio context starts
// suspended and is resumed by the first pointer up, touch end, click or key (a touch start
// is not a user gesture); nothing waits for it. A sound not yet decoded when asked for is
// decoded then: music starts when ready, an effect plays if it is ready within 0.25 s.
// Bursts are voiced as on the desktop (EffectVoicing: pitch steps, coin chains, three voices
// of one effect, each 3 dB under the last), and the master runs through a compressor and a
// soft clip whose ceiling is -1 dBFS.
class WebAudioBackend : public AudioBackend {
public:
    static std::unique_ptr<AudioBackend> create();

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

private:
    EffectVoicing voicing_;
};

// The page went hidden or came back: the audio context suspends and resumes with it.
void suspendAudio(bool hidden);

}  // namespace engine::web
