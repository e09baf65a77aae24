#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/EffectVoicing.h"
#include "engine/audio/PeakLimiter.h"
#include "engine/audio/SoundCheck.h"

struct Mix_Chunk;
struct SDL_RWops;
typedef struct _Mix_Music Mix_Music;

namespace engine::sdl {

struct SdlMixerLibrary;

// Music and effects through SDL_mixer (opened at run time, SdlMixerLibrary). Effects are decoded
// once and kept by path, so a preload before a battle makes the first shot play without a disk
// read.
//
// The mix: SDL_mixer adds voices in 16 bits and clips each sum, so every voice and the music
// play kHeadroom under their level and the master hands it back in front of a peak limiter
// at -1 dBFS; a burst of coins over the music ducks for a moment instead of cracking. Each
// effect is voiced by EffectVoicing (pitch steps resampled once and kept, at most three
// voices of one effect, each extra one 3 dB down).
class SdlAudioBackend : public AudioBackend {
public:
    // Opens the mixer library and the audio device. Where either is missing, returns the
    // recording backend instead and says so in one log line, so the game runs silently
    // rather than failing.
    static std::unique_ptr<AudioBackend> create();
    ~SdlAudioBackend() override;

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

    // Voices and music play this far under their level; the master's makeup restores it.
    static constexpr float kHeadroom = 0.25f;

    // For tests and the debug overlay.
    bool isMusicPlaying() const;
    bool isMusicPaused() const;
    int playingEffects() const;
    std::size_t cachedEffects() const { return chunks_.size(); }
    int musicVolumeLevel() const;  // SDL_mixer's 0..128, headroom included
    int voicesOf(const std::string& path) const;
    // Frees every cached effect (halting all voices) and forgets which paths failed, so the
    // next request reads its file again (the fuzz target, between inputs).
    void clearCaches();

private:
    SdlAudioBackend(const SdlMixerLibrary& mix, int rate, int channels, bool pcm16);
    Mix_Chunk* chunkFor(const std::string& path);
    Mix_Chunk* pitched(const std::string& path, Mix_Chunk* base, float pitch);
    void reportMissingOnce(const std::string& path, const char* what);
    // The file's bytes when it is a sound the mixer may see (sound::inspect); otherwise
    // false, with one log line per path.
    bool readChecked(const std::string& path, const char* what, std::vector<std::uint8_t>& bytes,
                     SoundInfo& info);
    static void masterStage(void* self, std::uint8_t* stream, int bytes);

    struct Resampled {
        std::vector<std::int16_t> pcm;
        Mix_Chunk* chunk = nullptr;
    };
    const SdlMixerLibrary& mix_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    // path -> pitch in thousandths -> the effect resampled to it
    std::unordered_map<std::string, std::unordered_map<int, Resampled>> pitched_;
    struct VoiceSlot {
        std::string path;
        std::uint64_t started = 0;
    };
    std::vector<VoiceSlot> voices_;  // by mixer channel
    std::uint64_t played_ = 0;
    EffectVoicing voicing_;
    PeakLimiter limiter_;
    int channels_;
    bool pcm16_;  // the device takes 16-bit samples: the only format resampled and limited
    std::unordered_set<std::string> reported_;
    Mix_Music* music_ = nullptr;
    std::vector<std::uint8_t> musicBytes_;  // what music_ streams from, through musicRw_
    SDL_RWops* musicRw_ = nullptr;
    float musicVolume_ = 1, effectsVolume_ = 1;
};

// Installs the SDL_mixer backend (or the silent fallback) into Audio::shared().
void installAudio();

}  // namespace engine::sdl
