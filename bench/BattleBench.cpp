// The heaviest battle frame: a boss's power volley on screen, the largest coin formation,
// lightning and missiles in flight and the streak following a finger, all at once. Measured
// twice: the game logic of one frame (scheduled updates and actions, drawn to the null
// renderer), and the drawing of it through the engine against a raw SDL_RenderGeometry loop
// over the very same triangles and pictures.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "AppDelegate.h"
#include "CountingAllocator.h"
#include "Enemy.h"
#include "GameBLL.h"
#include "GameLayer.h"
#include "GameUILayer.h"
#include "GoldFactory.h"
#include "PlayRole.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/platform/Files.h"
#include "engine/platform/sdl/SdlMedia.h"
#include "engine/platform/sdl/SdlOffscreen.h"
#include "engine/render/FillMeter.h"
#include "engine/render/RenderFilters.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Juice.h"
#include "engine/scene/Scene.h"
#include "engine/testing/RecordingRenderer.h"

namespace {

class HeavyBattle {
public:
    static HeavyBattle& shared() {
        static HeavyBattle b;
        return b;
    }
    bool ready() const { return ready_; }
    std::size_t bullets = 0, fresh = 0, coins = 0, nodes = 0;

    // A battle built up to its heaviest, then `settle` frames run so everything is moving.
    void rebuild(int settle = 2) {
        engine::Director& d = engine::Director::shared();
        engine::NullRenderer null;
        if (!d.runningScene() || !GameBLL::peekInstance()) return;
        GameBLL* bll = GameBLL::peekInstance();
        Enemy* boss = bll->getCurrEnemy();
        PlayRole* hero = bll->getCurrPlayRole();
        GameLayer* world = bll->getGameLayer();
        if (!boss || !hero || !world) return;
        // This battle never ends: the boss is healed of the last lightning and missile, and
        // the hero kept alive in the middle whatever flies at it.
        boss->setCurrHp(boss->getMaxHp());
        hero->setPosition(40, 480);
        hero->setHpCurr(99);
        // The lightning first: it hides every bullet already fired, as in play, so the fresh
        // volley after it is the one drawn.
        hero->attackLightning(boss);
        hero->attacMissile(boss);
        // The rain (the fourth boss's power volley: 32 bullets, the first four at once),
        // whichever boss the battle has drawn, so what is in flight does not hang on the
        // battle's order of bosses.
        // What the last volley left is hidden by now: taken off, so one volley is in flight
        // however long a benchmark runs.
        while (!boss->getBullets().empty()) boss->removeBullet(boss->getBullets().back().get());
        const std::size_t before = boss->getBullets().size();
        boss->lauchPower4(hero);
        fresh = boss->getBullets().size() - before;
        coins = 0;
        for (int f = 0; f < GoldFactory::kFormationCount; ++f) {
            const auto& form = GoldFactory::getFormation(f);
            std::size_t n = 0;
            for (int r = 0; r < form.rows; ++r)
                for (int c = 0; c < form.columns; ++c) n += form.cells[r][c] == '1';
            if (n > coins) {
                coins = n;
                best_ = f;
            }
        }
        GoldFactory::createFormation(best_, bll, world,
                                     engine::Vec2(hero->getPositionX() + 300, 0));
        if (GameUILayer* hud = bll->getGameUI()) hud->setStreakShow(true);
        for (int i = 0; i < settle; ++i) {
            engine::InputDispatcher::shared().queueTouch(engine::TouchPhase::Moved, 0,
                                                         engine::Vec2(200 + 20 * i, 300 + 10 * i));
            d.frame(d.frameInterval(), null);
        }
        bullets = boss->getBullets().size();
    }

    // The boss's bullets drawn in view: shown, and with their centre on the screen.
    static std::size_t bulletsInView(const Enemy* boss) {
        if (!boss) return 0;
        const engine::Size& screen = engine::Director::shared().designSize();
        std::size_t n = 0;
        for (const auto& bullet : boss->getBullets()) {
            if (!bullet || !bullet->isVisible()) continue;
            const engine::Vec2 p = bullet->convertToWorldSpace(engine::Vec2(0, 0));
            n += p.x >= 0 && p.x <= screen.width && p.y >= 0 && p.y <= screen.height;
        }
        return n;
    }

    void logicFrame() {
        engine::Director& d = engine::Director::shared();
        ++moves;
        engine::InputDispatcher::shared().queueTouch(
            engine::TouchPhase::Moved, 0,
            engine::Vec2(200 + (moves % 40) * 5, 300 + (moves % 30) * 7));
        d.frame(d.frameInterval(), null_);
    }

    std::unique_ptr<engine::sdl::SdlOffscreen> target;
    engine::NullRenderer null_;
    int moves = 0;  // the finger's path, one step a frame

private:
    HeavyBattle() {
        if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::setLogQuiet(true);
        char pattern[] = "/tmp/demonsky-bench-XXXXXX";
        if (!mkdtemp(pattern)) return;
        engine::Files::shared().setWritablePath(pattern);
        if (!engine::Files::shared().isDirectory("res")) {
            std::filesystem::current_path(DEMONSKY_SOURCE_DIR);
        }
        engine::sdl::installMedia(false);
        engine::Random::shared().seed(7);
        app_.setStartBattle(1);
        if (!app_.didFinishLaunching()) return;
        engine::Director& d = engine::Director::shared();
        d.frame(d.frameInterval(), null_);
        // The first touch starts the battle; it is held down so the streak can follow it.
        engine::InputDispatcher::shared().queueTouch(engine::TouchPhase::Began, 0,
                                                     engine::Vec2(200, 300));
        for (int i = 0; i < 30; ++i) d.frame(d.frameInterval(), null_);
        target = engine::sdl::SdlOffscreen::create(640, 960, d.designSize());
        rebuild();
        ready_ = target && GameBLL::peekInstance() && GameBLL::peekInstance()->getCurrEnemy();
    }
    AppDelegate app_;
    bool ready_ = false;
    int best_ = 0;
};

// The shared battle, or null with the benchmark marked skipped when it could not be built.
HeavyBattle* heavyBattleFor(benchmark::State& state) {
    HeavyBattle& b = HeavyBattle::shared();
    if (b.ready()) return &b;
    state.SkipWithError("no battle");
    return nullptr;
}

void BM_HeaviestBattleFrameLogic(benchmark::State& state) {
    HeavyBattle* battle = heavyBattleFor(state);
    if (!battle) return;
    HeavyBattle& b = *battle;
    int n = 0;
    for (auto _ : state) {
        if (++n % 30 == 0) {
            state.PauseTiming();
            b.rebuild();
            state.ResumeTiming();
        }
        b.logicFrame();
    }
    state.counters["bullets"] = double(b.bullets);
    state.counters["coins"] = double(b.coins);
}
BENCHMARK(BM_HeaviestBattleFrameLogic)->Unit(benchmark::kMicrosecond);

void syncOnePixel(SDL_Renderer* r) {
    SDL_Rect one{0, 0, 1, 1};
    std::uint32_t px = 0;
    SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGBA32, &px, 4);
}

void BM_HeaviestBattleFrameDrawEngine(benchmark::State& state) {
    HeavyBattle* battle = heavyBattleFor(state);
    if (!battle) return;
    HeavyBattle& b = *battle;
    b.rebuild(20);
    engine::Scene* scene = engine::Director::shared().runningScene();
    engine::sdl::SdlRenderer& r = b.target->renderer();
    for (auto _ : state) {
        b.target->beginFrame();
        scene->visit(r, engine::Transform2D::identity());
        b.target->endFrame();
        syncOnePixel(r.sdlRenderer());
    }
    engine::NullRenderer count;
    scene->visit(count, engine::Transform2D::identity());
    state.counters["triangles"] = double(count.triangles);
    state.counters["calls"] = double(r.geometryCalls());
}
BENCHMARK(BM_HeaviestBattleFrameDrawEngine)->Unit(benchmark::kMicrosecond);

// The same frame drawn through the camera shake (every vertex and clip moved on the way), to
// price the shake against the plain draw above.
void BM_HeaviestBattleFrameDrawShaken(benchmark::State& state) {
    HeavyBattle* battle = heavyBattleFor(state);
    if (!battle) return;
    HeavyBattle& b = *battle;
    b.rebuild(20);
    engine::Scene* scene = engine::Director::shared().runningScene();
    engine::sdl::SdlRenderer& r = b.target->renderer();
    engine::Juice::shared().shake(8, 1000);
    engine::TransformRenderer camera(
        r, engine::Juice::shared().cameraTransform(engine::Director::shared().designSize()));
    for (auto _ : state) {
        b.target->beginFrame();
        scene->visit(camera, engine::Transform2D::identity());
        b.target->endFrame();
        syncOnePixel(r.sdlRenderer());
    }
    engine::Juice::shared().reset();
}
BENCHMARK(BM_HeaviestBattleFrameDrawShaken)->Unit(benchmark::kMicrosecond);

// The same triangles by hand: what a game without a scene graph would send, batched by
// picture and blend mode the obvious way.
void BM_HeaviestBattleFrameDrawRawSdl(benchmark::State& state) {
    HeavyBattle* battle = heavyBattleFor(state);
    if (!battle) return;
    HeavyBattle& b = *battle;
    b.rebuild(20);
    // Every triangle list one frame draws, kept to be drawn again by hand.
    enginetest::RecordingRenderer capture;
    engine::Director::shared().runningScene()->visit(capture, engine::Transform2D::identity());
    SDL_Renderer* r = b.target->renderer().sdlRenderer();
    std::unordered_map<const engine::Texture*, SDL_Texture*> textures;
    for (const auto& c : capture.calls) {
        if (!c.texture || textures.count(c.texture)) continue;
        SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                           c.texture->getWidth(), c.texture->getHeight());
        SDL_UpdateTexture(t, nullptr, c.texture->getPixels().data(), c.texture->getWidth() * 4);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        textures[c.texture] = t;
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    const float sx = float(w) / 640.0f, sy = float(h) / 960.0f;
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_Texture* batch = nullptr;
        engine::BlendMode blend = engine::BlendMode::Normal;
        auto flush = [&] {
            if (idx.empty()) return;
            if (batch)
                SDL_SetTextureBlendMode(batch, blend == engine::BlendMode::Additive
                                                   ? SDL_BLENDMODE_ADD
                                                   : SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(r, batch, v.data(), int(v.size()), idx.data(), int(idx.size()));
            v.clear();
            idx.clear();
        };
        for (const auto& c : capture.calls) {
            SDL_Texture* t = c.texture ? textures[c.texture] : nullptr;
            if (t != batch || c.blend != blend) {
                flush();
                batch = t;
                blend = c.blend;
            }
            const int base = int(v.size());
            for (const engine::Vertex& p : c.vertices) {
                v.push_back(SDL_Vertex{SDL_FPoint{p.x * sx, (960.0f - p.y) * sy},
                                       SDL_Color{p.color.r, p.color.g, p.color.b, p.color.a},
                                       SDL_FPoint{p.u, p.v}});
            }
            for (std::uint16_t i : c.indices) idx.push_back(base + i);
        }
        flush();
        syncOnePixel(r);
    }
    for (auto& t : textures) SDL_DestroyTexture(t.second);
    state.counters["calls"] = double(capture.calls.size());
}
BENCHMARK(BM_HeaviestBattleFrameDrawRawSdl)->Unit(benchmark::kMicrosecond);

// What a battle frame fills on the phone's drawing buffer (887 x 1920, a 390 x 844 page at 3
// device pixels a point), opaque and blended, in screens: the browser's software WebGL is
// fill-bound there. DEMONSKY_FILL_LAYERS=1 prints the frame's layers.
void BM_BattleFrameFill(benchmark::State& state) {
    HeavyBattle* battle = heavyBattleFor(state);
    if (!battle) return;
    HeavyBattle& b = *battle;
    b.rebuild(20);
    engine::Scene* scene = engine::Director::shared().runningScene();
    engine::FillMeter meter(engine::Director::shared().designSize(), 887, 1920);
    for (auto _ : state) {
        meter.reset();
        scene->visit(meter, engine::Transform2D::identity());
    }
    const double screen = meter.screenPixels();
    state.counters["opaque_screens"] = meter.opaquePixels() / screen;
    state.counters["blended_screens"] = meter.blendedPixels() / screen;
    if (std::getenv("DEMONSKY_FILL_LAYERS")) {
        for (const auto& l : meter.layers())
            std::fprintf(stderr, "%8.3f %8.3f %4zu %5zu  %s\n", l.opaquePixels / screen,
                         l.blendedPixels / screen, l.calls, l.triangles, l.name.c_str());
    }
}
BENCHMARK(BM_BattleFrameFill)->Unit(benchmark::kMicrosecond);

}  // namespace

// Heap allocations of whole battle frames (logic and drawing into the SDL renderer) with a
// power volley, the coins, lightning, missiles and the streak in flight: none is the aim, so
// a steady frame never waits on the allocator or leaves the heap fragmented. A frame that
// makes objects allocates for them: the boss firing (a node for each new bullet, its
// actions), the hero struck (a spark, the hurt flash), a missile striking (its blast). Those
// are counted apart (fired and struck also on their own); the steady frames are the rest.
// Argument 0: the finger held still; 1: the finger moving every frame (what the input
// dispatcher allocates for a touch event is counted then too).
void BM_SteadyBattleFrameAllocations(benchmark::State& state) {
    HeavyBattle* battle = heavyBattleFor(state);
    if (!battle) return;
    HeavyBattle& b = *battle;
    const bool moving = state.range(0) != 0;
    // The rain's first bullets come on screen from the right edge in their fifth frame.
    constexpr int kSettle = 6;
    b.rebuild(20);
    engine::Director& d = engine::Director::shared();
    engine::sdl::SdlRenderer& r = b.target->renderer();
    auto frame = [&] {
        b.target->beginFrame();
        if (moving) {
            ++b.moves;
            engine::InputDispatcher::shared().queueTouch(
                engine::TouchPhase::Moved, 0,
                engine::Vec2(200 + (b.moves % 40) * 5, 300 + (b.moves % 30) * 7));
        }
        d.frame(d.frameInterval(), r);
        b.target->endFrame();
    };
    for (int i = 0; i < 10; ++i) frame();  // buffers grown to this battle's size
    struct Frame {
        std::size_t allocations = 0;
        bool event = false;  // it made objects: the boss fired, the hero was struck, ...
    };
    std::vector<Frame> frames;
    frames.reserve(std::size_t(state.max_iterations));
    std::size_t bytes = 0, fewestInView = SIZE_MAX, fewestFresh = SIZE_MAX;
    int n = 0, firing = 0, struck = 0;
    std::vector<engine::Retained<BulletBase>> held;
    held.reserve(4096);
    for (auto _ : state) {
        // A fresh volley every 30 frames (outside the count), as in the logic benchmark.
        if (++n % 30 == 0) {
            b.rebuild(kSettle);
            fewestFresh = std::min(fewestFresh, b.fresh);
        }
        GameBLL* bll = GameBLL::peekInstance();
        Enemy* boss = bll ? bll->getCurrEnemy() : nullptr;
        PlayRole* hero = bll ? bll->getCurrPlayRole() : nullptr;
        if (!boss || !hero) {
            state.SkipWithError("the boss or the hero left the battle");
            return;
        }
        // Held through the frame, so no bullet it removes is freed and its address given to
        // a new one: the boss's list grows at its end, so the frame fired if its last bullet
        // was not there before.
        held.assign(boss->getBullets().begin(), boss->getBullets().end());
        const int lives = hero->getHpCurr();
        const std::uint64_t made = engine::Object::madeCount();
        benchalloc::start();
        frame();
        const benchalloc::Counts c = benchalloc::stop();
        const bool making = engine::Object::madeCount() != made;
        const auto& after = boss->getBullets();
        const bool fired =
            !after.empty() && std::none_of(held.begin(), held.end(), [&](const auto& x) {
                return x.get() == after.back().get();
            });
        const bool hit = hero->getHpCurr() < lives;
        held.clear();
        firing += fired;
        struck += hit;
        frames.push_back(Frame{c.allocations, fired || hit || making});
        bytes += c.bytes;
        fewestInView = std::min(fewestInView, HeavyBattle::bulletsInView(boss));
    }
    if (fewestInView == 0) {
        // The figures would be those of a lighter frame than the one named.
        state.SkipWithError("a measured frame had no bullet in view");
        return;
    }
    auto median = [](std::vector<std::size_t> v) {
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        return double(v[v.size() / 2]);
    };
    std::vector<std::size_t> all, steady, events;
    for (const Frame& f : frames) {
        all.push_back(f.allocations);
        (f.event ? events : steady).push_back(f.allocations);
    }
    auto allocating = [](const std::vector<std::size_t>& v) {
        return double(std::count_if(v.begin(), v.end(), [](std::size_t k) { return k != 0; }));
    };
    engine::NullRenderer count;
    engine::Director::shared().runningScene()->visit(count, engine::Transform2D::identity());
    state.counters["allocs_median"] = median(all);
    state.counters["allocs_max"] = double(*std::max_element(all.begin(), all.end()));
    state.counters["frames_allocating"] = allocating(all);
    state.counters["steady_frames"] = double(steady.size());
    state.counters["steady_allocs_median"] = median(steady);
    state.counters["steady_allocs_max"] =
        steady.empty() ? 0.0 : double(*std::max_element(steady.begin(), steady.end()));
    state.counters["steady_frames_allocating"] = allocating(steady);
    state.counters["firing_frames"] = double(firing);
    state.counters["struck_frames"] = double(struck);
    state.counters["event_frames_allocating"] = allocating(events);
    state.counters["bytes_per_frame"] = double(bytes) / double(frames.size());
    state.counters["fewest_bullets_in_view"] = double(fewestInView);
    state.counters["fewest_fresh_bullets"] = double(fewestFresh == SIZE_MAX ? 0 : fewestFresh);
    state.counters["triangles"] = double(count.triangles);
}
BENCHMARK(BM_SteadyBattleFrameAllocations)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(120);
