// Pictures by path with a visible stand-in for missing ones, and system-font labels over
// the rasteriser hook.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ReleasePool.h"
#include "engine/render/TextRaster.h"
#include "engine/render/Texture.h"
#include "engine/scene/TextLabel.h"
#include "engine/testing/Harness.h"
#include "engine/testing/RecordingRenderer.h"
#include "tests/ScopedAssetRoot.h"

using namespace engine;

namespace {

struct TextureAndText : ::testing::Test {
    // Empty caches and fresh warn-once flags, whatever ran before.
    Harness harness;
    ScopedAssetRoot fixtures{DEMONSKY_FIXTURE_DIR};
    std::vector<std::string> lines;
    void SetUp() override {
        TextureCache::shared().setDecoder(nullptr);
        TextRaster::setRasterizer(nullptr);
        setLogQuiet(true);
        setLogSink([this](const std::string& l) { lines.push_back(l); });
    }
    void TearDown() override {
        TextureCache::shared().setDecoder(nullptr);
        TextureCache::shared().purge();
        TextRaster::setRasterizer(nullptr);
        Texture::setReleaseHook(nullptr);
        ReleasePool::current().drain();
        setLogSink(nullptr);
        setLogQuiet(false);
    }
    int linesContaining(const std::string& needle) const {
        int n = 0;
        for (const auto& l : lines) n += l.find(needle) != std::string::npos ? 1 : 0;
        return n;
    }
};

const std::string kExisting = std::string(DEMONSKY_FIXTURE_DIR) + "/bmfont/digits.fnt";

TEST_F(TextureAndText, MissingOrUndecodablePicturesGiveOneCachedPlaceholderAndOneLogLine) {
    TextureCache& cache = TextureCache::shared();
    // The "decoder" accepts only files whose name ends in .fnt, as 3 x 2 white.
    cache.setDecoder([](const std::string& path, int& w, int& h, std::vector<std::uint8_t>& px) {
        if (path.size() < 4 || path.compare(path.size() - 4, 4, ".fnt") != 0) return false;
        w = 3;
        h = 2;
        px.assign(24, 255);
        return true;
    });
    const struct {
        std::string path;
        const char* why;
    } bad[] = {{"data/imgs/no_such_picture.png", "not found"},
               {std::string(DEMONSKY_FIXTURE_DIR) + "/media/white.png", "could not be decoded"}};
    for (const auto& c : bad) {
        lines.clear();
        Texture* t = cache.get(c.path);
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->isPlaceholder());
        EXPECT_EQ(t->getWidth(), TextureCache::kPlaceholderSize);
        EXPECT_EQ(t->getHeight(), TextureCache::kPlaceholderSize);
        // Magenta and black cells, so it cannot pass for a real picture.
        const auto& px = t->getPixels();
        EXPECT_EQ((std::vector<std::uint8_t>{px[0], px[1], px[2], px[3]}),
                  (std::vector<std::uint8_t>{255, 0, 255, 255}));
        EXPECT_EQ(px[8 * 4], 0);
        EXPECT_EQ(cache.get(c.path), t);
        EXPECT_EQ(lines.size(), 1u) << c.path;
        EXPECT_EQ(linesContaining(c.path), 1);
        EXPECT_EQ(linesContaining(c.why), 1);
    }

    Texture* good = cache.get(kExisting);
    EXPECT_FALSE(good->isPlaceholder());
    EXPECT_EQ(good->getContentSize(), Size(3, 2));
    EXPECT_EQ(cache.get(kExisting), good);

    // Purging lets go of every picture; the backend hears of each one that dies.
    std::vector<std::uint64_t> released;
    Texture::setReleaseHook([&](std::uint64_t id) { released.push_back(id); });
    const std::uint64_t id = good->getId();
    Retained<Texture> inUse(cache.get("data/imgs/no_such_picture.png"));
    cache.purge();
    ReleasePool::current().drain();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(released.size(), 2u);
    EXPECT_NE(std::find(released.begin(), released.end(), id), released.end());
    EXPECT_EQ(inUse->getWidth(), TextureCache::kPlaceholderSize);  // still usable by its holder
}

// Stands in for the TrueType rasteriser: 10 points per byte wide, one font size high, or the
// box when one is given.
struct FakeRaster {
    std::vector<TextRequest> requests;
    TextRaster::Rasterizer hook() {
        return [this](const TextRequest& r, TextBitmap& out) {
            requests.push_back(r);
            out.width = r.dimensions.width > 0 ? int(r.dimensions.width) : int(r.text.size()) * 10;
            out.height = r.dimensions.height > 0 ? int(r.dimensions.height) : int(r.fontSize);
            out.rgba.assign(std::size_t(out.width) * std::size_t(out.height) * 4, 255);
            return true;
        };
    }
};

TEST_F(TextureAndText, LabelRasterisesOnlyWhenSomethingChangesAndTakesTheRasterSize) {
    FakeRaster raster;
    TextRaster::setRasterizer(raster.hook());
    const std::string saved = TextLabel::defaultFont();
    TextLabel::setDefaultFont("/fonts/the-app's.ttf");
    TextLabel* label = TextLabel::create("abc", "", 20);
    TextLabel::setDefaultFont(saved);
    ASSERT_EQ(raster.requests.size(), 1u);
    EXPECT_EQ(raster.requests[0].fontPath, "/fonts/the-app's.ttf") << "a label naming no font";
    EXPECT_EQ(label->getContentSize(), Size(30, 20));

    label->setString("abc");
    label->setTextColor(label->getTextColor());
    label->setHorizontalAlignment(TextHAlign::Left);
    EXPECT_EQ(label->getRasterCount(), 1);

    label->enableOutline(Rgba(0, 0, 0, 255), 2);
    label->setString("abcd");
    label->setDimensions(Size(100, 50));
    label->setHorizontalAlignment(TextHAlign::Right);
    EXPECT_EQ(label->getRasterCount(), 5);
    const TextRequest& last = raster.requests.back();
    EXPECT_EQ(last.text, "abcd");
    EXPECT_EQ(last.outlineWidth, 2);
    EXPECT_EQ(last.hAlign, TextHAlign::Right);
    EXPECT_EQ(label->getContentSize(), Size(100, 50));

    // Drawn as one quad of its own picture, tinted by the displayed opacity.
    label->setOpacity(100);
    label->setAnchorPoint(Vec2(0, 0));
    enginetest::RecordingRenderer r;
    label->visit(r, Transform2D::identity());
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].texture, label->getTexture());
    EXPECT_EQ(r.calls[0].vertices[3].x, 100);
    EXPECT_EQ(r.calls[0].vertices[3].y, 50);
    EXPECT_EQ(r.calls[0].vertices[0].color.a, 100);
}

// A backend drawing text at the scale it is shown (a dense screen) hands back more pixels;
// the label keeps its size in points, so the layout is the same at any scale.
TEST_F(TextureAndText, ALabelDrawnAtTwiceTheScaleKeepsItsSizeInPoints) {
    // The fake's measure (10 points a byte, one font size high, or the box) at 2 pixels a point.
    TextRaster::setRasterizer([](const TextRequest& r, TextBitmap& out) {
        const bool box = r.dimensions.width > 0 && r.dimensions.height > 0;
        out.width = 2 * (box ? int(r.dimensions.width) : int(r.text.size()) * 10);
        out.height = 2 * (box ? int(r.dimensions.height) : int(r.fontSize));
        out.rgba.assign(std::size_t(out.width) * std::size_t(out.height) * 4, 255);
        out.scale = 2;
        return true;
    });
    TextLabel* fitted = TextLabel::create("abc", "", 21);
    EXPECT_EQ(fitted->getTexture()->getContentSize(), Size(60, 42));
    EXPECT_EQ(fitted->getContentSize(), Size(30, 21));
    TextLabel* boxed = TextLabel::create("abc", "", 20, Size(101, 33));
    EXPECT_EQ(boxed->getContentSize(), Size(101, 33));
    // Drawn as a quad of its size in points, the bigger picture squeezed into it.
    boxed->setAnchorPoint(Vec2(0, 0));
    enginetest::RecordingRenderer r;
    boxed->visit(r, Transform2D::identity());
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].vertices[3].x, 101);
    EXPECT_EQ(r.calls[0].vertices[3].y, 33);
}

TEST_F(TextureAndText, WithoutARasteriserLabelsMeasureZeroAndSaySoOnce) {
    TextLabel* a = TextLabel::create("版本:v.1.00", "", 32);
    TextLabel* b = TextLabel::create("确定", "", 28, Size(400, 90));
    EXPECT_EQ(a->getContentSize(), Size());
    EXPECT_EQ(b->getContentSize(), Size());
    EXPECT_EQ(a->getTexture(), nullptr);
    EXPECT_EQ(lines.size(), 1u);
    enginetest::RecordingRenderer r;
    a->visit(r, Transform2D::identity());
    EXPECT_TRUE(r.calls.empty());
}

}  // namespace
