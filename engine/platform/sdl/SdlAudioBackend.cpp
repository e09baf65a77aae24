#include "engine/platform/sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/audio/SoundCheck.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace engine::sdl {

namespace {
int mixLevel(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

namespace {

// The sound libraries below SDL print a screenful of their own complaints when there is no
// sound card; the one line that matters is ours.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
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
    std::string failure;
    {
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failure = SDL_GetError();
        } else {
            Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
            if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
                failure = Mix_GetError();
                Mix_Quit();
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            }
        }
    }
    if (!failure.empty()) {
        log("Audio: no audio device (%s); running silent", failure.c_str());
        return std::make_unique<RecordingAudioBackend>();
    }
    // Enough voices for a boss volley, the hero's hits and the pickups at once.
    Mix_AllocateChannels(32);
    return std::unique_ptr<AudioBackend>(new SdlAudioBackend());
}

SdlAudioBackend::~SdlAudioBackend() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    if (musicRw_) SDL_RWclose(musicRw_);
    for (auto& entry : chunks_) Mix_FreeChunk(entry.second);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::reportMissingOnce(const std::string& path, const char* what) {
    if (reported_.insert(path).second)
        log("Audio: cannot load %s \"%s\": %s", what, path.c_str(), Mix_GetError());
}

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
    music_ = musicRw_ ? Mix_LoadMUSType_RW(musicRw_, type, 0) : nullptr;
    if (!music_) {
        if (musicRw_) SDL_RWclose(musicRw_);
        musicRw_ = nullptr;
        musicBytes_.clear();
        reportMissingOnce(path, "music");
        return;
    }
    Mix_VolumeMusic(mixLevel(musicVolume_));
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0)
        log("Audio: cannot play music \"%s\": %s", path.c_str(), Mix_GetError());
}

void SdlAudioBackend::stopMusic() {
    if (!music_) return;
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
    if (musicRw_) SDL_RWclose(musicRw_);
    musicRw_ = nullptr;
    musicBytes_.clear();
}

void SdlAudioBackend::pauseMusic() {
    Mix_PauseMusic();
}
void SdlAudioBackend::resumeMusic() {
    Mix_ResumeMusic();
}

void SdlAudioBackend::setMusicVolume(float volume) {
    musicVolume_ = volume;
    Mix_VolumeMusic(mixLevel(volume));
}

Mix_Chunk* SdlAudioBackend::chunkFor(const std::string& path) {
    auto found = chunks_.find(path);
    if (found != chunks_.end()) return found->second;
    // A file that failed once is not read again on every shot.
    if (reported_.count(path)) return nullptr;
    std::vector<std::uint8_t> bytes;
    SoundInfo info;
    if (!readChecked(path, "effect", bytes, info)) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
    if (rw) SDL_RWclose(rw);  // by us: the mixer leaks it on some failures
    if (!chunk) {
        reportMissingOnce(path, "effect");
        return nullptr;
    }
    chunks_.emplace(path, chunk);
    return chunk;
}

void SdlAudioBackend::playEffect(const std::string& path, bool loop, float /*pitch*/, float pan,
                                 float gain) {
    // SDL_mixer has no pitch control; the game only ever asks for 1.0.
    Mix_Chunk* chunk = chunkFor(path);
    if (!chunk) return;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return;  // every voice busy: dropping one shot beats cutting another
    Mix_Volume(channel, mixLevel(effectsVolume_ * gain));
    pan = std::clamp(pan, -1.0f, 1.0f);
    // Equal levels unregister the panning effect, so a centred shot costs nothing.
    Mix_SetPanning(channel, static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - pan))),
                   static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + pan))));
}

void SdlAudioBackend::preloadEffect(const std::string& path) {
    chunkFor(path);
}

void SdlAudioBackend::setEffectsVolume(float volume) {
    effectsVolume_ = volume;
    Mix_Volume(-1, mixLevel(volume));
}

bool SdlAudioBackend::isMusicPlaying() const {
    return music_ && Mix_PlayingMusic();
}
bool SdlAudioBackend::isMusicPaused() const {
    return Mix_PausedMusic() != 0;
}
int SdlAudioBackend::playingEffects() const {
    return Mix_Playing(-1);
}
int SdlAudioBackend::musicVolumeLevel() const {
    return Mix_VolumeMusic(-1);
}

void SdlAudioBackend::clearCaches() {
    Mix_HaltChannel(-1);
    for (auto& entry : chunks_) Mix_FreeChunk(entry.second);
    chunks_.clear();
    reported_.clear();
}

void installAudio() {
    Audio::shared().setBackend(SdlAudioBackend::create());
}

}  // namespace engine::sdl
