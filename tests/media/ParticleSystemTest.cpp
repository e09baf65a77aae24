/*
 * Checks a particle emitter from its plist text to its drawn quads. parseEmitterPlist turns the
 * text into an EmitterConfig, the tests adjust some fields, and a ParticleSystem built from it
 * runs in steps of 1/60 s. It is driven either by Director frames on a running scene, which also
 * draw, or by direct update calls with no scene. The fixture works on process-wide singletons
 * (Files, Director, the log), so its teardown puts them back for the next test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Files.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// A fixed step makes the counts predictable: at 120 per second, each step owes 120 / 60 = 2
// particles.
constexpr float kStep = 1.0f / 60.0f;

// Keeps the blend mode of each draw call and a running vertex total; neither is cleared between
// frames.
class BlendRecorder : public Renderer {
public:
    void drawTriangles(const Texture*, const Vertex*, std::size_t vertexCount, const std::uint16_t*,
                       std::size_t, BlendMode blend) override {
        blends.push_back(blend);
        vertices += vertexCount;
    }
    void pushClip(const Rect&) override {}
    void popClip() override {}
    std::vector<BlendMode> blends;
    std::size_t vertices = 0;
};

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        Files::shared().addSearchPath(DEMONSKY_FIXTURE_DIR);
        xml_ = Files::shared().readText("particles/sparks.plist");
        // A fatal failure in SetUp keeps the test body from running, so no test slices or parses
        // an empty string.
        ASSERT_FALSE(xml_.empty());
        scene_ = Scene::create();
        Director::shared().runFirstScene(scene_);
    }
    void TearDown() override {
        // A failed ASSERT can leave a test while its sink still refers to a local vector, so the
        // sink is dropped here as well.
        setLogSink({});
        setLogQuiet(false);
        Director::shared().reset();
        Files::shared().clearSearchPaths();
    }
    void frames(int n, Renderer& r) {
        for (int i = 0; i < n; ++i) Director::shared().frame(kStep, r);
    }

    std::string xml_;
    Scene* scene_ = nullptr;
};

TEST_F(ParticleSystemTest, ReadsEveryEmitterKeyWithTextureBesideThePlist) {
    EmitterConfig c;
    // The text is already loaded, so the path given here serves to place the texture: its folder
    // data/imgs is joined to the file name in the plist.
    ASSERT_TRUE(parseEmitterPlist(xml_, "data/imgs/sparks.plist", c));
    EXPECT_EQ(c.maxParticles, 50);
    EXPECT_FLOAT_EQ(c.emissionRate, 120);
    EXPECT_FLOAT_EQ(c.duration, 0.5f);
    EXPECT_FLOAT_EQ(c.sourceVariance.x, 20);
    EXPECT_FLOAT_EQ(c.sourceVariance.y, 10);
    EXPECT_FLOAT_EQ(c.life, 0.4f);
    EXPECT_FLOAT_EQ(c.speedVariance, 60);
    EXPECT_FLOAT_EQ(c.angleVariance, 60);
    EXPECT_FLOAT_EQ(c.gravity.y, -300);
    EXPECT_FLOAT_EQ(c.endSize, 4);
    EXPECT_FLOAT_EQ(c.startColor.g, 0.9f);
    EXPECT_FLOAT_EQ(c.endColor.a, 0);
    EXPECT_EQ(c.blend, BlendMode::Additive);
    EXPECT_EQ(c.texturePath, "data/imgs/spark.png");

    // Keys left out take their documented defaults.
    ASSERT_TRUE(
        parseEmitterPlist("<plist><dict><key>life</key><real>2</real>"
                          "<key>maxParticles</key><integer>10</integer></dict></plist>",
                          "x.plist", c));
    // The same config still held 120, 0.5 and Additive from the first parse, so these checks also
    // show that old values do not leak through.
    EXPECT_FLOAT_EQ(c.emissionRate, 5);  // maxParticles / life
    EXPECT_FLOAT_EQ(c.duration, -1);
    EXPECT_EQ(c.blend, BlendMode::Normal);
    EXPECT_TRUE(c.texturePath.empty());
}

TEST_F(ParticleSystemTest, TruncatedOrGarbledInputLogsOnceAndGivesAnEmptySystem) {
    const std::vector<std::string> inputs = {
        xml_.substr(0, xml_.size() / 2),
        xml_.substr(0, 60),
        "",
        "<html><body>not a property list</body></html>",
    };
    setLogQuiet(true);
    for (const std::string& input : inputs) {
        // A new list for each input makes the count below one line per input, not a total.
        std::vector<std::string> lines;
        setLogSink([&](const std::string& l) { lines.push_back(l); });
        EmitterConfig c;
        EXPECT_FALSE(parseEmitterPlist(input, "bad.plist", c)) << input;
        EXPECT_EQ(c.maxParticles, 0);
        ASSERT_EQ(lines.size(), 1u) << input;
        EXPECT_NE(lines[0].find("bad.plist"), std::string::npos);
        // The sink captures the list by reference, so it must go before this iteration destroys
        // the list.
        setLogSink({});
    }

    // Through the node: a file cut short still gives a node that draws nothing.
    const std::string cut = ::testing::TempDir() + "cut.plist";
    ASSERT_TRUE(Files::shared().writeAtomically(cut, xml_.data(), xml_.size() / 3));
    ParticleSystem* p = ParticleSystem::create(cut);
    ASSERT_NE(p, nullptr);
    scene_->addChild(p);
    NullRenderer r;
    frames(30, r);
    EXPECT_EQ(p->getParticleCount(), 0u);
    EXPECT_FALSE(p->isActive());
    EXPECT_EQ(r.triangles, 0u);
}

TEST_F(ParticleSystemTest, EmitsAtItsRateWithinTheCapStopsAfterItsDurationAndRemovesItself) {
    EmitterConfig c;
    ASSERT_TRUE(parseEmitterPlist(xml_, "particles/sparks.plist", c));
    // Long life and a large pool leave rate and duration as the only limits on the count.
    c.life = 10;  // nothing dies while we count
    c.lifeVariance = 0;
    c.maxParticles = 1000;
    ParticleSystem* p = ParticleSystem::createWithConfig(c);
    scene_->addChild(p);
    BlendRecorder r;
    frames(15, r);  // 0.25 s at 120 per second
    EXPECT_NEAR(static_cast<double>(p->getParticleCount()), 30.0, 1.0);
    EXPECT_EQ(r.blends.back(), BlendMode::Additive);
    // Each particle is a quad of four vertices, so the total over all frames stays a multiple of
    // four.
    EXPECT_EQ(r.vertices % 4, 0u);
    // 35 frames in all are about 0.58 s, past the 0.5 s duration, so the count settles at 120 *
    // 0.5 = 60.
    frames(20, r);
    EXPECT_FALSE(p->isActive());
    EXPECT_NEAR(static_cast<double>(p->getParticleCount()), 60.0, 1.0);

    // Without the cap about 120 * 0.2 = 24 particles would be alive at once, so a pool of 8 has to
    // be what limits them.
    c.maxParticles = 8;
    c.life = 0.2f;
    ParticleSystem* capped = ParticleSystem::createWithConfig(c);
    capped->setAutoRemoveOnFinish(true);
    Retained<ParticleSystem> hold(capped);  // to look at it after it leaves the scene
    scene_->addChild(capped);
    std::size_t most = 0;
    // Removal is due after about 0.7 s, or 42 frames; the bound of 60 ends the loop if it does not
    // happen.
    for (int i = 0; i < 60 && capped->getParent(); ++i) {
        frames(1, r);
        // The count falls back to zero before removal, so the peak has to be tracked frame by
        // frame.
        most = std::max(most, capped->getParticleCount());
    }
    EXPECT_EQ(most, 8u);
    EXPECT_EQ(capped->getParent(), nullptr);  // 0.5 s of emission + 0.2 s of life
    // The child left is the first system, which was not set to remove itself.
    EXPECT_EQ(scene_->getChildrenCount(), 1u);
}

TEST_F(ParticleSystemTest, SameSeedSameParticlesAndResetStartsOver) {
    EmitterConfig c;
    ASSERT_TRUE(parseEmitterPlist(xml_, "particles/sparks.plist", c));
    // Seeds the shared generator before creating the system, so every run starts from a known
    // state whatever ran before it. Positions and sizes are flattened into one list for an exact
    // comparison.
    auto run = [&](std::uint32_t seed) {
        Random::shared().seed(seed);
        ParticleSystem* p = ParticleSystem::createWithConfig(c);
        for (int i = 0; i < 20; ++i) p->update(kStep);
        std::vector<float> out;
        for (const auto& q : p->getParticles()) {
            out.push_back(q.position.x);
            out.push_back(q.position.y);
            out.push_back(q.size);
        }
        return out;
    };
    const auto a = run(7), b = run(7), other = run(8);
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, other);

    ParticleSystem* p = ParticleSystem::createWithConfig(c);
    // One second of steps outlasts the 0.5 s duration, so the emitter has finished by itself
    // before the reset.
    for (int i = 0; i < 60; ++i) p->update(kStep);
    EXPECT_FALSE(p->isActive());
    p->resetSystem();
    EXPECT_TRUE(p->isActive());
    EXPECT_EQ(p->getParticleCount(), 0u);
    p->update(kStep);
    EXPECT_EQ(p->getParticleCount(), 2u);  // 120 per second, one step
    p->stopSystem();
    p->update(kStep);
    EXPECT_FALSE(p->isActive());
    // After the stop no particle may join, but one may already have died, hence an upper bound.
    EXPECT_LE(p->getParticleCount(), 2u);
}

// Well-formed files with absurd numbers: a pool size past int's range is capped, and an
// emitter whose every particle is born dead must not spin on its emission backlog.
TEST_F(ParticleSystemTest, AbsurdNumbersAreCappedAndStillBornParticlesDoNotHang) {
    EmitterConfig c;
    ASSERT_TRUE(
        parseEmitterPlist("<plist><dict><key>maxParticles</key><real>1e30</real>"
                          "</dict></plist>",
                          "absurd.plist", c));
    // Converting 1e30 to int is undefined in C++, so the limit has to apply before the conversion.
    EXPECT_EQ(c.maxParticles, 16000);

    ASSERT_TRUE(
        parseEmitterPlist("<plist><dict><key>maxParticles</key><integer>50</integer>"
                          "<key>life</key><real>0</real>"
                          "<key>emissionRate</key><real>1e12</real></dict></plist>",
                          "stillborn.plist", c));
    ParticleSystem* p = ParticleSystem::createWithConfig(c);
    // Each step owes about 1e12 / 60 = 1.7e10 particles. With zero life none stays in the pool, so
    // a full pool of 50 cannot be what ends the emission loop.
    for (int i = 0; i < 3; ++i) p->update(kStep);
    EXPECT_EQ(p->getParticleCount(), 0u);
}

}  // namespace
