// The TrueType rasteriser behind system-font labels, on the game's own font.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlText.h"

using engine::Rgba;
using engine::Size;
using engine::TextBitmap;
using engine::TextHAlign;
using engine::TextRequest;
using engine::TextVAlign;

namespace {

const std::string kFont = std::string(DEMONSKY_SOURCE_DIR) + "/res/data/font/ui_font.ttf";

// Sets the text, font, size and a white colour; box, alignment and outline keep TextRequest's
// defaults unless a test changes them.
TextRequest request(const std::string& text, float size = 24) {
    TextRequest r;
    r.text = text;
    r.fontPath = kFont;
    r.fontSize = size;
    r.color = Rgba(255, 255, 255, 255);
    return r;
}

struct Ink {
    // The minima start above and the maxima below any real coordinate, so the first matching pixel
    // sets all four. With no match, count stays 0 and the maxima stay -1, so check count before
    // trusting the bounds.
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
    int count = 0;
};

// Where pixels of (roughly) `colour` are, ignoring faint anti-aliased edges.
Ink inkOf(const TextBitmap& b, Rgba colour) {
    Ink ink;
    for (int y = 0; y < b.height; ++y) {
        for (int x = 0; x < b.width; ++x) {
            // Rows are packed without padding, four bytes to a pixel in red, green, blue, alpha
            // order. The cast makes the offset a size_t before it is multiplied.
            const std::uint8_t* p = &b.rgba[(std::size_t(y) * b.width + x) * 4];
            // Mixed pixels count for neither colour: halfway between the fill (255, 200, 0) and
            // the outline (0, 0, 255) is about (127, 100, 127), more than 30 away from both.
            if (p[3] < 200 || std::abs(p[0] - colour.r) > 30 || std::abs(p[1] - colour.g) > 30 ||
                std::abs(p[2] - colour.b) > 30)
                continue;
            ++ink.count;
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y);
            ink.maxY = std::max(ink.maxY, y);
        }
    }
    return ink;
}

}  // namespace

TEST(SdlText, ChineseTextRendersInItsColourWithTheOutlineAroundIt) {
    TextBitmap plain;
    auto r = request("确定退出游戏?", 32);
    r.color = Rgba(255, 200, 0, 255);
    ASSERT_TRUE(engine::sdl::rasterizeText(r, plain));
    EXPECT_GT(plain.width, 6 * 28);  // six full-width glyphs and a question mark
    EXPECT_GE(plain.height, 32);
    EXPECT_GT(inkOf(plain, r.color).count, 200);

    TextBitmap outlined;
    r.outlineColor = Rgba(0, 0, 255, 255);
    r.outlineWidth = 3;
    ASSERT_TRUE(engine::sdl::rasterizeText(r, outlined));
    // An outline of 3 is added on both sides, so each dimension grows by 2 * 3 = 6.
    EXPECT_EQ(outlined.width, plain.width + 6);
    EXPECT_EQ(outlined.height, plain.height + 6);
    const Ink fill = inkOf(outlined, r.color), edge = inkOf(outlined, r.outlineColor);
    EXPECT_GT(fill.count, 200);
    EXPECT_GT(edge.count, 200);
    // The outline has to reach further left and right than the fill; a mere recolouring of the
    // glyphs would not.
    EXPECT_LT(edge.minX, fill.minX);
    EXPECT_GT(edge.maxX, fill.maxX);

    // The same font and size without an outline is not spoiled by the outlined one.
    TextBitmap again;
    // The blue outline colour is still set here, so a width of 0 must be enough to switch the
    // outline off.
    r.outlineWidth = 0;
    ASSERT_TRUE(engine::sdl::rasterizeText(r, again));
    EXPECT_EQ(again.rgba, plain.rgba);
}

TEST(SdlText, WrapsToTheBoxWidthAndAlignsInsideIt) {
    // Ten Chinese characters at 20 points in a 64-point box: three to a line, four lines.
    TextBitmap wrapped;
    auto r = request("一二三四五六七八九十", 20);
    // Height 0 leaves the height open: the bitmap grows with the number of lines, while its width
    // is held at the box's 64.
    r.dimensions = Size(64, 0);
    ASSERT_TRUE(engine::sdl::rasterizeText(r, wrapped));
    EXPECT_EQ(wrapped.width, 64);
    TextBitmap oneLine;
    ASSERT_TRUE(engine::sdl::rasterizeText(request("一", 20), oneLine));
    // One character at the same size serves as the unit of line height. At least four lines less 4
    // pixels of slack, and fewer than five, pins the count to four.
    EXPECT_GE(wrapped.height, 4 * oneLine.height - 4);
    EXPECT_LT(wrapped.height, 5 * oneLine.height);

    // Latin words break at spaces and never mid-word when the word fits on a line.
    TextBitmap words;
    auto w = request("tap to fly", 20);
    w.dimensions = Size(60, 0);
    ASSERT_TRUE(engine::sdl::rasterizeText(w, words));
    EXPECT_GE(words.height, 2 * oneLine.height - 4);

    struct Case {
        TextHAlign h;
        TextVAlign v;
        // Whether ink is expected within 10 pixels of the left and top edges. Centred text says no
        // to both: two 20-point characters take about 40 of the 200 pixels and start near x = 80.
        bool inkLeft, inkTop;
    } cases[] = {{TextHAlign::Left, TextVAlign::Top, true, true},
                 {TextHAlign::Right, TextVAlign::Bottom, false, false},
                 {TextHAlign::Center, TextVAlign::Center, false, false}};
    for (const Case& c : cases) {
        TextBitmap box;
        auto a = request("提示", 20);
        a.dimensions = Size(200, 100);
        a.hAlign = c.h;
        a.vAlign = c.v;
        ASSERT_TRUE(engine::sdl::rasterizeText(a, box));
        ASSERT_EQ(box.width, 200);
        ASSERT_EQ(box.height, 100);
        const Ink ink = inkOf(box, a.color);
        ASSERT_GT(ink.count, 0);
        EXPECT_EQ(ink.minX < 10, c.inkLeft) << int(c.h);
        EXPECT_EQ(ink.minY < 10, c.inkTop) << int(c.v);
        if (c.h == TextHAlign::Right) {
            EXPECT_GT(ink.maxX, 190);
        }
        if (c.h == TextHAlign::Center) {
            // The middle of the ink is compared, not its edges, because glyphs do not fill their
            // cells evenly; the tolerance absorbs that.
            EXPECT_NEAR((ink.minX + ink.maxX) / 2.0, 100, 6);
        }
        if (c.v == TextVAlign::Center) {
            EXPECT_NEAR((ink.minY + ink.maxY) / 2.0, 50, 8);
        }
    }
}

TEST(SdlText, MissingFontFailsWithOneLineAndEmptyTextIsEmpty) {
    std::vector<std::string> lines;
    engine::setLogQuiet(true);
    // The sink holds a reference to lines, so it must be removed before lines goes out of scope.
    // The checks in between are EXPECT and not ASSERT, since an early return would leave the sink
    // installed.
    engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
    TextBitmap b;
    auto r = request("x");
    r.fontPath = "/no/such/font.ttf";
    EXPECT_FALSE(engine::sdl::rasterizeText(r, b));
    // The same missing font is asked for twice: both calls fail, yet the log gets one line, so a
    // label drawn repeatedly does not flood it.
    EXPECT_FALSE(engine::sdl::rasterizeText(r, b));
    engine::setLogSink({});
    engine::setLogQuiet(false);
    EXPECT_EQ(lines.size(), 1u);

    // Empty text is a success with a bitmap of zero width, unlike the missing font, which returns
    // false.
    ASSERT_TRUE(engine::sdl::rasterizeText(request(""), b));
    EXPECT_EQ(b.width, 0);
    EXPECT_TRUE(b.rgba.empty());

    // Absurd sizes from a broken layout are refused with a line, not allocated.
    auto box = request("x");
    // Three separate ways to ask for too much: a huge box, a huge font size, and 2001 lines, which
    // at 24 points come to roughly 48,000 pixels in height.
    box.dimensions = Size(1e9f, 1e9f);
    auto huge = request("x", 1e30f);
    auto tall = request(std::string(2000, '\n') + "x");
    lines.clear();
    engine::setLogQuiet(true);
    engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
    for (const TextRequest* absurd : {&box, &huge, &tall}) {
        EXPECT_FALSE(engine::sdl::rasterizeText(*absurd, b));
        EXPECT_TRUE(b.rgba.empty());
    }
    engine::setLogSink({});
    engine::setLogQuiet(false);
    // One line for each refused request, so a refusal is not muted by the one before it.
    EXPECT_EQ(lines.size(), 3u);
    engine::sdl::closeFonts();
}
