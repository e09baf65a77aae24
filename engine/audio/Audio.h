#pragma once

// engine/audio uses no other engine folder.

#include <memory>
#include <string>
#include <vector>

namespace engine {

// What a backend must do; the SDL_mixer backend and the recording null backend implement it.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;  // 0..1
    virtual void playEffect(const std::string& path, bool loop, float pitch, float pan,
                            float gain) = 0;
    virtual void preloadEffect(const std::string& path) = 0;
    virtual void setEffectsVolume(float volume) = 0;  // 0..1
    // A speaker's voicing hint (see EffectVoicing): `path` climbs in pitch while it repeats.
    // Backends that play nothing ignore it.
    virtual void setEffectChain(const std::string& path) { (void)path; }
    // Reads and decodes a track ahead, so that a later playMusic of it starts without doing
    // so in its frame. Backends that stream music (or play nothing) ignore it; it records
    // nothing. A file not there yet is skipped, not remembered as missing.
    virtual void preloadMusic(const std::string& path) { (void)path; }
};

// One request as the recording backend saw it, with the volumes in force at that moment.
struct AudioRequest {
    enum Kind {
        Music,
        StopMusic,
        PauseMusic,
        ResumeMusic,
        Effect,
        Preload,
        MusicVolume,
        EffectsVolume
    };
    Kind kind;
    std::string path;
    bool loop = false;
    float pitch = 1, pan = 0, gain = 1;
    float musicVolume = 1;  // volume in force when the request was made
    float effectsVolume = 1;
};

// Plays nothing and remembers everything: the headless default, and what tests assert on.
class RecordingAudioBackend : public AudioBackend {
public:
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    void playEffect(const std::string& path, bool loop, float pitch, float pan,
                    float gain) override;
    void preloadEffect(const std::string& path) override;
    void setEffectsVolume(float volume) override;

    const std::vector<AudioRequest>& requests() const { return requests_; }
    void clear() { requests_.clear(); }
    // A fresh recorder: no requests, no music, volumes 1 (the test harness's reset).
    void reset();
    float musicVolume() const { return musicVolume_; }
    float effectsVolume() const { return effectsVolume_; }
    std::string currentMusic() const { return currentMusic_; }
    bool musicPaused() const { return paused_; }
    int countOf(AudioRequest::Kind kind, const std::string& path = std::string()) const;

private:
    void record(AudioRequest r);
    std::vector<AudioRequest> requests_;
    float musicVolume_ = 1, effectsVolume_ = 1;
    std::string currentMusic_;
    bool paused_ = false;
};

// The game's audio entry point. Volumes start at 1.0.
class Audio {
public:
    static Audio& shared();

    // Takes ownership. Passing null restores a fresh recording backend.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }
    // The recording backend, or null when another backend is installed.
    RecordingAudioBackend* recorder();

    void playMusic(const std::string& path, bool loop = true);
    void preloadMusic(const std::string& path);
    void stopMusic();
    void pauseMusic();
    void resumeMusic();
    void setMusicVolume(float volume);
    float musicVolume() const { return musicVolume_; }
    void playEffect(const std::string& path, bool loop = false, float pitch = 1.0f,
                    float pan = 0.0f, float gain = 1.0f);
    void preloadEffect(const std::string& path);
    void setEffectsVolume(float volume);
    float effectsVolume() const { return effectsVolume_; }
    // Kept across backend changes, like the volumes.
    void setEffectChain(const std::string& path);

private:
    Audio();
    std::unique_ptr<AudioBackend> backend_;
    std::vector<std::string> chains_;
    float musicVolume_ = 1, effectsVolume_ = 1;
};

}  // namespace engine
