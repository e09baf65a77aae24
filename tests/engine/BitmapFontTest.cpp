// The bitmap font descriptor reader and the label that lays text out with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ReleasePool.h"
#include "engine/platform/Files.h"
#include "engine/render/Texture.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/BitmapTextLabel.h"
#include "engine/testing/RecordingRenderer.h"

using namespace engine;

namespace {

const std::string kFixture = std::string(DEMONSKY_FIXTURE_DIR) + "/bmfont/digits.fnt";

// Collects log lines so that tests can count complaints, and empties the shared font and texture
// caches afterwards so that one test's fonts are not found by the next.
struct BitmapFontTest : ::testing::Test {
    std::vector<std::string> lines;
    void SetUp() override {
        setLogQuiet(true);
        setLogSink([this](const std::string& l) { lines.push_back(l); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it has to be removed before the fixture is destroyed.
        setLogSink(nullptr);
        setLogQuiet(false);
        BitmapFont::purgeCache();
        TextureCache::shared().purge();
        ReleasePool::current().drain();
    }
    // Counts lines, not occurrences: a line that holds the needle twice adds one.
    int linesContaining(const std::string& needle) const {
        int n = 0;
        for (const auto& l : lines) n += l.find(needle) != std::string::npos ? 1 : 0;
        return n;
    }
    static std::string fixtureText() { return Files::shared().readText(kFixture); }
};

TEST_F(BitmapFontTest, ReadsCommonPagesGlyphsAndKerning) {
    BitmapFont* f = BitmapFont::parse(fixtureText(), "digits.fnt");
    ASSERT_FALSE(f->isEmpty());
    EXPECT_EQ(f->getFace(), "digits");
    EXPECT_EQ(f->getSize(), 20);
    EXPECT_EQ(f->getLineHeight(), 24);
    EXPECT_EQ(f->getBase(), 20);
    EXPECT_EQ(f->getScaleW(), 64);
    EXPECT_EQ(f->getScaleH(), 32);
    EXPECT_EQ(f->getPages(), (std::vector<std::string>{"digits.png"}));
    EXPECT_EQ(f->getGlyphCount(), 3u);
    const BitmapGlyph* two = f->glyph('2');
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->x, 12);
    EXPECT_EQ(two->width, 12);
    EXPECT_EQ(two->height, 20);
    EXPECT_EQ(two->yoffset, 2);
    EXPECT_EQ(two->xadvance, 14);
    // A character the descriptor does not list gives null, not a substitute glyph, so callers must
    // check.
    EXPECT_EQ(f->glyph('7'), nullptr);
    // Kerning belongs to an ordered pair: "12" is drawn together by 2, while "21" has no entry and
    // gives 0.
    EXPECT_EQ(f->kerning('1', '2'), -2);
    EXPECT_EQ(f->kerning('2', '1'), 0);
    EXPECT_TRUE(lines.empty());
}

TEST_F(BitmapFontTest, LabelLaysOutLinesWithKerningAndAlignment) {
    BitmapFont* f = BitmapFont::parse(fixtureText(), "digits.fnt");
    // "12" is 24 wide (12 - 2 kerning + 14), "1" is 12: the short line moves within 24.
    const struct {
        TextHAlign align;
        float secondLineX;
    } cases[] = {{TextHAlign::Left, 1}, {TextHAlign::Center, 7}, {TextHAlign::Right, 13}};
    // The short line has 24 - 12 = 12 to spare, so it starts at 0, 6 or 12; the glyph's xoffset of
    // 1 makes that 1, 7 or 13.
    for (const auto& c : cases) {
        BitmapTextLabel* label = BitmapTextLabel::createWithFont("12\n1", f, c.align);
        EXPECT_EQ(label->getContentSize(), Size(24, 48));
        const auto& g = label->getPlacedGlyphs();
        ASSERT_EQ(g.size(), 3u);
        EXPECT_EQ(g[0].dest, Rect(1, 26, 10, 20));  // top line: 48 - yoffset 2 - height 20
        // The pen stands at 12 after the "1", and the kerning of -2 pulls the "2" back to 10.
        EXPECT_EQ(g[1].dest, Rect(10, 26, 12, 20));
        EXPECT_EQ(g[1].source, Rect(12, 0, 12, 20));
        // The bottom line's top edge is at 24, so its glyph sits at 24 - yoffset 2 - height 20 =
        // 2.
        EXPECT_EQ(g[2].dest, Rect(c.secondLineX, 2, 10, 20));
    }

    // Wrapping breaks at spaces and drops them.
    BitmapTextLabel* wrapped = BitmapTextLabel::createWithFont("12 12 1", f, TextHAlign::Left, 30);
    // "12" takes 24 of the 30 allowed, and neither another "12" nor the "1" fits beside it, which
    // makes three lines of 24 each. The width stays 24 because the dropped spaces add nothing.
    EXPECT_EQ(wrapped->getLineCount(), 3u);
    EXPECT_EQ(wrapped->getContentSize(), Size(24, 72));

    // One draw call for the page, a quad per visible glyph.
    enginetest::RecordingRenderer r;
    BitmapTextLabel::createWithFont("121", f)->visit(r, Transform2D::identity());
    ASSERT_EQ(r.calls.size(), 1u);
    // Three glyphs with four corners each.
    EXPECT_EQ(r.calls[0].vertices.size(), 12u);
}

TEST_F(BitmapFontTest, MissingGlyphsAreSkippedAndLoggedOnce) {
    BitmapFont* f = BitmapFont::parse(fixtureText(), "digits.fnt");
    BitmapTextLabel* label = BitmapTextLabel::createWithFont("1x2x", f);
    EXPECT_EQ(label->getPlacedGlyphs().size(), 2u);
    // The new string is laid out afresh, but the "x" already reported by this label must not be
    // logged again: three meetings over two strings give one line.
    label->setString("x1");
    EXPECT_EQ(label->getPlacedGlyphs().size(), 1u);
    EXPECT_EQ(linesContaining("U+0078"), 1);
}

// Parsing is all or nothing: any of these faults must give a usable but empty font, never null or
// a partly filled one, and exactly one log line that names the file.
TEST_F(BitmapFontTest, GarbledDescriptorsGiveAnEmptyFontAndAClearLogLine) {
    // This block and the glyph below are valid in themselves, so a case built from them fails only
    // for the fault it adds.
    const std::string common =
        "common lineHeight=24 base=20 scaleW=64 scaleH=32 pages=1\n"
        "page id=0 file=\"digits.png\"\n";
    const std::string glyph =
        "char id=49 x=0 y=0 width=10 height=20 xoffset=1 yoffset=2 xadvance=12 page=0\n";
    // The explicit length of 11 keeps the zero bytes, where a plain C string would end. Among the
    // glyph cases, x=60 with width 10 ends at 70, past the 64 wide page; page 3 is not declared;
    // and 2147483647 + 10 would overflow a 32-bit int, so a bounds check that simply adds the two
    // could be fooled. The last two cases promise more entries than follow.
    const std::string cases[] = {
        "",
        std::string("\x89PNG\r\n\x1a\n\0\0\0", 11),
        "info face=\"digits\n" + common + glyph,    // unterminated string
        "page id=0 file=\"digits.png\"\n" + glyph,  // no common line
        "common lineHeight=0 base=20 scaleW=64 scaleH=32 pages=1\n" + glyph,
        common + "char id=49 x=0 y=0 width=10\n",  // fields missing
        common + "char id=49 x=60 y=0 width=10 height=20 xoffset=0 yoffset=0 xadvance=9 page=0\n",
        common + "char id=49 x=0 y=0 width=10 height=20 xoffset=0 yoffset=0 xadvance=9 page=3\n",
        common +
            "char id=49 x=2147483647 y=0 width=10 height=20 xoffset=0 yoffset=0 xadvance=9 "
            "page=0\n",
        common + "chars count=2\n" + glyph,  // cut after the first glyph
        common + "chars count=1\n" + glyph + "kernings count=1\n",
    };
    for (const auto& text : cases) {
        // Emptied for each case, so that the count of one below belongs to this text alone.
        lines.clear();
        BitmapFont* f = BitmapFont::parse(text, "bad.fnt");
        EXPECT_TRUE(f->isEmpty()) << text;
        EXPECT_EQ(linesContaining("bad.fnt"), 1) << text;
        // A label must accept the empty font and simply come out with no size.
        BitmapTextLabel* label = BitmapTextLabel::createWithFont("11", f);
        EXPECT_EQ(label->getContentSize(), Size());
    }
}

// Tries every proper prefix of the file. The danger is a cut inside a number: an xadvance of 14
// cut to 1 still reads as a number, but a wrong one, so the reader has to notice that the text
// ended early.
TEST_F(BitmapFontTest, ACutShortFileNeverYieldsAWrongGlyph) {
    const std::string full = fixtureText();
    BitmapFont* whole = BitmapFont::parse(full, "digits.fnt");
    for (std::size_t n = 0; n < full.size(); ++n) {
        BitmapFont* f = BitmapFont::parse(full.substr(0, n), "cut.fnt");
        if (f->isEmpty()) continue;
        // Only a cut before the optional kerning block can pass, with every glyph intact.
        ASSERT_EQ(f->getGlyphCount(), whole->getGlyphCount()) << "cut at " << n;
        // The space, "1" and "2" are the fixture's three glyphs, so with the count checked above
        // this covers them all.
        for (int id : {32, 49, 50}) {
            const BitmapGlyph* a = f->glyph(id);
            const BitmapGlyph* b = whole->glyph(id);
            // ASSERT leaves the test here, which keeps the comparison below from dereferencing
            // null.
            ASSERT_NE(a, nullptr);
            EXPECT_TRUE(a->x == b->x && a->y == b->y && a->width == b->width &&
                        a->height == b->height && a->xoffset == b->xoffset &&
                        a->yoffset == b->yoffset && a->xadvance == b->xadvance)
                << "glyph " << id << " cut at " << n;
        }
    }
}

// The descriptor names its page just "digits.png"; load has to resolve that against the directory
// of the .fnt file.
TEST_F(BitmapFontTest, LoadFindsPagesBesideTheFileAndSurvivesAMissingFile) {
    BitmapFont* f = BitmapFont::load(kFixture);
    ASSERT_FALSE(f->isEmpty());
    EXPECT_EQ(BitmapFont::load(kFixture), f);  // cached
    Texture* page = f->pageTexture(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getPath(), std::string(DEMONSKY_FIXTURE_DIR) + "/bmfont/digits.png");
    // The font has a single page, so index 1 is past the end and gives null.
    EXPECT_EQ(f->pageTexture(1), nullptr);

    lines.clear();
    // Even for a missing file load returns a font object, an empty one, and names the path in one
    // log line.
    BitmapFont* missing = BitmapFont::load("data/font/no_such_font.fnt");
    EXPECT_TRUE(missing->isEmpty());
    EXPECT_EQ(linesContaining("data/font/no_such_font.fnt"), 1);
}

}  // namespace
