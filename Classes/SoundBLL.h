#pragma once

#include <string>

#include "QZString.h"
#include "engine/core/Object.h"

// The one gate to the audio engine. The player's two mute choices live in the settings
// store and are re-applied on every request: muting sets the engine volume to 0 and the
// sound still plays, so unmuting takes effect on the running track at once.
class SoundBLL : public engine::Object {
public:
    static SoundBLL* getInstance();
    static void destroyInstance();

    virtual QZString* getcurrBackground();
    virtual void setcurrBackground(QZString* background);

    // Until the player has made a choice, nothing counts as muted.
    bool isFirstRun();
    bool isSoundFirstRun();
    bool isEffectMute();
    bool isMusicMute();
    // Each applies the change and saves the settings; false when the settings file could
    // not be written (the change holds for this run only).
    bool setEffectMute(bool mute);
    bool setMusicMute(bool mute);
    bool saveEffectVol(float v);
    bool saveMusicVol(float v);
    bool setAlreadRun();
    bool setSoundAlreadRun();

    void playEffect(const std::string& path);
    void preloadEffect(const std::string& path);
    // Starts `path` looping unless it is the track already requested, which keeps playing.
    void playbackground(const std::string& path);
    void setMusicPause();
    // Resumes the music unless a screen holds it paused (the app back from the background
    // under the game-over screen stays silent).
    void setMusicResume();
    // A screen that keeps the music paused for its life: held from construction, released
    // at destruction; the last release resumes it.
    void holdMusicPaused();
    void releaseMusicPaused();
    bool isMusicHeld() const { return musicHolds_ > 0; }

private:
    SoundBLL() = default;
    ~SoundBLL() override;

    static SoundBLL* instance_;
    QZString* currBackground_ = nullptr;
    int musicHolds_ = 0;
};
