// The browser build draws its labels with its own TrueType code; they must come out the size
// and in the place the desktop's do: same bitmap size, same line breaks, ink within a pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/platform/sdl/SdlText.h"
#include "engine/render/TextRaster.h"
#ifdef DEMONSKY_WEB_MEDIA
#include "engine/platform/web/WebMedia.h"

using namespace engine;

namespace {
struct Ink {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};
// Any pixel with alpha above 64 counts, whatever its colour, so an outline is part of the ink. If
// nothing qualifies, x1 and y1 stay -1.
Ink inkOf(const TextBitmap& t) {
    Ink k;
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x)
            if (t.rgba[(std::size_t(y) * t.width + x) * 4 + 3] > 64) {
                k.x0 = std::min(k.x0, x);
                k.y0 = std::min(k.y0, y);
                k.x1 = std::max(k.x1, x);
                k.y1 = std::max(k.y1, y);
            }
    return k;
}
}  // namespace
#endif

TEST(WebText, LabelsMatchTheDesktopsInSizeBreaksAndPlacement) {
#ifndef DEMONSKY_WEB_MEDIA
    // Without the define the web rasteriser is not even declared, so the body is compiled out and
    // the test reports itself as skipped instead of vanishing.
    GTEST_SKIP() << "libstb-dev is not installed";
#else
    // The cases mix fixed boxes, boxes with an open height that wrap, and no box at all, with
    // outlines of 0, 2 and 3.
    const struct {
        const char* text;
        float size, outline;
        Size box;
        TextHAlign h;
        TextVAlign v;
    } cases[] = {
        {"确定退出游戏?", 28, 0, Size(400, 90), TextHAlign::Center, TextVAlign::Center},
        {"您已错过最佳复活时间！", 28, 0, Size(400, 90), TextHAlign::Center, TextVAlign::Center},
        {"提示", 28, 2, Size(), TextHAlign::Left, TextVAlign::Top},
        {"每级变身延长20%", 20, 0, Size(), TextHAlign::Left, TextVAlign::Top},
        {"您的金币不足，无法复活！这是一段很长的文字用来看换行", 24, 0, Size(300, 0),
         TextHAlign::Left, TextVAlign::Top},
        {"Two words wrap here", 24, 0, Size(120, 0), TextHAlign::Right, TextVAlign::Top},
        {"版本:v.1.00", 32, 2, Size(), TextHAlign::Left, TextVAlign::Top},
        {"X30", 26, 3, Size(120, 60), TextHAlign::Center, TextVAlign::Bottom},
    };
    for (const auto& c : cases) {
        TextRequest r;
        r.text = c.text;
        r.fontPath = std::string(DEMONSKY_SOURCE_DIR) + "/res/data/font/ui_font.ttf";
        r.fontSize = c.size;
        r.color = Rgba(255, 255, 255, 255);
        r.outlineWidth = c.outline;
        r.dimensions = c.box;
        r.hAlign = c.h;
        r.vAlign = c.v;
        TextBitmap desktop, web;
        // ASSERT, because comparing bitmaps after a failed call would mean nothing.
        ASSERT_TRUE(sdl::rasterizeText(r, desktop)) << c.text;
        ASSERT_TRUE(web::rasterizeText(r, web)) << c.text;
        // One pixel allows for rounding between two rasterisers. Where the height is open, an
        // extra line would add far more than that; in a fixed box the ink's top and bottom reveal
        // it.
        EXPECT_NEAR(web.width, desktop.width, 1) << c.text;
        EXPECT_NEAR(web.height, desktop.height, 1) << c.text;
        const Ink a = inkOf(desktop), b = inkOf(web);
        // Checked ahead of the bounds: a blank label would have x0 at 1 << 30 and report huge
        // differences instead of the real cause.
        ASSERT_GE(b.x1, 0) << c.text << ": the web label has no ink";
        EXPECT_NEAR(b.x0, a.x0, 1) << c.text;
        EXPECT_NEAR(b.x1, a.x1, 1) << c.text;
        EXPECT_NEAR(b.y0, a.y0, 1) << c.text;
        EXPECT_NEAR(b.y1, a.y1, 1) << c.text;
    }
    sdl::closeFonts();
#endif
}
