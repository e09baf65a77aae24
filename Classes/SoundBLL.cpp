/*
 * Passes sound requests to the audio engine and keeps the player's mute choices in the settings.
 * Each choice is two integers: a volume of 0 or 1 and a flag that a choice was made, which must be
 * set before a stored 0 counts as mute. Playing an effect or a track first re-applies a stored
 * mute. Music also has a count of holds, and while it is above zero a plain resume does nothing.
 */
#include "SoundBLL.h"

#include "engine/audio/Audio.h"
#include "engine/platform/Settings.h"

namespace {
const char* const kEffectVol = "effectVol";
const char* const kMusicVol = "musicVol";
const char* const kEffectSetMade = "kFirstRunSoundSet";
const char* const kMusicSetMade = "kFirstSoundRunSoundSet";
}  // namespace

SoundBLL* SoundBLL::instance_ = nullptr;

SoundBLL* SoundBLL::getInstance() {
    if (!instance_) {
        instance_ = new SoundBLL();
        // "0" is no track path, so the first background request always starts playback.
        instance_->setcurrBackground(QZString::create("0"));
        // Coins come by the dozen: on a speaker each climbs a semitone over the one before.
        engine::Audio::shared().setEffectChain("data/sound/jinbi.WAV");
    }
    return instance_;
}

void SoundBLL::destroyInstance() {
    if (instance_) instance_->release();
    instance_ = nullptr;
}

// The track string was retained by setcurrBackground, so that reference is given back here.
SoundBLL::~SoundBLL() {
    if (currBackground_) currBackground_->release();
}

QZString* SoundBLL::getcurrBackground() {
    return currBackground_;
}

// The new string is retained before the old one is released, so the member never points at a
// string this object holds no reference to. Null is accepted and clears the track.
void SoundBLL::setcurrBackground(QZString* background) {
    if (background == currBackground_) return;
    if (background) background->retain();
    if (currBackground_) currBackground_->release();
    currBackground_ = background;
}

bool SoundBLL::isFirstRun() {
    return engine::Settings::shared().getInt(kEffectSetMade) == 0;
}

bool SoundBLL::isSoundFirstRun() {
    return engine::Settings::shared().getInt(kMusicSetMade) == 0;
}

// Without the first-run check, a volume that was never stored and reads as 0 would count as muted.
bool SoundBLL::isEffectMute() {
    if (isFirstRun()) return false;
    return engine::Settings::shared().getInt(kEffectVol) == 0;
}

bool SoundBLL::isMusicMute() {
    if (isSoundFirstRun()) return false;
    return engine::Settings::shared().getInt(kMusicVol) == 0;
}

bool SoundBLL::setEffectMute(bool mute) {
    const float v = mute ? 0.0f : 1.0f;
    engine::Audio::shared().setEffectsVolume(v);
    const bool saved = saveEffectVol(v);
    // The flag is written first in this expression: with `saved` on the left, a failed volume save
    // would skip it.
    return setAlreadRun() && saved;
}

bool SoundBLL::setMusicMute(bool mute) {
    const float v = mute ? 0.0f : 1.0f;
    engine::Audio::shared().setMusicVolume(v);
    const bool saved = saveMusicVol(v);
    return setSoundAlreadRun() && saved;
}

bool SoundBLL::saveEffectVol(float v) {
    // The cast drops the fraction, so 0.5 would be stored as 0 and read back as mute; the mute
    // setters pass just 0 or 1.
    engine::Settings::shared().setInt(kEffectVol, static_cast<int>(v));
    return engine::Settings::shared().flush();
}

bool SoundBLL::saveMusicVol(float v) {
    engine::Settings::shared().setInt(kMusicVol, static_cast<int>(v));
    return engine::Settings::shared().flush();
}

bool SoundBLL::setAlreadRun() {
    engine::Settings::shared().setInt(kEffectSetMade, 1);
    return engine::Settings::shared().flush();
}

bool SoundBLL::setSoundAlreadRun() {
    engine::Settings::shared().setInt(kMusicSetMade, 1);
    return engine::Settings::shared().flush();
}

void SoundBLL::playEffect(const std::string& path) {
    if (isEffectMute() && !isFirstRun()) setEffectMute(true);
    engine::Audio::shared().playEffect(path, false, 1.0f, 0.0f, 1.0f);
}

void SoundBLL::preloadEffect(const std::string& path) {
    engine::Audio::shared().preloadEffect(path);
}

void SoundBLL::playbackground(const std::string& path) {
    if (isMusicMute() && !isSoundFirstRun()) setMusicMute(true);
    // Tracks are compared by text, not by pointer, since a new string object is created for each
    // track started.
    if (currBackground_ && currBackground_->getString() == path) return;
    setcurrBackground(QZString::create(path));
    engine::Audio::shared().playMusic(path, true);
}

void SoundBLL::setMusicPause() {
    engine::Audio::shared().pauseMusic();
}

void SoundBLL::setMusicResume() {
    // The app may resume while a screen still holds the music; the last release will start it
    // again.
    if (musicHolds_ > 0) return;
    engine::Audio::shared().resumeMusic();
}

void SoundBLL::holdMusicPaused() {
    ++musicHolds_;
    engine::Audio::shared().pauseMusic();
}

// With two holds, the first release leaves the music paused and the second resumes it. A release
// without a hold is ignored, which keeps the count from going negative.
void SoundBLL::releaseMusicPaused() {
    if (musicHolds_ == 0) return;
    if (--musicHolds_ == 0) engine::Audio::shared().resumeMusic();
}
