// A bullet the player cannot see, or takes for a pickup, is a life lost unfairly. Every
// enemy bullet is drawn as a bright core inside a dark ink outline, so on any backdrop one
// of the two stands out; and all of them share one warning colour that no pickup wears.
// These tests measure both on the shipped pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Luminance.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/sdl/SdlImage.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

const std::string kRes = std::string(DEMONSKY_SOURCE_DIR) + "/res/";

double contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// Hue in degrees and saturation (HSV) of an sRGB pixel.
void hueSat(const std::uint8_t* p, double& hue, double& sat) {
    const double r = p[0] / 255.0, g = p[1] / 255.0, b = p[2] / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
    sat = mx > 0 ? d / mx : 0;
    hue = 0;
    if (d <= 0) return;
    if (mx == r)
        hue = 60 * std::fmod((g - b) / d + 6, 6.0);
    else if (mx == g)
        hue = 60 * ((b - r) / d + 2);
    else
        hue = 60 * ((r - g) / d + 4);
}

// The enemy bullets' warning colour: an acid green, a hue band no pickup uses.
constexpr double kWarnHueLo = 75, kWarnHueHi = 150;
bool warningHue(double hue) {
    return hue >= kWarnHueLo && hue <= kWarnHueHi;
}

struct BulletLook {
    double core = 0;     // luminance of its brightest quarter
    double outline = 1;  // luminance of its rim
    double coreHue = 0, coreSat = 0;
};

// The rim is every solid pixel beside a see-through one; the core is the brightest
// quarter of the solid pixels (the hot centre a player's eye goes to).
BulletLook look(const Texture& t) {
    const auto& px = t.getPixels();
    const int w = t.getWidth(), h = t.getHeight();
    const auto alpha = [&](int x, int y) {
        return (x < 0 || y < 0 || x >= w || y >= h) ? 0 : px[(std::size_t(y) * w + x) * 4 + 3];
    };
    std::vector<double> rim;
    std::vector<std::pair<double, std::size_t>> solid;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (alpha(x, y) < 224) continue;
            const std::size_t at = (std::size_t(y) * w + x) * 4;
            const double l = luminance(&px[at]);
            solid.push_back({l, at});
            if (alpha(x - 1, y) < 128 || alpha(x + 1, y) < 128 || alpha(x, y - 1) < 128 ||
                alpha(x, y + 1) < 128)
                rim.push_back(l);
        }
    BulletLook out;
    if (solid.empty() || rim.empty()) return out;
    std::sort(rim.begin(), rim.end());
    out.outline = rim[rim.size() / 2];
    std::sort(solid.begin(), solid.end());
    const std::size_t from = solid.size() * 3 / 4;
    double sum = 0, hx = 0, hy = 0, sat = 0;
    for (std::size_t i = from; i < solid.size(); ++i) {
        sum += solid[i].first;
        double hue, s;
        hueSat(&px[solid[i].second], hue, s);
        hx += s * std::cos(hue * M_PI / 180);
        hy += s * std::sin(hue * M_PI / 180);
        sat += s;
    }
    const double n = double(solid.size() - from);
    out.core = sum / n;
    out.coreHue = std::fmod(std::atan2(hy, hx) * 180 / M_PI + 360, 360.0);
    out.coreSat = sat / n;
    return out;
}

std::vector<std::string> enemyBullets() {
    std::vector<std::string> out = {"data/imgs/boss_zidan.png"};
    for (int i = 1; i <= 11; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "data/imgs/boss_bullet_%02d.png", i);
        out.push_back(name);
    }
    return out;
}

class BulletReadabilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        Files::shared().addSearchPath(kRes);
        sdl::installImageDecoder();
        setLogQuiet(true);
    }
    void TearDown() override {
        setLogQuiet(false);
        TextureCache::shared().purge();
        Files::shared().clearSearchPaths();
    }
    Texture* picture(const std::string& path) {
        Texture* t = TextureCache::shared().get(path);
        EXPECT_FALSE(t->isPlaceholder()) << path << " does not decode";
        return t->isPlaceholder() ? nullptr : t;
    }
};

// What the player sees behind a bullet: the far sky with the near scenery over it, in
// the part of the screen above the ground strip, where the hero flies and bullets go.
std::vector<double> battlefieldLuminance(Texture& far, Texture& near, int groundHeight) {
    std::vector<double> out;
    const auto& a = far.getPixels();
    const auto& b = near.getPixels();
    const int w = far.getWidth(), h = far.getHeight() - groundHeight;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t at = (std::size_t(y) * w + x) * 4;
            const double k = b[at + 3] / 255.0;
            std::uint8_t mix[3];
            for (int c = 0; c < 3; ++c)
                mix[c] =
                    static_cast<std::uint8_t>(std::lround(a[at + c] * (1 - k) + b[at + c] * k));
            out.push_back(luminance(mix));
        }
    return out;
}

TEST_F(BulletReadabilityTest, EveryBulletStandsOutOnEveryBattlefield) {
    constexpr int kGround = 160;  // the ground strip's height: bullets never reach into it
    std::vector<std::pair<std::string, BulletLook>> bullets;
    for (const std::string& path : enemyBullets())
        if (Texture* t = picture(path)) bullets.push_back({path, look(*t)});
    ASSERT_EQ(bullets.size(), 12u);
    for (const auto& [path, b] : bullets) {
        RecordProperty(path + "@core", std::to_string(b.core));
        RecordProperty(path + "@outline", std::to_string(b.outline));
    }
    for (int field = 1; field <= 3; ++field) {
        Texture* far = picture("data/imgs/beijing" + std::to_string(field) + "_1.png");
        Texture* near = picture("data/imgs/beijing" + std::to_string(field) + "_2.png");
        ASSERT_TRUE(far && near);
        ASSERT_EQ(far->getWidth(), near->getWidth());
        ASSERT_EQ(far->getHeight(), near->getHeight());
        const std::vector<double> spots = battlefieldLuminance(*far, *near, kGround);
        for (const auto& [path, b] : bullets) {
            std::size_t seen = 0;
            std::vector<double> best;
            best.reserve(spots.size());
            for (double bg : spots) {
                best.push_back(std::max(contrast(b.core, bg), contrast(b.outline, bg)));
                if (best.back() >= 3.0) ++seen;
            }
            const double share = double(seen) / double(spots.size());
            // the contrast that 95 % of the spots reach or beat: the margin over 3 : 1
            std::nth_element(best.begin(), best.begin() + best.size() / 20, best.end());
            RecordProperty(path + "@p5_" + std::to_string(field),
                           std::to_string(best[best.size() / 20]));
            EXPECT_GE(share, 0.95)
                << path << " on battlefield " << field << ": core " << b.core << ", outline "
                << b.outline << ", readable on " << share * 100 << " % of the fighting area";
            RecordProperty(path + "@" + std::to_string(field), std::to_string(share));
        }
    }
}

// One warning family: every bullet's core is a saturated acid green and its rim dark ink,
// so no bullet passes for snow, stars or a pale sky.
TEST_F(BulletReadabilityTest, BulletsShareOneWarningColourUnlikeSnow) {
    for (const std::string& path : enemyBullets()) {
        Texture* t = picture(path);
        if (!t) continue;
        const BulletLook b = look(*t);
        EXPECT_TRUE(warningHue(b.coreHue)) << path << ": core hue " << b.coreHue;
        EXPECT_GE(b.coreSat, 0.45) << path << ": a pale core reads as snow or a star";
        EXPECT_GE(b.core, 0.45) << path << ": the core is not bright";
        EXPECT_LE(b.outline, 0.05) << path << ": the rim is not dark ink";
    }
}

// ...and no pickup wears it: of a pickup's vivid pixels, hardly any may be warning green,
// or a reward looks like a hazard (and a hazard like a reward).
TEST_F(BulletReadabilityTest, NoPickupWearsTheWarningColour) {
    for (const char* path :
         {"data/imgs/gongji_1.png", "data/imgs/gongji_2.png", "data/imgs/gongji_3.png",
          "data/imgs/gongji_4.png", "data/imgs/qian.png", "data/imgs/shengming.png"}) {
        Texture* t = picture(path);
        if (!t) continue;
        const auto& px = t->getPixels();
        std::size_t vivid = 0, green = 0;
        for (std::size_t at = 0; at + 3 < px.size(); at += 4) {
            if (px[at + 3] < 160) continue;
            double hue, sat;
            hueSat(&px[at], hue, sat);
            if (sat < 0.45 || std::max({px[at], px[at + 1], px[at + 2]}) < 90) continue;
            ++vivid;
            if (warningHue(hue)) ++green;
        }
        ASSERT_GT(vivid, 0u) << path;
        EXPECT_LE(double(green) / double(vivid), 0.03)
            << path << " wears the bullets' warning green";
    }
}

}  // namespace
