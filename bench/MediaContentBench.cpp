// Per-frame cost of the animated content a battle keeps on screen: armatures stepping and
// posing their bones, a busy particle emitter, and loading a layout. Drawn into the null
// renderer, so only the engine's own work is timed.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/core/Log.h"
#include "engine/core/ReleasePool.h"
#include "engine/platform/Files.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/ui/LayoutReader.h"

using namespace engine;

namespace {

void useShippedAssets() {
    static bool done = false;
    if (done) return;
    done = true;
    setLogQuiet(true);  // pictures are placeholders without a decoder
    Files::shared().addSearchPath(std::string(DEMONSKY_SOURCE_DIR) + "/res/");
}

// A screenful of heroes: each steps its movement and redraws its bones every frame.
void BM_ArmatureFrame(benchmark::State& state) {
    useShippedAssets();
    Director::shared().reset();
    ArmatureDataCache::shared().addFile("data/guge/hero01.ExportJson");
    Scene* scene = Scene::create();
    Director::shared().runFirstScene(scene);
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        Armature* a = Armature::create("hero01");
        if (!a) {
            state.SkipWithError("hero01 armature missing");
            return;
        }
        a->setPosition(float(i % 10) * 60, float(i / 10) * 60);
        a->getAnimation()->play("fly");
        scene->addChild(a);
    }
    NullRenderer renderer;
    for (auto _ : state) Director::shared().frame(1.0f / 60, renderer);
    state.counters["armatures"] = count;
    Director::shared().reset();
}
BENCHMARK(BM_ArmatureFrame)->Arg(1)->Arg(50)->Unit(benchmark::kMicrosecond);

// The result screen's sparks at full flow: emission, ageing and quads for every particle.
void BM_ParticleFrame(benchmark::State& state) {
    EmitterConfig c;
    c.maxParticles = static_cast<int>(state.range(0));
    c.life = 2;
    c.emissionRate = c.maxParticles / c.life;
    c.speed = 100;
    c.speedVariance = 50;
    c.angleVariance = 180;
    c.gravity = Vec2(0, -100);
    c.endSize = 4;
    c.blend = BlendMode::Additive;
    Retained<ParticleSystem> p(ParticleSystem::createWithConfig(c));
    for (int i = 0; i < 240; ++i) p->update(1.0f / 60);  // reach the steady state
    NullRenderer renderer;
    for (auto _ : state) {
        p->update(1.0f / 60);
        p->draw(renderer, Transform2D::identity());
    }
    state.counters["particles"] = static_cast<double>(p->getParticleCount());
    ReleasePool::current().drain();
}
BENCHMARK(BM_ParticleFrame)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Opening a pop-up reads its layout afresh every time.
void BM_LoadStoreLayout(benchmark::State& state) {
    useShippedAssets();
    const std::string text = Files::shared().readText("data/ui/shangcheng_ui_1.ExportJson");
    for (auto _ : state) {
        benchmark::DoNotOptimize(ui::LayoutReader::loadFromString(text, "store"));
        ReleasePool::current().drain();
    }
}
BENCHMARK(BM_LoadStoreLayout)->Unit(benchmark::kMicrosecond);

}  // namespace
