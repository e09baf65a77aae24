// Damaged pictures and sounds, as a modder's slip or a failing disk leaves them: each once
// hung, crashed or exhausted the game inside the decoders below us. Through the game's own
// loading path (the texture cache with the desktop decoder, the SDL_mixer backend), every one
// must now give one log line and a placeholder or silence. The fixtures are made here, each
// the smallest file that showed its fault.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/SoundCheck.h"
#include "engine/core/Log.h"
#include "engine/core/ReleasePool.h"
#include "engine/platform/Files.h"
#include "engine/platform/sdl/SdlAudioBackend.h"
#include "engine/platform/sdl/SdlImage.h"
#include "engine/render/PictureDecoder.h"
#include "engine/render/Texture.h"
#include "tests/ScopedAssetRoot.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes(const std::string& s) {
    return Bytes(s.begin(), s.end());
}
void put32be(Bytes& b, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(std::uint8_t(v >> s));
}
void put32le(Bytes& b, std::uint32_t v) {
    for (int s = 0; s < 32; s += 8) b.push_back(std::uint8_t(v >> s));
}
void put16le(Bytes& b, unsigned v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}

std::uint32_t crc32(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

void pngChunk(Bytes& out, const char* type, const Bytes& body) {
    put32be(out, std::uint32_t(body.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    put32be(out, crc32(out.data() + start, out.size() - start));
}

// A PNG whose header, checksums and chunks are all in order, of any claimed size.
Bytes pngOfSize(std::uint32_t w, std::uint32_t h) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    put32be(ihdr, w);
    put32be(ihdr, h);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    pngChunk(out, "IHDR", ihdr);
    pngChunk(out, "IDAT", {0x78, 0x9C, 0x63, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01});
    pngChunk(out, "IEND", {});
    return out;
}

// RIFF/WAVE PCM with the given header fields and `frames` frames of silence.
Bytes wav(unsigned tag, unsigned channels, std::uint32_t rate, unsigned bits,
          std::uint32_t frames) {
    const unsigned align = channels * bits / 8;
    Bytes fmt;
    put16le(fmt, tag);
    put16le(fmt, channels);
    put32le(fmt, rate);
    put32le(fmt, rate * align);
    put16le(fmt, align);
    put16le(fmt, bits);
    Bytes out = bytes("RIFF");
    put32le(out, 36 + frames * align);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32le(out, 16);
    out.insert(out.end(), fmt.begin(), fmt.end());
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32le(out, frames * align);
    out.resize(out.size() + frames * align, 0);
    return out;
}

class MediaHardening : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/demonsky-media-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = std::string(pattern) + "/";
        root_ = std::make_unique<ScopedAssetRoot>(dir_);
        sdl::installImageDecoder();
        TextureCache::shared().reset();
        setLogQuiet(true);
        setLogSink([this](const std::string& l) { lines_.push_back(l); });
    }
    void TearDown() override {
        setLogSink({});
        setLogQuiet(false);
        TextureCache::shared().reset();
        ReleasePool::current().drain();
        root_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void write(const std::string& name, const Bytes& b) {
        ASSERT_TRUE(Files::shared().writeAtomically(dir_ + name, b.data(), b.size()));
    }
    static Bytes fixture(const std::string& name) {
        return Files::shared().readBytes(std::string(DEMONSKY_FIXTURE_DIR) + "/media/" + name);
    }
    int linesWith(const std::string& needle) const {
        int n = 0;
        for (const auto& l : lines_) n += l.find(needle) != std::string::npos;
        return n;
    }

    std::string dir_;
    std::unique_ptr<ScopedAssetRoot> root_;
    std::vector<std::string> lines_;
};

TEST_F(MediaHardening, DamagedPicturesGiveOnePlaceholderAndOneLineWithoutReachingTheDecoder) {
    const Bytes white = fixture("white.png");
    ASSERT_EQ(white.size(), 79u);
    Bytes badCrc = white;
    badCrc[0x2D] ^= 0x40;  // inside the pixel data
    Bytes bmp = bytes("BM");
    bmp.resize(14, 0);
    bmp[10] = 26;
    put32le(bmp, 12);  // the old core header: 16-bit sizes
    put16le(bmp, 0xFFFF);
    put16le(bmp, 0xFFFF);
    put16le(bmp, 1);
    put16le(bmp, 24);
    bmp.resize(29, 0x55);
    Bytes gif = bytes("GIF89a");
    put16le(gif, 0xFFFF);
    put16le(gif, 0xFFFF);
    gif.insert(gif.end(), {0x00, 0x00, 0x00, ',', 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x08});
    gif.resize(552, 0x01);
    Bytes tga(18, 0);
    tga[2] = 2;    // true colour
    tga[14] = 16;  // height 16, width 0
    tga[16] = 32;
    tga.resize(18 + 64, 0x7F);
    Bytes jpegHuge = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0xEA, 0x60, 0xEA, 0x60,
                      0x03, 1,    0x22, 0,    2,    0x11, 1,    3,    0x11, 1};
    jpegHuge.insert(jpegHuge.end(), {0xFF, 0xDA, 0x00, 0x08, 1, 1, 0, 0, 0x3F, 0});

    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"cut45.png", Bytes(white.begin(), white.begin() + 45)},  // hung the game for good
        {"cut65.png", Bytes(white.begin(), white.begin() + 65)},  // 400 MB of warnings a minute
        {"xpm.png", bytes("/* XPM */\nstatic char *x[] = {\n\"1 1 1 1\",\n\"a c #FF0000\",\n"
                          "\"a\"};\n")},  // segfault at the logo
        {"bmp.png", bmp},                 // 16.8 GB for 26 s
        {"gif.png", gif},                 // 19 GB
        {"anim.gif", gif},                // not a format the game ships
        {"zero.tga", tga},                // undefined behaviour in the decoder
        {"checksum.png", badCrc},
        {"huge.png", pngOfSize(100000, 100000)},
        {"wide.png", pngOfSize(9000, 1)},
        {"empty.png", pngOfSize(0, 0)},
        {"huge.jpg", jpegHuge},
        {"jpeg.png", jpegHuge},
        {"png.jpg", white},
        {"nothing.png", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.name, c.file);
        lines_.clear();
        Texture* t = TextureCache::shared().get(c.name);
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->isPlaceholder());
        EXPECT_EQ(t->getWidth(), TextureCache::kPlaceholderSize);
        EXPECT_EQ(lines_.size(), 1u);
        EXPECT_EQ(linesWith(c.name), 1);
        EXPECT_EQ(TextureCache::shared().get(c.name), t);  // said once
        EXPECT_EQ(lines_.size(), 1u);
    }

    // The whole file decodes as before, and a picture at the budget's edge is still read.
    write("white.png", white);
    Texture* ok = TextureCache::shared().get("white.png");
    EXPECT_FALSE(ok->isPlaceholder());
    EXPECT_EQ(ok->getContentSize(), Size(8, 8));
    PictureHeader header;
    std::string why;
    const Bytes edge = pngOfSize(picture::kMaxSide, picture::kMaxPixels / picture::kMaxSide);
    EXPECT_TRUE(picture::inspect("edge.png", edge.data(), edge.size(), header, why)) << why;
}

TEST_F(MediaHardening, DamagedSoundsAreRefusedBeforeTheMixerSeesThem) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::unique_ptr<AudioBackend> backend = sdl::SdlAudioBackend::create();
    auto* mixer = dynamic_cast<sdl::SdlAudioBackend*>(backend.get());
    ASSERT_NE(mixer, nullptr) << "no audio device, not even the dummy one";

    Bytes flac = bytes("fLaC");
    flac.insert(flac.end(), {0x80, 0, 0, 34});
    flac.resize(8 + 34 + 64, 0);
    Bytes aiff = bytes("FORM");
    put32be(aiff, 46);
    aiff.insert(aiff.end(), {'A', 'I', 'F', 'F', 'C', 'O', 'M', 'M', 0, 0, 0, 18, 0, 0});
    aiff.resize(aiff.size() + 16, 0);
    Bytes id3 = bytes("ID3");
    id3.insert(id3.end(), {4, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F});
    Bytes ogg = bytes("OggS");
    ogg.insert(ogg.end(), {0, 2});
    ogg.resize(26, 0);
    ogg.push_back(1);
    ogg.push_back(30);
    ogg.push_back(1);
    ogg.insert(ogg.end(), {'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 0 /* channels */});
    put32le(ogg, 44100);
    ogg.resize(ogg.size() + 20, 0);

    Bytes odd = bytes("RIFF");
    put32le(odd, 13);
    odd.insert(odd.end(), {'W', 'A', 'V', 'E', 'j', 'u', 'n', 'k', 1, 0, 0, 0, 0});  // no pad byte
    // A 3-byte data chunk: a reader that skips no pad byte finds a second format chunk, with
    // no channels, right after it.
    Bytes twoFormats = wav(1, 1, 22050, 16, 0);
    twoFormats[40] = 3;
    twoFormats.insert(twoFormats.end(), {'A', 'V', 'G'});
    const Bytes silentFmt = wav(1, 0, 44100, 16, 0);
    twoFormats.insert(twoFormats.end(), silentFmt.begin() + 12, silentFmt.begin() + 36);
    Bytes claims = wav(1, 1, 22050, 16, 160);
    claims[40] = 0xAE, claims[41] = 0x33, claims[42] = 0x96, claims[43] = 0x96;

    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"claims.wav", claims},                     // 370 bytes asking for 2.5 GB (fuzzer)
        {"odd.wav", odd},                           // read past the end (fuzzer)
        {"flac.WAV", flac},                         // segfault in battle
        {"silent.wav", wav(1, 0, 44100, 16, 100)},  // floating-point exception
        {"aiff.wav", aiff},                         // the same, as AIFF
        {"norate.wav", wav(1, 1, 0, 16, 100)},
        {"fast.wav", wav(1, 1, 1000000, 16, 100)},
        {"surround.wav", wav(1, 6, 44100, 16, 100)},
        {"adpcm.wav", wav(0x11, 1, 44100, 4, 100)},
        {"nodata.wav", wav(1, 1, 44100, 16, 0)},
        {"tag.mp3", id3},
        {"noise.mp3", bytes("this is not an mp3 file at all, only text")},
        {"wav.mp3", wav(1, 1, 44100, 16, 100)},
        {"mute.ogg", ogg},
        {"song.flac", flac},
        {"empty.wav", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.name, c.file);
        lines_.clear();
        mixer->preloadEffect(c.name);
        mixer->playEffect(c.name, false, 1, 0, 1);
        mixer->playMusic(c.name, true);
        EXPECT_EQ(mixer->cachedEffects(), 0u);
        EXPECT_FALSE(mixer->isMusicPlaying());
        EXPECT_EQ(lines_.size(), 1u);
        EXPECT_EQ(linesWith(c.name), 1);
    }

    // Good files still play, as effect and as music.
    write("ok.wav", wav(1, 2, 22050, 16, 2205));
    mixer->preloadEffect("ok.wav");
    EXPECT_EQ(mixer->cachedEffects(), 1u);
    mixer->playMusic("ok.wav", true);
    EXPECT_TRUE(mixer->isMusicPlaying());
    mixer->stopMusic();
}

// The guards must never refuse what the game ships.
TEST_F(MediaHardening, EveryShippedPictureAndSoundPassesTheChecks) {
    int pictures = 0, sounds = 0;
    for (const auto& e :
         fs::recursive_directory_iterator(std::string(DEMONSKY_SOURCE_DIR) + "/res")) {
        if (!e.is_regular_file()) continue;
        const std::string path = e.path().string();
        PictureHeader::Format pf;
        SoundInfo::Format sf;
        std::string why;
        if (picture::formatOfName(path, pf)) {
            const Bytes b = Files::shared().readBytes(path);
            PictureHeader h;
            EXPECT_TRUE(picture::inspect(path, b.data(), b.size(), h, why)) << path << ": " << why;
            ++pictures;
        } else if (sound::formatOfName(path, sf)) {
            const Bytes b = Files::shared().readBytes(path);
            SoundInfo info;
            EXPECT_TRUE(sound::inspect(path, b.data(), b.size(), info, why)) << path << ": " << why;
            ++sounds;
        }
    }
    EXPECT_GT(pictures, 100);
    EXPECT_GT(sounds, 10);
}

}  // namespace
