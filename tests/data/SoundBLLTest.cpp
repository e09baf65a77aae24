/*
 * Checks how the sound store turns its mute settings and play calls into requests to the audio
 * engine. A recording backend logs each request with the volumes in force at that moment, so the
 * tests can check order and loudness without hearing anything. Mute state lives in the settings,
 * and restart() imitates a new run by rebuilding the store from them. The log and the volumes
 * outlive a single store, which is why restart() resets them too.
 */
#include "DataTestEnv.h"
#include "QZSounds.h"
#include "SoundBLL.h"

namespace {

using engine::AudioRequest;

class SoundGate : public DataTest {
protected:
    engine::RecordingAudioBackend& rec() { return *engine::Audio::shared().recorder(); }
    int setting(const char* key) { return engine::Settings::shared().getInt(key); }
    // The main menu's sound button: one press toggles music and effects together.
    void pressSoundButton() {
        SoundBLL* s = SoundBLL::getInstance();
        // Each flag is flipped from its own current value, so the two stay together only if they
        // were equal before the press.
        s->setMusicMute(!s->isMusicMute());
        s->setEffectMute(!s->isEffectMute());
    }
    // What the next run of the application sees: settings re-read from disk, an audio
    // engine at full volume, a new sound store.
    void restart() {
        // The old store has to go first, so that the next getInstance() builds one from the
        // reloaded settings.
        SoundBLL::destroyInstance();
        engine::Settings::shared().reload();
        // Full volume makes sure that any silence seen afterwards was applied by the new store and
        // not left over from the old run.
        engine::Audio::shared().setMusicVolume(1.0f);
        engine::Audio::shared().setEffectsVolume(1.0f);
        engine::Audio::shared().setBackend(nullptr);
        // Comes last so that the volume calls above cannot remain in the log and shift the counts.
        // A recorder is still there after setBackend(nullptr).
        rec().clear();
    }
};

TEST_F(SoundGate, FreshInstallPlaysEverythingAtFullVolume) {
    SoundBLL* s = SoundBLL::getInstance();
    EXPECT_TRUE(s->isFirstRun());
    EXPECT_TRUE(s->isSoundFirstRun());
    EXPECT_FALSE(s->isEffectMute());
    EXPECT_FALSE(s->isMusicMute());
    // Before any track has played, the current background is the string "0", not null.
    EXPECT_EQ(s->getcurrBackground()->getString(), "0");

    s->playEffect(QZSound::kClick);
    s->playbackground(QZSound::kMenuMusic);
    ASSERT_EQ(rec().requests().size(), 2u) << "no volume changes on a fresh install";
    const AudioRequest& effect = rec().requests()[0];
    EXPECT_EQ(effect.kind, AudioRequest::Effect);
    EXPECT_FALSE(effect.loop);
    EXPECT_EQ(effect.pitch, 1.0f);
    EXPECT_EQ(effect.pan, 0.0f);
    EXPECT_EQ(effect.gain, 1.0f);
    EXPECT_EQ(effect.effectsVolume, 1.0f);
    const AudioRequest& music = rec().requests()[1];
    EXPECT_EQ(music.kind, AudioRequest::Music);
    EXPECT_TRUE(music.loop);
    EXPECT_EQ(music.musicVolume, 1.0f);
}

TEST_F(SoundGate, OneToggleMutesBothAndASecondRestoresThem) {
    // Each of the two on its own reaches only its own volume, as the requests record it.
    SoundBLL* s = SoundBLL::getInstance();
    // Playing an effect while only music is muted gives a request that captures both volumes:
    // effects at 1, music at 0.
    s->setMusicMute(true);
    s->playEffect("data/sound/anniu.WAV");
    EXPECT_EQ(rec().musicVolume(), 0.0f);
    EXPECT_EQ(rec().effectsVolume(), 1.0f);
    EXPECT_EQ(rec().requests().back().effectsVolume, 1.0f);
    EXPECT_EQ(rec().requests().back().musicVolume, 0.0f);
    EXPECT_TRUE(s->isMusicMute());
    EXPECT_FALSE(s->isEffectMute());
    s->setMusicMute(false);
    s->setEffectMute(true);
    EXPECT_EQ(rec().musicVolume(), 1.0f);
    EXPECT_EQ(rec().effectsVolume(), 0.0f);
    EXPECT_FALSE(s->isMusicMute());
    EXPECT_TRUE(s->isEffectMute());
    s->setEffectMute(false);

    pressSoundButton();
    // The settings store loudness, not muteness: 0 means muted and 1 audible, the reverse of the
    // isMute flags.
    EXPECT_EQ(setting("musicVol"), 0);
    EXPECT_EQ(setting("effectVol"), 0);
    EXPECT_EQ(setting("kFirstRunSoundSet"), 1);
    EXPECT_EQ(setting("kFirstSoundRunSoundSet"), 1);
    EXPECT_EQ(rec().musicVolume(), 0.0f);
    EXPECT_EQ(rec().effectsVolume(), 0.0f);
    EXPECT_TRUE(SoundBLL::getInstance()->isMusicMute());

    pressSoundButton();
    EXPECT_EQ(setting("musicVol"), 1);
    EXPECT_EQ(setting("effectVol"), 1);
    EXPECT_EQ(rec().musicVolume(), 1.0f);
    EXPECT_EQ(rec().effectsVolume(), 1.0f);
    EXPECT_FALSE(SoundBLL::getInstance()->isEffectMute());
}

TEST_F(SoundGate, MuteFromAnEarlierRunIsReappliedBeforeEveryRequest) {
    pressSoundButton();
    restart();
    SoundBLL* s = SoundBLL::getInstance();
    EXPECT_TRUE(s->isMusicMute());
    EXPECT_TRUE(s->isEffectMute());

    s->playbackground(QZSound::kMenuMusic);
    s->playEffect(QZSound::kClick);
    s->playEffect(QZSound::kCoin);
    // A reference to the live log, not a copy: the size checked further down grows with the next
    // call.
    const auto& r = rec().requests();
    // Three calls with two requests each: first the volume, then the sound. The other order would
    // let the start of a sound be heard.
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0].kind, AudioRequest::MusicVolume);
    EXPECT_EQ(r[1].kind, AudioRequest::Music);
    EXPECT_EQ(r[1].musicVolume, 0.0f) << "the track starts silent, it is not skipped";
    // The effect pairs sit at 2 and 3, then at 4 and 5; the music pair took 0 and 1.
    for (int i : {2, 4}) {
        EXPECT_EQ(r[i].kind, AudioRequest::EffectsVolume);
        EXPECT_EQ(r[i + 1].kind, AudioRequest::Effect);
        EXPECT_EQ(r[i + 1].effectsVolume, 0.0f);
    }
    // The same track again: the mute is still re-applied first, the track not restarted.
    s->playbackground(QZSound::kMenuMusic);
    // Only the volume request is added, so the size goes from 6 to 7.
    ASSERT_EQ(r.size(), 7u);
    EXPECT_EQ(r[6].kind, AudioRequest::MusicVolume);
    EXPECT_EQ(rec().countOf(AudioRequest::Music), 1);
    // The setting survives the re-application.
    restart();
    EXPECT_TRUE(SoundBLL::getInstance()->isMusicMute());
}

TEST_F(SoundGate, SameBackgroundKeepsPlayingAndANewOneSwitches) {
    SoundBLL* s = SoundBLL::getInstance();
    s->playbackground(QZSound::kMenuMusic);
    s->playbackground(QZSound::kMenuMusic);
    // Asking again for the track that is playing must not start it over, for example when a screen
    // is entered again.
    EXPECT_EQ(rec().countOf(AudioRequest::Music), 1);
    s->playbackground(QZSound::kBattleMusic);
    EXPECT_EQ(rec().countOf(AudioRequest::Music), 2);
    EXPECT_EQ(rec().currentMusic(), QZSound::kBattleMusic);
    EXPECT_EQ(s->getcurrBackground()->getString(), QZSound::kBattleMusic);

    s->setMusicPause();
    EXPECT_TRUE(rec().musicPaused());
    s->setMusicResume();
    EXPECT_FALSE(rec().musicPaused());
    s->preloadEffect(QZSound::kClick);
    EXPECT_EQ(rec().countOf(AudioRequest::Preload, QZSound::kClick), 1);
}

TEST_F(SoundGate, CurrentBackgroundIsRetainedAndReleased) {
    SoundBLL* s = SoundBLL::getInstance();
    QZString* track = QZString::create("x.mp3");
    s->setcurrBackground(track);
    s->setcurrBackground(track);  // the same string: no extra reference
    // The pool gives up the reference from create(), leaving only the store's. Had the second set
    // retained the string again, the count below would be 2.
    engine::ReleasePool::current().drain();
    EXPECT_EQ(track->referenceCount(), 1u);
    // Counted after the drain, so objects that were only waiting in the pool do not blur the
    // difference. The store holds the last reference to track, so the pointer must not be used
    // once the store is destroyed.
    const std::size_t before = engine::Object::liveCount();
    SoundBLL::destroyInstance();
    EXPECT_EQ(engine::Object::liveCount(), before - 2) << "the store and its string";
}

}  // namespace
