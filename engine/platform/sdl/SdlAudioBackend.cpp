/*
 * Plays music and effects through SDL_mixer, or hands out a recording backend when the library or
 * the audio device is not available. A file is read and checked first, then loaded by the mixer;
 * effects are cached by path, resampled per pitch if needed, and put on a free channel with their
 * own level and pan. Music streams from bytes held here. A path that fails goes into a shared set
 * and is not tried again until clearCaches. With 16-bit output, the finished mix also passes
 * through a limiter.
 */
#include "engine/platform/sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/audio/SoundCheck.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/sdl/SdlMixerLibrary.h"

namespace engine::sdl {

namespace {
constexpr int kMixChannels = 32;
// Out-of-range volumes are clamped, then scaled below the mixer's maximum of 128 to leave room for
// summed voices. If kHeadroom were 0.5, a volume of 1.0 would give 64. masterStage hands the
// inverse factor to the limiter.
int mixLevel(float v) {
    return static_cast<int>(
        std::lround(std::clamp(v, 0.0f, 1.0f) * SdlAudioBackend::kHeadroom * MIX_MAX_VOLUME));
}
}  // namespace

namespace {

// The sound libraries below SDL print a screenful of their own complaints when there is no
// sound card; the one line that matters is ours.
class QuietStderr {
public:
    // Works on the descriptor, not the stream, so it also catches libraries that bypass stdio. If
    // dup fails nothing is redirected, since there would be no way back. The redirection covers
    // the whole process while the object lives.
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        // Flushed before the descriptor is restored, so text still buffered goes to /dev/null too.
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }

private:
    int saved_ = -1;
};

}  // namespace

std::unique_ptr<AudioBackend> SdlAudioBackend::create() {
    const SdlMixerLibrary* mix = SdlMixerLibrary::get();
    if (!mix) return std::make_unique<RecordingAudioBackend>();
    std::string failure;
    {
        // Failures are only recorded in this block and logged after it, once stderr is back.
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failure = SDL_GetError();
        } else {
            mix->Init(MIX_INIT_MP3 | MIX_INIT_OGG);
            if (mix->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
                // Copied before the clean-up calls, which may replace SDL's error text. No backend
                // object will exist to undo the initialisation, so it is undone here.
                failure = SDL_GetError();
                mix->Quit();
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            }
        }
    }
    if (!failure.empty()) {
        log("Audio: no audio device (%s); running silent", failure.c_str());
        return std::make_unique<RecordingAudioBackend>();
    }
    // Enough voices for a boss volley, the hero's hits and the pickups at once.
    mix->AllocateChannels(kMixChannels);
    // The device may open with other values than those requested, so the limiter and the resampler
    // work from what the mixer reports.
    int rate = 0, channels = 0;
    Uint16 format = 0;
    mix->QuerySpec(&rate, &format, &channels);
    auto backend = std::unique_ptr<SdlAudioBackend>(
        new SdlAudioBackend(*mix, rate, channels, format == AUDIO_S16SYS));
    // The mixer keeps a raw pointer to the backend, so the destructor has to unregister it. Other
    // sample formats go without this stage, because it reads the stream as 16-bit integers.
    if (backend->pcm16_) mix->SetPostMix(&SdlAudioBackend::masterStage, backend.get());
    return backend;
}

SdlAudioBackend::SdlAudioBackend(const SdlMixerLibrary& mix, int rate, int channels, bool pcm16)
    : mix_(mix),
      voices_(kMixChannels),
      limiter_(rate, channels),
      channels_(channels),
      pcm16_(pcm16) {
    mix_.Volume(-1, mixLevel(1.0f));
}

// Called from the audio callback, normally on another thread than the game's. It uses only
// channels_ and limiter_, which the other methods here do not modify after construction; keep it
// that way or add locking.
void SdlAudioBackend::masterStage(void* self, std::uint8_t* stream, int bytes) {
    auto* me = static_cast<SdlAudioBackend*>(self);
    // A frame is one sample per channel: 4096 bytes of 16-bit stereo are 4096 / (2 * 2) = 1024
    // frames.
    const std::size_t frames =
        static_cast<std::size_t>(bytes) / (sizeof(std::int16_t) * std::size_t(me->channels_));
    me->limiter_.process(reinterpret_cast<std::int16_t*>(stream), frames, 1.0f / kHeadroom);
}

// Playback and the post-mix callback stop before anything they read is released. Music goes before
// its stream, and chunks go before the audio device closes.
SdlAudioBackend::~SdlAudioBackend() {
    mix_.HaltChannel(-1);
    mix_.HaltMusic();
    mix_.SetPostMix(nullptr, nullptr);
    if (music_) mix_.FreeMusic(music_);
    if (musicRw_) SDL_RWclose(musicRw_);
    for (auto& entry : chunks_) mix_.FreeChunk(entry.second);
    // Resampled chunks point into our own buffers; freeing one frees its header only.
    for (auto& byPitch : pitched_)
        for (auto& entry : byPitch.second) mix_.FreeChunk(entry.second.chunk);
    mix_.CloseAudio();
    mix_.Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The insert both marks the path as failed for later calls and tells whether this is its first
// failure. Call it right after the failing SDL call, while the error text is still current.
void SdlAudioBackend::reportMissingOnce(const std::string& path, const char* what) {
    if (reported_.insert(path).second)
        log("Audio: cannot load %s \"%s\": %s", what, path.c_str(), SDL_GetError());
}

// On true, `bytes` and `info` describe a file that passed inspection. On false, `bytes` is empty
// and the path is marked as failed, with the reason logged once.
bool SdlAudioBackend::readChecked(const std::string& path, const char* what,
                                  std::vector<std::uint8_t>& bytes, SoundInfo& info) {
    std::string why;
    Files& files = Files::shared();
    if (!files.isInsideAssetRoot(path)) {
        why = "outside the game's assets";
    } else {
        Files::ReadStatus status;
        bytes = files.readBytes(files.fullPath(path), Files::kMaxAssetBytes, &status);
        if (bytes.empty() && status == Files::ReadStatus::Missing) {
            why = "not found";
        } else if (bytes.empty() && status != Files::ReadStatus::Ok) {
            reported_.insert(path);  // Files has said why
            return false;
        } else if (sound::inspect(path, bytes.data(), bytes.size(), info, why))
            return true;
    }
    bytes.clear();
    if (reported_.insert(path).second)
        log("Audio: cannot load %s \"%s\": %s", what, path.c_str(), why.c_str());
    return false;
}

void SdlAudioBackend::playMusic(const std::string& path, bool loop) {
    // Comes before the failure check, so asking for a broken track still ends the current one.
    stopMusic();
    if (reported_.count(path)) return;
    SoundInfo info;
    if (!readChecked(path, "music", musicBytes_, info)) return;
    // Told the format the file was checked as, so the mixer never guesses one; it streams
    // from musicBytes_, which lives as long as the music.
    const Mix_MusicType type = info.format == SoundInfo::Format::Wav   ? MUS_WAV
                               : info.format == SoundInfo::Format::Mp3 ? MUS_MP3
                                                                       : MUS_OGG;
    // Closed by us, not by the mixer, which leaks it on some failures.
    musicRw_ = SDL_RWFromConstMem(musicBytes_.data(), int(musicBytes_.size()));
    music_ = musicRw_ ? mix_.LoadMUSType_RW(musicRw_, type, 0) : nullptr;
    if (!music_) {
        if (musicRw_) SDL_RWclose(musicRw_);
        musicRw_ = nullptr;
        musicBytes_.clear();
        reportMissingOnce(path, "music");
        return;
    }
    mix_.VolumeMusic(mixLevel(musicVolume_));
    // Music counts plays, so 1 means once; for effects the argument counts repeats, so there 0
    // means once. If starting fails, the loaded music stays until the next stopMusic.
    if (mix_.PlayMusic(music_, loop ? -1 : 1) != 0)
        log("Audio: cannot play music \"%s\": %s", path.c_str(), SDL_GetError());
}

// Released from user to storage: the music reads through musicRw_, which reads musicBytes_.
void SdlAudioBackend::stopMusic() {
    if (!music_) return;
    mix_.HaltMusic();
    mix_.FreeMusic(music_);
    music_ = nullptr;
    if (musicRw_) SDL_RWclose(musicRw_);
    musicRw_ = nullptr;
    musicBytes_.clear();
}

void SdlAudioBackend::pauseMusic() {
    mix_.PauseMusic();
}
void SdlAudioBackend::resumeMusic() {
    mix_.ResumeMusic();
}

void SdlAudioBackend::setMusicVolume(float volume) {
    // Remembered so that playMusic can apply it to the next track.
    musicVolume_ = volume;
    mix_.VolumeMusic(mixLevel(volume));
}

// The chunk belongs to chunks_ and is valid until clearCaches; null means the file could not be
// loaded.
Mix_Chunk* SdlAudioBackend::chunkFor(const std::string& path) {
    auto found = chunks_.find(path);
    if (found != chunks_.end()) return found->second;
    // A file that failed once is not read again on every shot.
    if (reported_.count(path)) return nullptr;
    std::vector<std::uint8_t> bytes;
    SoundInfo info;
    if (!readChecked(path, "effect", bytes, info)) return nullptr;
    // An effect is decoded completely while loading, so the stream and the local bytes can go
    // afterwards, unlike those of music.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    Mix_Chunk* chunk = rw ? mix_.LoadWAV_RW(rw, 0) : nullptr;
    if (rw) SDL_RWclose(rw);  // by us: the mixer leaks it on some failures
    if (!chunk) {
        reportMissingOnce(path, "effect");
        return nullptr;
    }
    chunks_.emplace(path, chunk);
    return chunk;
}

Mix_Chunk* SdlAudioBackend::pitched(const std::string& path, Mix_Chunk* base, float pitch) {
    // Pitch is cached in thousandths, so 1.0594 becomes 1059 and nearly equal pitches share one
    // buffer. A key of 1000 needs no work, and zero or less would give no usable step.
    const int key = static_cast<int>(std::lround(pitch * 1000.0f));
    if (!pcm16_ || key == 1000 || key <= 0) return base;
    Resampled& r = pitched_[path][key];
    if (r.chunk) return r.chunk;
    // SDL_mixer has no pitch control: play it faster or slower by resampling once (linear
    // is plenty for a few percent and a semitone or twelve of a short blip).
    const std::size_t channels = static_cast<std::size_t>(channels_);
    const auto* src = reinterpret_cast<const std::int16_t*>(base->abuf);
    const std::size_t frames = base->alen / (sizeof(std::int16_t) * channels);
    const double step = key / 1000.0;
    // The last output frame must not read past the source: 1000 frames at step 2 give 499 + 1 =
    // 500, the last taken from frame 998. Zero or one frame keeps its count, which also avoids
    // wrapping frames - 1.
    const std::size_t out = frames > 1 ? static_cast<std::size_t>((frames - 1) / step) + 1 : frames;
    r.pcm.resize(out * channels);
    for (std::size_t i = 0; i < out; ++i) {
        const double at = i * step;
        // Each output frame blends the two source frames around its position: at step 1.5, frame 1
        // sits at 1.5 and is the mean of source frames 1 and 2. The clamp repeats the last frame
        // at the end.
        const std::size_t i0 = std::min(frames - 1, static_cast<std::size_t>(at));
        const std::size_t i1 = std::min(frames - 1, i0 + 1);
        const double frac = at - static_cast<double>(i0);
        for (std::size_t c = 0; c < channels; ++c)
            r.pcm[i * channels + c] = static_cast<std::int16_t>(
                std::lround(src[i0 * channels + c] * (1.0 - frac) + src[i1 * channels + c] * frac));
    }
    // The samples are not copied, so r.pcm must stay untouched while the chunk exists. On failure
    // the effect plays at its base pitch, and the next call tries again.
    r.chunk = mix_.QuickLoad_RAW(reinterpret_cast<Uint8*>(r.pcm.data()),
                                 static_cast<Uint32>(r.pcm.size() * sizeof(std::int16_t)));
    return r.chunk ? r.chunk : base;
}

// A slot keeps its path after the sound ends, so the mixer is asked whether the channel is still
// playing. Loops count as well.
int SdlAudioBackend::voicesOf(const std::string& path) const {
    int n = 0;
    for (std::size_t ch = 0; ch < voices_.size(); ++ch)
        if (voices_[ch].path == path && mix_.Playing(static_cast<int>(ch))) ++n;
    return n;
}

void SdlAudioBackend::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                 float gain) {
    Mix_Chunk* chunk = chunkFor(path);
    if (!chunk) return;
    Voicing voicing;
    if (!loop) {
        // The oldest voice of this effect gives way once it has three.
        int sounding = voicesOf(path);
        while (sounding >= EffectVoicing::kMaxVoices) {
            // voices_.size() stands for none found yet. `started` is a running count, so among 4,
            // 9 and 12 the voice with 4 is halted.
            std::size_t oldest = voices_.size();
            for (std::size_t ch = 0; ch < voices_.size(); ++ch)
                if (voices_[ch].path == path && mix_.Playing(static_cast<int>(ch)) &&
                    (oldest == voices_.size() || voices_[ch].started < voices_[oldest].started))
                    oldest = ch;
            mix_.HaltChannel(static_cast<int>(oldest));
            --sounding;
        }
        voicing = voicing_.choose(path, static_cast<double>(SDL_GetTicks64()) / 1000.0, sounding);
    }
    chunk = pitched(path, chunk, pitch * voicing.pitch);
    int channel = mix_.PlayChannelTimed(-1, chunk, loop ? -1 : 0, -1);
    if (channel < 0) return;  // every voice busy: dropping one shot beats cutting another
    if (static_cast<std::size_t>(channel) < voices_.size())
        voices_[static_cast<std::size_t>(channel)] = VoiceSlot{path, ++played_};
    // Set for every shot, because the channel still has the level of whatever played on it before.
    mix_.Volume(channel, mixLevel(effectsVolume_ * gain * voicing.gain));
    // Only the far side is lowered: a pan of 0.5 gives left 128 and right 255.
    pan = std::clamp(pan, -1.0f, 1.0f);
    // Equal levels unregister the panning effect, so a centred shot costs nothing.
    mix_.SetPanning(channel, static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - pan))),
                    static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + pan))));
}

void SdlAudioBackend::preloadEffect(const std::string& path) {
    // Fills the cache only; resampled versions are still made on first use.
    chunkFor(path);
}

void SdlAudioBackend::setEffectsVolume(float volume) {
    effectsVolume_ = volume;
    mix_.Volume(-1, mixLevel(volume));
}

void SdlAudioBackend::setEffectChain(const std::string& path) {
    voicing_.setChain(path);
}

bool SdlAudioBackend::isMusicPlaying() const {
    // Paused music still counts as playing in SDL_mixer.
    return music_ && mix_.PlayingMusic();
}
bool SdlAudioBackend::isMusicPaused() const {
    return mix_.PausedMusic() != 0;
}
int SdlAudioBackend::playingEffects() const {
    return mix_.Playing(-1);
}
int SdlAudioBackend::musicVolumeLevel() const {
    // Passing -1 reads the level without changing it.
    return mix_.VolumeMusic(-1);
}

void SdlAudioBackend::clearCaches() {
    // Channels must stop before their chunks are freed. Music is left alone, and clearing
    // reported_ gives failed files another chance.
    mix_.HaltChannel(-1);
    for (auto& entry : chunks_) mix_.FreeChunk(entry.second);
    chunks_.clear();
    for (auto& byPitch : pitched_)
        for (auto& entry : byPitch.second) mix_.FreeChunk(entry.second.chunk);
    pitched_.clear();
    reported_.clear();
}

void installAudio() {
    Audio::shared().setBackend(SdlAudioBackend::create());
}

}  // namespace engine::sdl
