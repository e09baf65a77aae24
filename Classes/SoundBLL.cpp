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

SoundBLL::~SoundBLL() {
    if (currBackground_) currBackground_->release();
}

QZString* SoundBLL::getcurrBackground() {
    return currBackground_;
}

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

bool SoundBLL::isEffectMute() {
    if (isFirstRun()) return false;
    return engine::Settings::shared().getInt(kEffectVol) == 0;
}

bool SoundBLL::isMusicMute() {
    if (isSoundFirstRun()) return false;
    return engine::Settings::shared().getInt(kMusicVol) == 0;
}

void SoundBLL::setEffectMute(bool mute) {
    const float v = mute ? 0.0f : 1.0f;
    engine::Audio::shared().setEffectsVolume(v);
    saveEffectVol(v);
    setAlreadRun();
}

void SoundBLL::setMusicMute(bool mute) {
    const float v = mute ? 0.0f : 1.0f;
    engine::Audio::shared().setMusicVolume(v);
    saveMusicVol(v);
    setSoundAlreadRun();
}

void SoundBLL::saveEffectVol(float v) {
    engine::Settings::shared().setInt(kEffectVol, static_cast<int>(v));
    engine::Settings::shared().flush();
}

void SoundBLL::saveMusicVol(float v) {
    engine::Settings::shared().setInt(kMusicVol, static_cast<int>(v));
    engine::Settings::shared().flush();
}

void SoundBLL::setAlreadRun() {
    engine::Settings::shared().setInt(kEffectSetMade, 1);
    engine::Settings::shared().flush();
}

void SoundBLL::setSoundAlreadRun() {
    engine::Settings::shared().setInt(kMusicSetMade, 1);
    engine::Settings::shared().flush();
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
    if (currBackground_ && currBackground_->getString() == path) return;
    setcurrBackground(QZString::create(path));
    engine::Audio::shared().playMusic(path, true);
}

void SoundBLL::setMusicPause() {
    engine::Audio::shared().pauseMusic();
}

void SoundBLL::setMusicResume() {
    engine::Audio::shared().resumeMusic();
}
