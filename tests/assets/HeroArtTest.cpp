// The heroes as the player sees them, measured on the shipped armatures drawn through the
// engine's own software renderer: whole on the screen where the battle stands them (x 40)
// and through the transformation's zoom, each its own shape, readable on every battlefield,
// and inside the gallery's preview frame. The figures go to the test's properties
// (--gtest_output=xml) and, with DEMONSKY_HERO_FIGURES set, to stdout as a table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Luminance.h"
#include "RoleModel.h"
#include "RoleModelBLL.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureData.h"
#include "engine/core/Log.h"
#include "engine/core/ReleasePool.h"
#include "engine/platform/Files.h"
#include "engine/platform/Harness.h"
#include "engine/platform/sdl/SdlImage.h"
#include "engine/platform/sdl/SdlOffscreen.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

const std::string kRes = std::string(DEMONSKY_SOURCE_DIR) + "/res/";

// Where the battle stands a hero, and the transformation's zoom on the world layer (it
// moves to (120, -100) while scaling to 1.5, over 0.2 s).
constexpr float kHeroX = 40, kHeroY = 450;
constexpr float kZoomScale = 1.5f, kZoomX = 120, kZoomY = -100;
constexpr int kScreenW = 640, kScreenH = 960;
constexpr int kGroundH = 160;  // the ground strip: a hero never flies into it
constexpr int kLaneW = 110;    // the hero's lane, from the left edge
// A pixel counts as drawn from this alpha on (a faint edge of anti-aliasing does not), as
// solid (for the silhouettes) from half cover.
constexpr std::uint8_t kSeen = 32, kSolid = 128;

bool figuresWanted() {
    return std::getenv("DEMONSKY_HERO_FIGURES") != nullptr;
}

// An RGBA picture, top row first, and where the armature's origin landed in it.
struct Shot {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    std::uint8_t alpha(int x, int y) const {
        return (x < 0 || y < 0 || x >= w || y >= h) ? 0 : px[(std::size_t(y) * w + x) * 4 + 3];
    }
};

class HeroArtTest : public ::testing::Test {
protected:
    void SetUp() override {
        Files::shared().addSearchPath(kRes);
        sdl::installImageDecoder();
        setLogQuiet(true);
        roles_.loadResData(roles_.seedName());
    }
    void TearDown() override {
        setLogQuiet(false);
        Harness::resetEngine();
        ArmatureDataCache::shared().clear();
        TextureCache::shared().purge();
        Files::shared().clearSearchPaths();
    }

    struct Hero {
        std::string name;
        Retained<Armature> armature;
        const MovementData* fly = nullptr;
        const MovementData* make = nullptr;
        const MovementData* kill = nullptr;
    };

    std::vector<Hero> heroes() {
        std::vector<Hero> out;
        for (int i = 0; i < roles_.getModelSize(); ++i) {
            const RoleModel* r = roles_.getModel(i);
            ArmatureDataCache::shared().addFile(r->GugePath);
            Hero h;
            h.name = r->AnimateName;
            Armature* a = Armature::create(r->AnimateName);
            if (!a) {
                ADD_FAILURE() << r->AnimateName << " does not load";
                continue;
            }
            h.armature = Retained<Armature>(a);
            const ArmatureData* data = a->getArmatureData();
            h.fly = data->findMovement(r->ActionFly);
            h.make = data->findMovement(r->ActionMake);
            h.kill = data->findMovement(r->ActionKill);
            if (!h.fly || !h.make || !h.kill) {
                ADD_FAILURE() << r->AnimateName << " lacks a movement";
                continue;
            }
            out.push_back(std::move(h));
        }
        EXPECT_EQ(out.size(), 15u);
        return out;
    }

    // Draws the armature in its current pose with its origin at design point (x, y) (y up)
    // of a w x h target cleared to transparent, scaled by `scale`.
    Shot draw(Armature* a, int w, int h, float x, float y, float scale,
              Rgba clear = Rgba(0, 0, 0, 0)) {
        auto target = sdl::SdlOffscreen::create(w, h, Size(float(w), float(h)),
                                                sdl::SdlOffscreen::Kind::Software);
        Shot s;
        if (!target) {
            ADD_FAILURE() << "no off-screen target";
            return s;
        }
        target->beginFrame(clear);
        const Rect box = a->getBonesBox();
        // the armature draws in content space, whose origin is its box's corner
        a->draw(target->renderer(),
                Transform2D{scale, 0, 0, scale, x + scale * box.minX(), y + scale * box.minY()});
        s.w = w;
        s.h = h;
        s.px = target->readPixels();
        return s;
    }

    RoleModelBLL roles_;
};

// The leftmost drawn column, as points left of the origin at column `originX`.
float leftReach(const Shot& s, int originX) {
    for (int x = 0; x < s.w; ++x)
        for (int y = 0; y < s.h; ++y)
            if (s.alpha(x, y) >= kSeen) return float(originX - x);
    return -1e9f;
}

TEST_F(HeroArtTest, TheTargetKeepsCoverage) {
    // The measures below read coverage from the target's alpha: a half-transparent bone
    // over nothing must leave a half-covered pixel, a solid one a solid pixel.
    std::vector<Hero> hs = heroes();
    ASSERT_FALSE(hs.empty());
    Armature* a = hs[0].armature.get();
    a->applyPose(nullptr, 0);
    const Shot s = draw(a, 300, 300, 150, 150, 1);
    std::size_t solid = 0, partial = 0;
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            const std::uint8_t v = s.alpha(x, y);
            if (v == 255) ++solid;
            if (v > 0 && v < 255) ++partial;
        }
    EXPECT_GT(solid, 2000u);
    EXPECT_GT(partial, 0u);
    EXPECT_EQ(s.alpha(0, 0), 0);
}

// A hero stands at x 40: whatever it draws further left than 40 points is off the screen.
// In flight, in demon form (make) and striking (kill), in every frame.
TEST_F(HeroArtTest, EveryHeroIsWholeOnScreenInEveryFrame) {
    constexpr float kFlyReach = 38, kDemonReach = 40;
    constexpr int kSize = 480, kO = 240;
    for (Hero& h : heroes()) {
        float worst[3] = {-1e9f, -1e9f, -1e9f};
        const MovementData* ms[3] = {h.fly, h.make, h.kill};
        for (int m = 0; m < 3; ++m)
            for (int f = 0; f < ms[m]->duration; ++f) {
                h.armature->applyPose(ms[m], f);
                const float reach = leftReach(draw(h.armature.get(), kSize, kSize, kO, kO, 1), kO);
                worst[m] = std::max(worst[m], reach);
            }
        // a hero that drew nothing at all would pass the reach for the wrong reason
        for (float w : worst) EXPECT_GT(w, 0.f) << h.name << " drew nothing left of its origin";
        EXPECT_LE(worst[0], kFlyReach) << h.name << " fly reaches past the left edge";
        EXPECT_LE(worst[1], kDemonReach) << h.name << " make reaches past the left edge";
        EXPECT_LE(worst[2], kDemonReach) << h.name << " kill reaches past the left edge";
        RecordProperty(h.name + "@left_fly", std::to_string(worst[0]));
        RecordProperty(h.name + "@left_make", std::to_string(worst[1]));
        RecordProperty(h.name + "@left_kill", std::to_string(worst[2]));
        if (figuresWanted())
            std::printf("left reach %s: fly %.0f make %.0f kill %.0f\n", h.name.c_str(), worst[0],
                        worst[1], worst[2]);
    }
}

// The transformation opens with the world layer zooming on the hero (1.0 to 1.5 while it
// moves to (120, -100)): the demon form stays on the screen all the way.
TEST_F(HeroArtTest, TheDemonFormStaysOnScreenThroughTheZoom) {
    // The target covers screen x -300..500 and y 300..1000: all of a hero standing at
    // (40, 450) through the zoom, so what falls outside the screen still gets counted.
    constexpr int kW = 800, kH = 700, kLeft = -300, kBottom = 300;
    for (Hero& h : heroes()) {
        double worst = 1;
        for (float t : {0.f, 0.25f, 0.5f, 0.75f, 1.f})
            for (int f = 0; f < h.make->duration; f += 4) {
                h.armature->applyPose(h.make, f);
                const float scale = 1 + (kZoomScale - 1) * t;
                const float sx = kZoomX * t + kHeroX * scale, sy = kZoomY * t + kHeroY * scale;
                const Shot s = draw(h.armature.get(), kW, kH, sx - kLeft, sy - kBottom, scale);
                std::size_t all = 0, on = 0;
                for (int y = 0; y < kH; ++y)
                    for (int x = 0; x < kW; ++x) {
                        if (s.alpha(x, y) < kSeen) continue;
                        ++all;
                        const int screenX = x + kLeft, screenY = (kH - 1 - y) + kBottom;
                        if (screenX >= 0 && screenX < kScreenW && screenY < kScreenH) ++on;
                    }
                ASSERT_GT(all, 0u) << h.name;
                worst = std::min(worst, double(on) / double(all));
            }
        EXPECT_GE(worst, 0.95) << h.name << " is cut by the screen's edge during the zoom";
        RecordProperty(h.name + "@zoom_on_screen", std::to_string(worst));
        if (figuresWanted())
            std::printf("zoom %s: %.1f %% on screen\n", h.name.c_str(), worst * 100);
    }
}

using Mask = std::vector<bool>;

double iou(const Mask& a, const Mask& b) {
    std::size_t both = 0, either = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        both += a[i] && b[i];
        either += a[i] || b[i];
    }
    return either ? double(both) / double(either) : 1.0;
}

// Fifteen heroes, fifteen shapes: the alpha masks of two heroes laid on each other at the
// same origin (setup pose in flight; the demon form at the start of its movement) overlap
// little enough that the player tells them apart by their outline alone.
TEST_F(HeroArtTest, EveryHeroHasItsOwnSilhouette) {
    constexpr int kSize = 400, kO = 200;
    std::vector<Mask> normal, demon;
    std::vector<std::string> names;
    for (Hero& h : heroes()) {
        for (int form = 0; form < 2; ++form) {
            h.armature->applyPose(form ? h.make : nullptr, 0);
            const Shot s = draw(h.armature.get(), kSize, kSize, kO, kO, 1);
            Mask m(std::size_t(kSize) * kSize);
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x)
                    m[std::size_t(y) * kSize + x] = s.alpha(x, y) >= kSolid;
            (form ? demon : normal).push_back(std::move(m));
        }
        names.push_back(h.name);
    }
    ASSERT_EQ(normal.size(), 15u);
    for (int form = 0; form < 2; ++form) {
        const std::vector<Mask>& ms = form ? demon : normal;
        std::vector<double> all;
        std::string worstPair;
        double worst = 0;
        for (std::size_t i = 0; i < ms.size(); ++i)
            for (std::size_t j = i + 1; j < ms.size(); ++j) {
                all.push_back(iou(ms[i], ms[j]));
                if (figuresWanted() && all.back() > (form ? 0.85 : 0.80))
                    std::printf("  %s pair %s/%s: %.2f\n", form ? "demon" : "normal",
                                names[i].c_str(), names[j].c_str(), all.back());
                if (all.back() > worst) {
                    worst = all.back();
                    worstPair = names[i] + "/" + names[j];
                }
            }
        std::vector<double> sorted = all;
        std::sort(sorted.begin(), sorted.end());
        const double median = sorted[sorted.size() / 2];
        const double limit = form ? 0.85 : 0.80;
        const std::size_t over =
            std::size_t(std::count_if(all.begin(), all.end(), [&](double v) { return v > limit; }));
        const char* label = form ? "demon" : "normal";
        RecordProperty(std::string(label) + "@iou_median", std::to_string(median));
        RecordProperty(std::string(label) + "@iou_max", std::to_string(worst));
        RecordProperty(std::string(label) + "@pairs_over", std::to_string(over));
        if (figuresWanted())
            std::printf(
                "IoU %s forms: min %.2f median %.2f max %.2f (%s), %zu of %zu pairs over %.2f\n",
                label, sorted.front(), median, worst, worstPair.c_str(), over, all.size(), limit);
        if (form) {
            EXPECT_LE(worst, limit) << "demon forms " << worstPair << " share one outline";
        } else {
            EXPECT_GE(double(all.size() - over) / double(all.size()), 0.90)
                << over << " pairs of heroes overlap more than " << limit << " (worst " << worstPair
                << " at " << worst << ")";
        }
    }
}

double contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// The lane a hero flies in: the far sky under the near scenery, x 0-110, above the ground.
double laneLuminance(Texture& far, Texture& near) {
    std::vector<double> spots;
    const auto& a = far.getPixels();
    const auto& b = near.getPixels();
    const int w = far.getWidth();
    for (int y = 0; y < far.getHeight() - kGroundH; ++y)
        for (int x = 0; x < kLaneW; ++x) {
            const std::size_t at = (std::size_t(y) * w + x) * 4;
            const double k = b[at + 3] / 255.0;
            std::uint8_t mix[3];
            for (int c = 0; c < 3; ++c)
                mix[c] =
                    static_cast<std::uint8_t>(std::lround(a[at + c] * (1 - k) + b[at + c] * k));
            spots.push_back(luminance(mix));
        }
    return median(spots);
}

// How a hero's figure reads: its body (the solid pixels), its rim (the outermost 2 pixels of
// its outline, where a light glow sits) and its ink line (the 2 pixels inside that).
struct Figure {
    double body = 0, rim = 0, ink = 0;
};

Figure figure(const Shot& s) {
    // distance in pixels to the nearest uncovered pixel, up to 5
    std::vector<int> depth(std::size_t(s.w) * s.h, 0);
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            if (s.alpha(x, y) < kSolid) continue;
            int d = 1;
            for (; d <= 5; ++d) {
                bool edge = false;
                for (int k = -d; k <= d && !edge; ++k)
                    edge = s.alpha(x + k, y - d) < kSolid || s.alpha(x + k, y + d) < kSolid ||
                           s.alpha(x - d, y + k) < kSolid || s.alpha(x + d, y + k) < kSolid;
                if (edge) break;
            }
            depth[std::size_t(y) * s.w + x] = d;
        }
    std::vector<double> body, rim, ink;
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            const int d = depth[std::size_t(y) * s.w + x];
            if (d == 0) continue;
            const double l = luminance(&s.px[(std::size_t(y) * s.w + x) * 4]);
            if (d <= 2)
                rim.push_back(l);
            else if (d <= 4)
                ink.push_back(l);
            if (s.alpha(x, y) == 255) body.push_back(l);
        }
    return {median(body), median(rim), median(ink)};
}

// Every hero stands out from its lane on every battlefield: its body, its rim or its ink
// line reaches 3:1 against the lane's typical luminance.
TEST_F(HeroArtTest, EveryHeroReadsOnEveryBattlefield) {
    sdl::installImageDecoder();
    double lanes[3];
    for (int field = 1; field <= 3; ++field) {
        Texture* far =
            TextureCache::shared().get("data/imgs/beijing" + std::to_string(field) + "_1.png");
        Texture* near =
            TextureCache::shared().get("data/imgs/beijing" + std::to_string(field) + "_2.png");
        ASSERT_FALSE(far->isPlaceholder() || near->isPlaceholder());
        lanes[field - 1] = laneLuminance(*far, *near);
    }
    for (Hero& h : heroes()) {
        std::string line;
        for (int form = 0; form < 2; ++form) {
            h.armature->applyPose(form ? h.make : nullptr, 0);
            // drawn premultiplied over black: colour and cover as the screen gets them
            const Shot s = draw(h.armature.get(), 400, 400, 200, 200, 1);
            Shot straight = s;
            for (std::size_t i = 0; i + 3 < straight.px.size(); i += 4) {
                const int a = straight.px[i + 3];
                if (a == 0) continue;
                for (int c = 0; c < 3; ++c)
                    straight.px[i + c] =
                        static_cast<std::uint8_t>(std::min(255, s.px[i + c] * 255 / a));
            }
            const Figure fig = figure(straight);
            for (int field = 0; field < 3; ++field) {
                const double best =
                    std::max({contrast(fig.body, lanes[field]), contrast(fig.rim, lanes[field]),
                              contrast(fig.ink, lanes[field])});
                EXPECT_GE(best, 3.0) << h.name << (form ? " demon" : "") << " on battlefield "
                                     << field + 1 << ": body " << fig.body << ", rim " << fig.rim
                                     << ", ink " << fig.ink << ", lane " << lanes[field];
                RecordProperty(
                    h.name + (form ? "@demon_contrast_" : "@contrast_") + std::to_string(field + 1),
                    std::to_string(best));
                char buf[32];
                std::snprintf(buf, sizeof buf, " %.2f", best);
                line += buf;
            }
        }
        if (figuresWanted())
            std::printf("contrast %s (fields 1-3, then demon 1-3):%s\n", h.name.c_str(),
                        line.c_str());
    }
}

// The gallery shows the hero in flight at twice its size in the middle of its 300 x 300
// preview frame: every frame of the flight stays inside the frame's gold rim.
TEST_F(HeroArtTest, EveryHeroFitsTheGalleryFrame) {
    constexpr float kGalleryScale = 2.0f;
    Texture* frame = TextureCache::shared().get("data/ui/img/juese_kuang.png");
    ASSERT_FALSE(frame->isPlaceholder());
    // the rim is about 6 points thick; the frame's corners are rounded with a radius of 30
    const float half = frame->getWidth() / 2.f - 6, halfH = frame->getHeight() / 2.f - 6;
    const float radius = 24;
    constexpr int kSize = 400, kO = 200;
    for (Hero& h : heroes()) {
        float out = 0;  // the furthest a drawn pixel lies outside the frame's inside, points
        int top = kSize, bottom = 0, left = kSize, right = 0;
        for (int f = 0; f < h.fly->duration; ++f) {
            h.armature->applyPose(h.fly, f);
            const Shot s = draw(h.armature.get(), kSize, kSize, kO, kO, kGalleryScale);
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x) {
                    if (s.alpha(x, y) < kSeen) continue;
                    top = std::min(top, y), bottom = std::max(bottom, y);
                    left = std::min(left, x), right = std::max(right, x);
                    const float px = std::abs(x + 0.5f - kO), py = std::abs(y + 0.5f - kO);
                    // distance outside the rounded rectangle
                    const float qx = std::max(px - (half - radius), 0.f);
                    const float qy = std::max(py - (halfH - radius), 0.f);
                    const float d = std::sqrt(qx * qx + qy * qy) - radius;
                    out = std::max(out, d);
                }
        }
        EXPECT_LE(out, 0.f) << h.name << " spills " << out << " points over its gallery frame";
        RecordProperty(h.name + "@gallery_spill", std::to_string(out));
        if (figuresWanted())
            std::printf(
                "gallery %s: spills %.0f points (drawn %d left, %d right, %d up, %d down of the "
                "middle; the inside is %.0f each way)\n",
                h.name.c_str(), out, kO - left, right - kO, kO - top, bottom - kO, half);
    }
}

}  // namespace
