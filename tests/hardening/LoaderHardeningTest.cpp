// Hostile inputs to the loaders: files that are not files, numbers past float's range,
// text and geometry at the edges, self-contradicting bitmap fonts. Each case is a fault
// the game once had; the fixture is the smallest input that showed it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/sdl/SdlText.h"
#include "engine/render/ClipMath.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextRaster.h"
#include "engine/render/TextWrap.h"
#include "engine/render/Texture.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/Director.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/ui/AtlasText.h"
#include "engine/ui/LayoutReader.h"

using namespace engine;

namespace {

// Keeps every draw call and notes any vertex that is not a finite number.
class CheckingRenderer : public Renderer {
public:
    // Holds copies, because drawTriangles is given bare pointers and the tests look at the calls
    // after draw() has returned.
    struct Call {
        std::vector<Vertex> vertices;
        std::vector<std::uint16_t> indices;
    };
    // Counts a vertex once even when both x and y are bad. Texture coordinates, colours, texture
    // and blend mode go unchecked.
    void drawTriangles(const Texture*, const Vertex* v, std::size_t n, const std::uint16_t* idx,
                       std::size_t ni, BlendMode) override {
        for (std::size_t i = 0; i < n; ++i)
            if (!std::isfinite(v[i].x) || !std::isfinite(v[i].y)) ++nonFinite;
        calls.push_back(Call{{v, v + n}, {idx, idx + ni}});
    }
    // Clips are dropped, so the calls hold the geometry as submitted, including what a real clip
    // would cut away.
    void pushClip(const Rect&) override {}
    void popClip() override {}
    std::vector<Call> calls;
    // Nothing resets this, so one check at the end of a test covers every frame drawn with the
    // same renderer.
    int nonFinite = 0;
};

// The search paths, log sink and quiet flag are process-wide, so TearDown has to undo what SetUp
// changes. Tests clear lines_ just before the call they measure, so that only its own log lines
// are counted.
class Hardening : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/demonsky-hard-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // The test's files are assets of a game whose folder is the temp dir.
        savedPaths_ = Files::shared().searchPaths();
        Files::shared().addSearchPath(dir_);
        setLogQuiet(true);
        setLogSink([this](const std::string& line) { lines_.push_back(line); });
    }
    void TearDown() override {
        // The list is emptied and rebuilt in its saved order. The copy was taken before the temp
        // dir was added, so that folder drops out.
        Files::shared().clearSearchPaths();
        for (const std::string& p : savedPaths_) Files::shared().addSearchPath(p);
        // The sink's lambda holds this fixture's pointer. Left in place, it would push later log
        // lines into a destroyed vector.
        setLogSink({});
        setLogQuiet(false);
        Director::shared().reset();
        // With an error_code, remove_all reports a failure without throwing. It removes symlinks
        // themselves and does not follow them, so the looping link is no obstacle.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    // A failed ASSERT returns from this helper only: the test is marked failed but its body
    // carries on.
    void write(const std::string& name, const std::string& text) {
        ASSERT_TRUE(Files::shared().writeAtomically(path(name), text.data(), text.size()));
    }
    // Every kind of path that is not a readable regular file, made fresh under the temp dir.
    struct Hostile {
        const char* what;
        std::string path;
        Files::ReadStatus status;
    };
    // Call this once per test. The names are fixed, and a second mkfifo on the same path fails
    // because the file already exists.
    std::vector<Hostile> hostilePaths() {
        std::vector<Hostile> out;
        std::filesystem::create_directory(path("a-directory"));
        out.push_back({"directory", path("a-directory"), Files::ReadStatus::NotRegular});
        // A plain blocking open of a FIFO waits for a writer, so a reader that opens before
        // checking the file type would hang here.
        EXPECT_EQ(::mkfifo(path("a-fifo").c_str(), 0600), 0);
        out.push_back({"FIFO with no writer", path("a-fifo"), Files::ReadStatus::NotRegular});
        // The one entry not created here. It never reaches an end of file, so a loop that reads
        // until the end would not finish.
        out.push_back({"character device", "/dev/zero", Files::ReadStatus::NotRegular});
        // A sparse gigabyte: costs no disk, but a reader that trusts it takes a gigabyte.
        std::FILE* f = std::fopen(path("huge").c_str(), "wb");
        // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which a function
        // returning a vector cannot do.
        EXPECT_NE(f, nullptr);
        // The size is 1073741824 bytes, which must stay above the readers' cap for TooLarge to be
        // the right answer.
        EXPECT_EQ(::ftruncate(::fileno(f), 1LL << 30), 0);
        std::fclose(f);
        out.push_back({"1 GiB file", path("huge"), Files::ReadStatus::TooLarge});
        // Exists, cannot be opened (stands in for a permission error, which root ignores).
        std::filesystem::create_symlink(path("loop"), path("loop"));
        // The link points at itself, so resolving the path fails whatever the user's rights are.
        out.push_back({"symlink loop", path("loop"), Files::ReadStatus::Unreadable});
        return out;
    }
    std::string dir_;
    std::vector<std::string> savedPaths_;
    std::vector<std::string> lines_;
};

TEST_F(Hardening, FilesReadOnlyRegularFilesUnderTheCapWithOneLogLine) {
    for (const Hostile& h : hostilePaths()) {
        SCOPED_TRACE(h.what);
        lines_.clear();
        // Starts as Ok, which no hostile path expects, so a reader that returns empty without
        // setting the status is caught.
        Files::ReadStatus status = Files::ReadStatus::Ok;
        EXPECT_TRUE(Files::shared().readBytes(h.path, Files::kMaxRecordBytes, &status).empty());
        EXPECT_EQ(status, h.status);
        EXPECT_EQ(lines_.size(), 1u);
    }
    // A missing file is the caller's to report.
    lines_.clear();
    Files::ReadStatus status = Files::ReadStatus::Ok;
    EXPECT_TRUE(Files::shared().readBytes(path("absent"), 100, &status).empty());
    EXPECT_EQ(status, Files::ReadStatus::Missing);
    EXPECT_TRUE(lines_.empty());
    // The cap is inclusive.
    write("exact", std::string(100, 'x'));
    EXPECT_EQ(Files::shared().readBytes(path("exact"), 100).size(), 100u);
    // A file one byte over the cap gives nothing at all, not its first 99 bytes.
    EXPECT_TRUE(Files::shared().readBytes(path("exact"), 99).empty());
}

TEST_F(Hardening, EveryLoaderTurnsAHostilePathIntoNothingWithOneLogLine) {
    TextureCache::shared().addTextureFromPixels("hard/px.png", 2, 2,
                                                std::vector<std::uint8_t>(16, 255));
    // Each loader has its own form of nothing: a null layout, false, a system with no particles,
    // or a font object that is empty but not null.
    const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> loaders = {
        {"layout", [](const std::string& p) { EXPECT_EQ(ui::LayoutReader::load(p), nullptr); }},
        {"armature",
         [](const std::string& p) { EXPECT_FALSE(ArmatureDataCache::shared().addFile(p)); }},
        {"particles",
         [](const std::string& p) {
             ParticleSystem* s = ParticleSystem::create(p);
             ASSERT_NE(s, nullptr);
             EXPECT_EQ(s->getConfig().maxParticles, 0);  // the empty, invisible system
         }},
        {"bitmap font",
         [](const std::string& p) {
             // Purged first so that no cached font can answer for the file and leave the log
             // silent.
             BitmapFont::purgeCache();
             EXPECT_TRUE(BitmapFont::load(p)->isEmpty());
         }},
    };
    // Five paths by four loaders make twenty cases. Exactly one line each means the file reader
    // and the loader above it must not both report the same fault.
    for (const Hostile& h : hostilePaths()) {
        for (const auto& [kind, load] : loaders) {
            SCOPED_TRACE(std::string(kind) + " from a " + h.what);
            ArmatureDataCache::shared().clear();
            lines_.clear();
            load(h.path);
            EXPECT_EQ(lines_.size(), 1u) << (lines_.empty() ? "" : lines_[0]);
        }
    }
    BitmapFont::purgeCache();
}

TEST_F(Hardening, AFailedWriteIsLoggedAndLeavesTheOldFile) {
    write("save", "old");
    // The temporary's name is the target's name plus .tmp. A directory in its place blocks the
    // write even for root, which permission bits would not.
    std::filesystem::create_directory(path("save.tmp"));  // the temporary cannot be made
    lines_.clear();
    EXPECT_FALSE(Files::shared().writeAtomically(path("save"), "new", 3));
    EXPECT_EQ(lines_.size(), 1u);
    EXPECT_EQ(Files::shared().readText(path("save")), "old");
}

TEST_F(Hardening, LayoutNumbersPastFloatRangeAreRefused) {
    // Float ends near 3.4028e38 and double near 1.8e308, so each of these is a valid double that
    // only fails on narrowing to float. Such a conversion is undefined behaviour in C++, so the
    // range has to be checked before it.
    const char* cases[] = {
        R"({"kind":"Panel","position":[1e39,0]})",
        R"({"kind":"Panel","scale":-1e39})",
        R"({"kind":"Panel","scale":[1,3.5e38]})",
        R"({"kind":"Panel","rotation":1e300})",
        R"({"kind":"Text","text":"a","fontSize":1e39})",
        R"({"kind":"ImageView","scale9":true,"capInsets":[0,0,0,1e40]})",
    };
    for (const char* root : cases) {
        SCOPED_TRACE(root);
        lines_.clear();
        const std::string doc = std::string(R"({"type":"layout","root":)") + root + "}";
        EXPECT_EQ(ui::LayoutReader::loadFromString(doc, "hostile"), nullptr);
        ASSERT_EQ(lines_.size(), 1u);
        // The message must speak of float, or a refusal for another reason, such as a slip in the
        // JSON, would pass too.
        EXPECT_NE(lines_[0].find("float"), std::string::npos) << lines_[0];
    }
    // Float's own maximum is still a number.
    EXPECT_NE(ui::LayoutReader::loadFromString(
                  R"({"type":"layout","root":{"kind":"Panel","position":[3.4e38,0]}})", "max"),
              nullptr);
}

// Bones with float's largest values, chained, and movements played at wild speeds: every
// update and draw stays finite and nothing reads outside the key frames.
TEST_F(Hardening, ArmaturePlaybackIsSafeForAnyNumberAndFrame) {
    TextureCache::shared().addTextureFromPixels("hard/bone.png", 4, 4,
                                                std::vector<std::uint8_t>(64, 255));
    // The numbers are legal alone but overflow when combined. The chained scales multiply to 9e76,
    // and the root's two keys lie 6.8e38 apart, so even their difference does not fit a float.
    const std::string json = R"({"type":"armature","frameRate":3e38,"armatures":[{"name":"wild",
      "bones":[{"name":"root","scale":3e38,"rotation":3.4e38,"image":"hard/bone.png"},
               {"name":"child","parent":"root","scale":3e38,"position":[3e38,-3e38],
                "image":"hard/bone.png"},
               {"name":"far","rotation":1e39,"image":"hard/bone.png"}],
      "movements":[{"name":"spin","duration":30,"loop":true,"tracks":{
          "root":[{"frame":0,"position":[-3.4e38,0]},{"frame":30,"position":[3.4e38,0]}],
          "child":[{"frame":5,"rotation":-3e38},{"frame":10,"rotation":3e38,"tween":true}]}}]}]})";
    std::vector<Retained<ArmatureData>> parsed;
    lines_.clear();
    ASSERT_TRUE(ArmatureDataCache::parse(json, "wild", parsed));
    ASSERT_EQ(parsed.size(), 1u);
    // The rotation of 1e39 is past float's range: ignored, said once.
    EXPECT_EQ(lines_.size(), 1u);
    // Only the bad field is dropped and the bone keeps a rotation of 0, whereas a layout with such
    // a number is refused whole.
    EXPECT_EQ(parsed[0]->bones[2].setup.rotation, 0.0f);

    const MovementData& spin = parsed[0]->movements[0];
    // Covers no number at all, times before the first key, on a key, between keys, at the duration
    // of 30, and far past it.
    const double frames[] = {std::nan(""),
                             -1e300,
                             -1,
                             0,
                             7.5,
                             29.999,
                             30,
                             1e300,
                             std::numeric_limits<double>::infinity()};
    for (double f : frames) {
        const BonePose p = spin.poseAt(parsed[0]->bones[0], 0, f);
        EXPECT_TRUE(std::isfinite(p.position.x)) << f;
    }

    ArmatureDataCache::shared().clear();
    write("wild.json", json);
    ASSERT_TRUE(ArmatureDataCache::shared().addFile(path("wild.json")));
    Armature* a = Armature::create("wild");
    ASSERT_NE(a, nullptr);
    CheckingRenderer r;
    const float speeds[] = {1, std::numeric_limits<float>::infinity(), std::nanf(""), -1e30f,
                            1e-30f};
    // Played once for all the speeds. State carries over, so a NaN frame left behind by one speed
    // would still show under the next.
    a->getAnimation()->play("spin");
    for (float speed : speeds) {
        a->getAnimation()->setSpeedScale(speed);
        for (int i = 0; i < 5; ++i) {
            a->update(1.0f / 60);
            a->draw(r, Transform2D::identity());
        }
        EXPECT_TRUE(std::isfinite(a->getAnimation()->getCurrentFrame())) << speed;
        EXPECT_TRUE(std::isfinite(a->getContentSize().width)) << speed;
    }
    // The speed is finite again by now, so this tries a bad time step by itself.
    a->update(std::numeric_limits<float>::quiet_NaN());
    a->draw(r, Transform2D::identity());
    // Covers all 26 draws: five at each of five speeds, and the one after the NaN step.
    EXPECT_EQ(r.nonFinite, 0);
    ArmatureDataCache::shared().clear();
}

TEST_F(Hardening, BonesAreFoundByNameAndARepeatedNameKeepsTheFirst) {
    std::string bones = R"({"name":"b0"})";
    for (int i = 1; i < 5000; ++i)
        bones += R"(,{"name":"b)" + std::to_string(i) + R"(","parent":"b)" + std::to_string(i - 1) +
                 "\"}";
    // A repeated name whose parent is the end of the chain. If b7 came to mean this later bone, b8
    // would hang from it and the parents would form a ring: b8 to b7 to b4999 and back down to b8.
    bones += R"(,{"name":"b7","parent":"b4999"})";
    const std::string json = R"({"type":"armature","armatures":[{"name":"long","bones":[)" + bones +
                             R"(],"movements":[{"name":"m","duration":2,"tracks":{
        "b4999":[{"frame":0,"rotation":90}]}}]}]})";
    std::vector<Retained<ArmatureData>> parsed;
    ASSERT_TRUE(ArmatureDataCache::parse(json, "long", parsed));
    const ArmatureData& d = *parsed[0].get();
    ASSERT_EQ(d.bones.size(), 5001u);
    EXPECT_EQ(d.boneIndex("b4999"), 4999);
    EXPECT_EQ(d.boneIndex("b7"), 7);
    // The repeat is not thrown away: it stays as bone 5000 with its parent resolved, and only the
    // lookup by name passes it over.
    EXPECT_EQ(d.bones[5000].parent, 4999);
    EXPECT_EQ(d.boneIndex("nope"), -1);
    EXPECT_EQ(d.movements[0].poseAt(d.bones[4999], 4999, 1).rotation, 90.0f);
    // Bone 10 has no track, so it keeps its set-up rotation; the 90 degrees belong to b4999 alone.
    EXPECT_EQ(d.movements[0].poseAt(d.bones[10], 10, 1).rotation, 0.0f);
}

TEST_F(Hardening, ParticleNumbersPastFloatRangeAreIgnoredAndNoParticleTurnsNaN) {
    // Only the speed is past float's range. The rest are accepted and must survive the arithmetic:
    // a gravity of -3.4e38 over the ten seconds played below would bring a velocity to -3.4e39.
    // The huge life keeps the same particles going throughout.
    const std::string xml = R"(<plist><dict>
      <key>maxParticles</key><integer>50</integer>
      <key>speed</key><real>1e39</real>
      <key>emissionRate</key><real>1000</real>
      <key>gravityY</key><real>-3.4e38</real>
      <key>sourceVarianceX</key><real>3.4e38</real>
      <key>startSize</key><real>3e38</real><key>endSize</key><real>-1</real>
      <key>life</key><real>1e38</real>
    </dict></plist>)";
    EmitterConfig c;
    lines_.clear();
    ASSERT_TRUE(parseEmitterPlist(xml, "wild.plist", c));
    EXPECT_EQ(c.speed, 100.0f);  // refused: the default stays
    EXPECT_EQ(lines_.size(), 1u);
    ParticleSystem* p = ParticleSystem::createWithConfig(c);
    CheckingRenderer r;
    for (int i = 0; i < 600; ++i) {
        p->update(1.0f / 60);
        p->draw(r, Transform2D::identity());
    }
    // Without this, a system that drew nothing would pass the check for finite vertices.
    EXPECT_FALSE(r.calls.empty());
    EXPECT_EQ(r.nonFinite, 0);
}

TEST_F(Hardening, BitmapFontsWhoseHeaderContradictsItselfAreRefused) {
    const std::string head = "common lineHeight=10 base=8 scaleW=64 scaleH=64 pages=2\n";
    // The glyph sits on page 1, the second page, so it is valid only while the font really has two
    // pages. With fewer, its page number would point past the list.
    const std::string glyph =
        "char id=65 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 "
        "xadvance=5 page=1\n";
    const struct {
        const char* what;
        std::string text;
        bool ok;
    } cases[] = {
        {"well formed", head + "page id=0 file=\"a.png\"\npage id=1 file=\"b.png\"\n" + glyph,
         true},
        {"second common lowers the page count after the pages were read",
         head + "page id=0 file=\"a.png\"\npage id=1 file=\"b.png\"\n" +
             "common lineHeight=10 base=8 scaleW=64 scaleH=64 pages=1\n" + glyph,
         false},
        {"second common raises the page count so a page has no file",
         "common lineHeight=10 base=8 scaleW=64 scaleH=64 pages=1\npage id=0 file=\"a.png\"\n" +
             head + glyph,
         false},
        {"one page id given twice, the other missing",
         head + "page id=0 file=\"a.png\"\npage id=0 file=\"b.png\"\n" + glyph, false},
        {"page 0 missing", head + "page id=1 file=\"b.png\"\n" + glyph, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lines_.clear();
        // A refused font comes back as an empty object, not as null, so isEmpty() is what tells
        // the cases apart.
        BitmapFont* f = BitmapFont::parse(c.text, "hostile.fnt");
        EXPECT_EQ(!f->isEmpty(), c.ok);
        EXPECT_EQ(lines_.size(), c.ok ? 0u : 1u);
        if (c.ok) {
            EXPECT_EQ(f->getPages().size(), 2u);
        }
    }
}

// Ten pixels a character, so widths are easy to check by eye.
int tenPerChar(const std::string& s, std::size_t& measuredBytes, int& calls) {
    ++calls;
    // The bytes handed in stand for the cost of measuring, which lets a test bound the work
    // without a clock.
    measuredBytes += s.size();
    return int(s.size()) * 10;
}

TEST_F(Hardening, WrappingBreaksAtWordsAndMeasuresInLinearTime) {
    std::size_t bytes = 0;
    int calls = 0;
    auto measure = [&](const std::string& s) { return tenPerChar(s, bytes, calls); };
    EXPECT_EQ(wrapTextLines("aaa bbb ccc", 75, measure),
              (std::vector<std::string>{"aaa bbb", "ccc"}));
    // A word that exactly fills the rest of the line stays on it.
    EXPECT_EQ(wrapTextLines("aaa bbb ccc", 70, measure),
              (std::vector<std::string>{"aaa bbb", "ccc"}));
    // "aaa bbb" is 70 pixels, one too many for 69, so each word gets its own line.
    EXPECT_EQ(wrapTextLines("aaa bbb ccc", 69, measure),
              (std::vector<std::string>{"aaa", "bbb", "ccc"}));
    // A word wider than the line is cut at five letters. Its last piece, "aa", still takes the
    // next word, since "aa b" is 40 pixels.
    EXPECT_EQ(wrapTextLines("aaaaaaaaaaaa b", 50, measure),
              (std::vector<std::string>{"aaaaa", "aaaaa", "aa b"}));
    // Width 0 means no wrapping, only the text's own breaks. The carriage return must not stay on
    // the end of "one".
    EXPECT_EQ(wrapTextLines("one\r\ntwo", 0, measure), (std::vector<std::string>{"one", "two"}));

    // Thousands of words, and one word of thousands of letters: the bytes measured stay a
    // small multiple of the text (re-measuring the line per word made it quadratic).
    std::string words;
    for (int i = 0; i < 20000; ++i) words += "word ";
    const std::string longWord(20000, 'x');
    for (const std::string& text : {words, longWord}) {
        bytes = 0;
        calls = 0;
        const auto lines = wrapTextLines(text, 300, measure);
        // A line holds 30 characters, so the words need over 3000 lines and the long word 667.
        // This shows that wrapping took place before its cost is judged.
        EXPECT_GT(lines.size(), 100u);
        EXPECT_LE(bytes, 3 * text.size());
    }
}

TEST_F(Hardening, ALabelHasAByteAndPixelBudget) {
    int rasterised = 0;
    // This stub always succeeds, so a false from rasterize() can only come from the size check in
    // front of it.
    TextRaster::setRasterizer([&](const TextRequest&, TextBitmap&) {
        ++rasterised;
        return true;
    });
    TextRequest big;
    big.text = std::string(TextRaster::kMaxTextBytes + 1, 'a');
    TextBitmap out;
    lines_.clear();
    EXPECT_FALSE(TextRaster::rasterize(big, out));
    EXPECT_EQ(rasterised, 0);
    EXPECT_EQ(lines_.size(), 1u);
    // Takes the stub away, because its lambda refers to a local variable of this test.
    TextRaster::setRasterizer({});

    // The TrueType backend refuses a box (or a text) past the pixel budget before it
    // allocates anything, and a text of sixty thousand lines does not overflow its height.
    const std::string font = std::string(DEMONSKY_SOURCE_DIR) + "/res/data/font/ui_font.ttf";
    TextRequest box;
    box.text = "a";
    box.fontPath = font;
    box.dimensions = Size(8000, 8000);  // under the side limit, 244 MB of pixels
    TextRequest tall;
    // 60001 lines at size 1000 come to some sixty million pixels in height.
    tall.text = std::string(60000, '\n') + "a";
    tall.fontPath = font;
    tall.fontSize = 1000;
    for (const TextRequest* r : {&box, &tall}) {
        lines_.clear();
        // Called directly and not through TextRaster, so the refusal has to come from the
        // backend's own pixel check.
        EXPECT_FALSE(sdl::rasterizeText(*r, out));
        EXPECT_TRUE(out.rgba.empty());
        ASSERT_EQ(lines_.size(), 1u);
        EXPECT_NE(lines_[0].find("budget"), std::string::npos) << lines_[0];
    }
    // An ordinary label must still work after the two refusals, with the same output bitmap.
    TextRequest fine;
    fine.text = "ok";
    fine.fontPath = font;
    EXPECT_TRUE(sdl::rasterizeText(fine, out));
    EXPECT_GT(out.width, 0);
    sdl::closeFonts();
}

TEST_F(Hardening, ClipRectanglesOfAnySizeGiveSoundPixels) {
    const float inf = std::numeric_limits<float>::infinity();
    // Design y runs upwards and pixel y downwards from a height of 960. In the first case the top
    // edge is 20 + 50 = 70, giving 960 - 70 = 890. In the last, -inf + inf is NaN, so the clip is
    // empty.
    const struct {
        const char* what;
        Rect design;
        PixelRect expected;
    } cases[] = {
        {"plain, y flipped", Rect(10, 20, 100, 50), {10, 890, 100, 50}},
        {"huge",
         Rect(-3e38f, -3e38f, 3.4e38f, 3.4e38f),
         {-kClipLimit, -kClipLimit, 2 * kClipLimit, 2 * kClipLimit}},
        {"infinite size", Rect(0, 0, inf, inf), {0, -kClipLimit, kClipLimit, kClipLimit + 960}},
        {"negative size", Rect(10, 10, -50, -50), {10, 1000, 0, 0}},
        {"NaN", Rect(std::nanf(""), 0, 10, 10), {0, 0, 0, 0}},
        {"infinite origin, NaN edge", Rect(-inf, 0, inf, 10), {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(clipToPixels(c.design, 960, 1, 1), c.expected);
    }
    const PixelRect screen{0, 0, 640, 960};
    EXPECT_EQ(
        intersectPixels(screen, clipToPixels(Rect(-3e38f, -3e38f, 3.4e38f, 3.4e38f), 960, 1, 1)),
        screen);
    // The second rectangle starts at 700, right of the 640-pixel screen. The result must be the
    // empty rectangle, not one with a width of -60.
    EXPECT_EQ(intersectPixels(screen, PixelRect{700, 0, 10, 10}), PixelRect{});
}

TEST_F(Hardening, AtlasTextPastSixteenThousandGlyphsDrawsEveryGlyphInItsPlace) {
    TextureCache::shared().addTextureFromPixels("hard/digits.png", 100, 10,
                                                std::vector<std::uint8_t>(100 * 10 * 4, 255));
    const std::size_t n = 20000;
    // Four vertices a glyph make 80000, more than 16-bit indices can reach. One call holds 65536 /
    // 4 = 16384 glyphs, so the remaining 3616 need a second.
    ui::AtlasText* t = ui::AtlasText::create(std::string(n, '3'), "hard/digits.png", 10, 10, '0');
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getGlyphCount(), n);
    CheckingRenderer r;
    t->draw(r, Transform2D::identity());
    ASSERT_EQ(r.calls.size(), 2u);
    std::size_t quads = 0;
    for (const auto& call : r.calls) {
        // Each call's indices count from its own first vertex. ASSERT stops at the first bad one,
        // where EXPECT could report up to 120000.
        for (std::uint16_t i : call.indices) ASSERT_LT(i, call.vertices.size());
        quads += call.indices.size() / 6;
    }
    EXPECT_EQ(quads, n);
    // Glyph 16384 opens the second call at its own place, not on top of glyph 0.
    EXPECT_EQ(r.calls[1].vertices[0].x, 16384.0f * 10);
    // The width covers the whole text, 200000 pixels, and not just the glyphs of one call.
    EXPECT_EQ(t->getContentSize().width, float(n) * 10);
}

}  // namespace
