// The engine's per-frame cost for a busy screen: 2,000 sprites, each pulsing for ever with a
// scale-by of 1.2 over 0.5 s and its reverse (the pickup idle effect), stepped at 1/60 s and
// visited into a NullRenderer. Reported per frame and per node; the split benchmarks show how
// much of it is action stepping and how much the scene-graph visit.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/actions/Actions.h"
#include "engine/core/ReleasePool.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr int kNodes = 2000;
constexpr float kStep = 1.0f / 60.0f;

// Owns the director for the length of one benchmark and gives it back afterwards, so other
// benchmarks in the binary that keep a scene of their own find it running again.
class PulsingScene {
public:
    PulsingScene() : previous_(engine::Director::shared().runningScene()) {
        engine::Director::shared().reset();
        auto* texture =
            engine::Texture::create("bench-scene", 32, 32, engine::Texture::checkerPixels(32, 32));
        auto* scene = engine::Scene::create();
        for (int i = 0; i < kNodes; ++i) {
            auto* sprite = engine::Sprite::createWithTexture(texture);
            sprite->setPosition(float(i % 40) * 16, float(i / 40) * 19);
            auto* grow = engine::ScaleBy::create(0.5f, 1.2f);
            sprite->runAction(
                engine::RepeatForever::create(engine::Sequence::create({grow, grow->reverse()})));
            scene->addChild(sprite);
        }
        scene_.reset(scene);
        engine::Director::shared().runFirstScene(scene);
        engine::ReleasePool::current().drain();
    }
    ~PulsingScene() {
        scene_.reset();
        engine::Director::shared().reset();
        if (previous_) engine::Director::shared().runFirstScene(previous_.get());
    }
    engine::Scene* scene() const { return scene_.get(); }

private:
    engine::Retained<engine::Scene> previous_;
    engine::Retained<engine::Scene> scene_;
};

void perNode(benchmark::State& state) {
    state.counters["nodes"] = kNodes;
    state.counters["per_node"] =
        benchmark::Counter(double(state.iterations()) * kNodes,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A whole director frame: input, scheduler, actions, visit, pool.
void BM_Scene2000PulsingSpritesFrame(benchmark::State& state) {
    PulsingScene bench;
    engine::NullRenderer renderer;
    for (auto _ : state) {
        engine::Director::shared().frame(kStep, renderer);
    }
    benchmark::DoNotOptimize(renderer.triangles);
    perNode(state);
}
BENCHMARK(BM_Scene2000PulsingSpritesFrame)->Unit(benchmark::kMicrosecond);

void BM_Scene2000PulsingSpritesActionsOnly(benchmark::State& state) {
    PulsingScene bench;
    for (auto _ : state) engine::Director::shared().actions().update(kStep);
    perNode(state);
}
BENCHMARK(BM_Scene2000PulsingSpritesActionsOnly)->Unit(benchmark::kMicrosecond);

// The visit alone over a frozen scene (node transforms cached, as for sprites that do not move).
void BM_Scene2000SpritesVisitStatic(benchmark::State& state) {
    PulsingScene bench;
    engine::NullRenderer renderer;
    for (auto _ : state) bench.scene()->visit(renderer, engine::Transform2D::identity());
    benchmark::DoNotOptimize(renderer.triangles);
    perNode(state);
}
BENCHMARK(BM_Scene2000SpritesVisitStatic)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// Many bullets leaving one at a time outside the action update (a boss's volley cleared by
// game code, a battle torn down): each removal stops its node's actions. Reported per
// removal for n bullets: flat in n means the removals together are linear.
void BM_RemoveBulletsOneAtATime(benchmark::State& state) {
    const int n = int(state.range(0));
    PulsingScene keep;  // the director is ours for the benchmark, and given back after
    auto* texture =
        engine::Texture::create("bench-bullet", 8, 8, engine::Texture::checkerPixels(8, 8));
    engine::Retained<engine::Texture> hold(texture);
    for (auto _ : state) {
        state.PauseTiming();
        engine::Retained<engine::Node> layer(engine::Node::create());
        std::vector<engine::Node*> bullets;
        for (int i = 0; i < n; ++i) {
            auto* b = engine::Sprite::createWithTexture(texture);
            b->runAction(engine::Sequence::create(
                {engine::MoveBy::create(2.0f, engine::Vec2(300, 0)), engine::Delay::create(0.1f)}));
            layer->addChild(b);
            bullets.push_back(b);
        }
        engine::ReleasePool::current().drain();
        state.ResumeTiming();
        for (engine::Node* b : bullets) b->removeFromParent(true);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RemoveBulletsOneAtATime)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
