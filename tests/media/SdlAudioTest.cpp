#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlAudioBackend.h"
#include "tests/ScopedAssetRoot.h"

using engine::sdl::SdlAudioBackend;

namespace {

const std::string kFixtures = std::string(DEMONSKY_FIXTURE_DIR) + "/media/";

struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        engine::setLogQuiet(true);
        engine::setLogSink([this](const std::string& l) { lines.push_back(l); });
    }
    ~LogCapture() {
        engine::setLogSink({});
        engine::setLogQuiet(false);
    }
};

// CTest selects the dummy driver; run by hand, the binary picks it too.
std::unique_ptr<engine::AudioBackend> open(SdlAudioBackend*& sdl) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto backend = SdlAudioBackend::create();
    sdl = dynamic_cast<SdlAudioBackend*>(backend.get());
    return backend;
}

}  // namespace

TEST(SdlAudio, PlaysWavEffectsAndMp3MusicWithPauseResumeAndVolume) {
    ScopedAssetRoot fixtures(kFixtures);
    SdlAudioBackend* sdl = nullptr;
    auto backend = open(sdl);
    ASSERT_NE(sdl, nullptr);

    sdl->setMusicVolume(0.5f);
    sdl->playMusic(kFixtures + "tune.mp3", true);
    EXPECT_TRUE(sdl->isMusicPlaying());
    // half of full level, under the mixer's headroom (the master's makeup restores it)
    EXPECT_EQ(sdl->musicVolumeLevel(), 16);
    sdl->pauseMusic();
    EXPECT_TRUE(sdl->isMusicPaused());
    sdl->resumeMusic();
    EXPECT_FALSE(sdl->isMusicPaused());
    sdl->stopMusic();
    EXPECT_FALSE(sdl->isMusicPlaying());

    // Preloading decodes once; playing the same path twice reuses it.
    sdl->preloadEffect(kFixtures + "beep.wav");
    EXPECT_EQ(sdl->cachedEffects(), 1u);
    sdl->playEffect(kFixtures + "beep.wav", false, 1, 0, 1);
    sdl->playEffect(kFixtures + "beep.wav", false, 1, -1, 0.5f);
    EXPECT_EQ(sdl->cachedEffects(), 1u);
    EXPECT_GE(sdl->playingEffects(), 1);
    // An MP3 effect works as well as a WAV one.
    sdl->playEffect(kFixtures + "tune.mp3", false, 1, 0, 1);
    EXPECT_EQ(sdl->cachedEffects(), 2u);
}

TEST(SdlAudio, MissingFileLogsOnceAndPlaysNothing) {
    SdlAudioBackend* sdl = nullptr;
    auto backend = open(sdl);
    ASSERT_NE(sdl, nullptr);

    LogCapture logs;
    for (int i = 0; i < 3; ++i) {
        sdl->playEffect("data/sound/no_such.wav", false, 1, 0, 1);
        sdl->playMusic("data/sound/no_such.mp3", true);
    }
    EXPECT_EQ(sdl->playingEffects(), 0);
    EXPECT_FALSE(sdl->isMusicPlaying());
    EXPECT_EQ(sdl->cachedEffects(), 0u);
    ASSERT_EQ(logs.lines.size(), 2u);
    EXPECT_NE(logs.lines[0].find("no_such.wav"), std::string::npos);
    EXPECT_NE(logs.lines[1].find("no_such.mp3"), std::string::npos);
}

TEST(SdlAudio, NoDeviceFallsBackToTheSilentBackendWithOneLine) {
    const char* old = getenv("SDL_AUDIODRIVER");
    std::string saved = old ? old : "dummy";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture logs;
    auto backend = SdlAudioBackend::create();
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);

    ASSERT_NE(dynamic_cast<engine::RecordingAudioBackend*>(backend.get()), nullptr);
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_NE(logs.lines[0].find("running silent"), std::string::npos);
    backend->playEffect(kFixtures + "beep.wav", false, 1, 0, 1);  // still harmless
}

// The real mix through SDL's disk driver: the worst burst the battle makes (three coins on
// one frame, five kill hits, the boss's death) over the music stays at or under -1 dBFS,
// and one effect never holds more than three voices.
TEST(SdlAudio, ABurstOverTheMusicStaysUnderMinusOneDbfs) {
    const std::string out = ::testing::TempDir() + "demonsky-mix.raw";
    std::remove(out.c_str());
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "2", 1);  // about ten times real time
    auto backend = SdlAudioBackend::create();
    auto* sdl = dynamic_cast<SdlAudioBackend*>(backend.get());
    if (!sdl) GTEST_SKIP() << "no disk audio driver here";
    const std::string sound = std::string(DEMONSKY_SOURCE_DIR) + "/res/data/sound/";
    ScopedAssetRoot assets(sound);
    for (const char* e : {"jinbi.WAV", "bisha.mp3", "boss_siwang.wav"})
        sdl->preloadEffect(sound + e);
    sdl->playMusic(sound + "beijingyinyue_youxi.wav", true);
    for (int i = 0; i < 3; ++i) sdl->playEffect(sound + "jinbi.WAV", false, 1, 0, 1);
    for (int i = 0; i < 5; ++i) sdl->playEffect(sound + "bisha.mp3", false, 1, 0, 1);
    sdl->playEffect(sound + "boss_siwang.wav", false, 1, 0, 1);
    EXPECT_LE(sdl->voicesOf(sound + "bisha.mp3"), 3);
    SDL_Delay(150);
    backend.reset();

    std::FILE* f = std::fopen(out.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<std::int16_t> pcm(44100 * 2 * 2);
    pcm.resize(std::fread(pcm.data(), sizeof(std::int16_t), pcm.size(), f));
    std::fclose(f);
    std::remove(out.c_str());
    ASSERT_GT(pcm.size(), 44100u) << "the disk driver recorded under half a second";
    int peak = 0;
    for (std::int16_t v : pcm) peak = std::max(peak, std::abs(int(v)));
    const double db = 20 * std::log10(peak / 32768.0);
    EXPECT_LE(db, -1.0 + 1e-3);
    EXPECT_GE(db, -4.0) << "the burst was not played";
}
