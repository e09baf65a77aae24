// 2,000 rotated, half-transparent sprites drawn off-screen at the design size, once through
// the engine (director frame: scene-graph visit, sprite quads, the SDL renderer's batching)
// and once as a hand-written SDL_RenderGeometry loop over the same quads. Both read back one
// pixel per frame so the GPU work is inside the timing.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/ReleasePool.h"
#include "engine/platform/sdl/SdlOffscreen.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr int kSprites = 2000;
constexpr int kSide = 32;

struct Placement {
    float x, y, rotation, scale;
};

// The seed is fixed, so every run gets the same layout. Each position is a sprite's centre, and
// the list's order is the drawing order.
std::vector<Placement> placements() {
    std::vector<Placement> out;
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        // Unsigned arithmetic wraps modulo 2^32. The top 24 bits over 2^24 give a value from 0 up
        // to but not including 1, which a float holds exactly. The first step from 12345 gives
        // 87628868, whose top bits are 342300, so next() returns about 0.0204 and the first x is
        // about 13.
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1 << 24);
    };
    // Braces evaluate left to right, so x, y, rotation and scale take their draws in that order.
    // Scale runs from 1 to just under 2.
    for (int i = 0; i < kSprites; ++i)
        out.push_back({next() * 640, next() * 960, next() * 360, 1 + next()});
    return out;
}

std::vector<std::uint8_t> spritePixels() {
    std::vector<std::uint8_t> px(kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            std::uint8_t* p = &px[(y * kSide + x) * 4];
            // The last column gives 31 * 8 = 248; with kSide above 32 the ramp would wrap past a
            // byte.
            p[0] = std::uint8_t(x * 8);
            p[1] = std::uint8_t(y * 8);
            p[2] = 200;
            p[3] = 255;
        }
    }
    return px;
}

// The pixel's value is thrown away: asking for it makes SDL submit its queued commands and wait
// for them. The pitch of 4 is one RGBA32 pixel.
void syncOnePixel(SDL_Renderer* r) {
    SDL_Rect one{0, 0, 1, 1};
    std::uint32_t px = 0;
    SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGBA32, &px, 4);
}

// Off-screen target and both scenes, made once for the whole run.
struct Bench {
    std::unique_ptr<engine::sdl::SdlOffscreen> target;
    engine::Retained<engine::Scene> scene;
    SDL_Texture* rawTexture = nullptr;
    // Filled before the constructor's body, which builds the sprites from it; rawFrame() reads the
    // same list.
    std::vector<Placement> where = placements();
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;

    // Built on first use, before the calling benchmark enters its timed loop, so the setup is not
    // measured.
    static Bench& shared() {
        static Bench b;
        return b;
    }

    bool ready() const { return target && scene && rawTexture; }

    Bench() {
        // Must precede the target's creation, as SDL picks its video driver when video starts. A
        // driver already named in the environment is kept.
        if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        target = engine::sdl::SdlOffscreen::create(640, 960);
        if (!target) return;
        auto* texture = engine::Texture::create("bench", kSide, kSide, spritePixels());
        auto* s = engine::Scene::create();
        for (const Placement& p : where) {
            auto* sprite = engine::Sprite::createWithTexture(texture);
            sprite->setPosition(p.x, p.y);
            sprite->setRotation(p.rotation);
            sprite->setScale(p.scale);
            sprite->setOpacity(160);
            s->addChild(sprite);
        }
        // The scene is retained and made the running one before the pool drains, so the drain does
        // not take its last reference.
        scene.reset(s);
        engine::Director::shared().runFirstScene(s);
        engine::ReleasePool::current().drain();

        SDL_Renderer* r = target->renderer().sdlRenderer();
        rawTexture =
            SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kSide, kSide);
        const auto px = spritePixels();
        SDL_UpdateTexture(rawTexture, nullptr, px.data(), kSide * 4);
        SDL_SetTextureScaleMode(rawTexture, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(rawTexture, SDL_BLENDMODE_BLEND);
        // Sized once, to 8000 vertices and 12000 indices, so rawFrame() writes by index and never
        // grows them inside the timing.
        vertices.resize(kSprites * 4);
        indices.resize(kSprites * 6);
    }

    void engineFrame() {
        target->beginFrame();
        engine::Director::shared().frame(0, target->renderer());
        target->endFrame();
        syncOnePixel(target->renderer().sdlRenderer());
    }

    // What a game without a scene graph would do: transform each quad by hand, one call.
    void rawFrame() {
        SDL_Renderer* r = target->renderer().sdlRenderer();
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        // The alpha must match the sprites' setOpacity(160), or the two sides no longer draw the
        // same picture.
        const SDL_Color colour{255, 255, 255, 160};
        const float half = kSide * 0.5f;
        for (int i = 0; i < kSprites; ++i) {
            const Placement& p = where[i];
            const float radians = p.rotation * float(M_PI) / 180.0f;
            // Scale is folded into both factors, so one pair of products per axis rotates and
            // scales a corner.
            const float c = std::cos(radians) * p.scale, s = std::sin(radians) * p.scale;
            // Top left, top right, bottom left, bottom right with y up; the uv rows below follow
            // the same order, v being 0 at the picture's top.
            const float corners[4][2] = {
                {-half, half}, {half, half}, {-half, -half}, {half, -half}};
            const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
            for (int k = 0; k < 4; ++k) {
                // Clockwise rotation in y-up design space, then the flip to y-down pixels.
                const float x = p.x + corners[k][0] * c + corners[k][1] * s;
                // At 90 degrees and scale 1, c is 0 and s is 1, so the top left corner (-16, 16)
                // lands at (16, 16) from the centre, the top right.
                const float y = p.y - corners[k][0] * s + corners[k][1] * c;
                vertices[i * 4 + k] = SDL_Vertex{{x, 960 - y}, colour, {uv[k][0], uv[k][1]}};
            }
            const int b = i * 4;
            // Two triangles sharing the edge between corners 1 and 2. The second sprite has b = 4
            // and gets 4, 5, 6 and 5, 7, 6.
            const int quad[6] = {b, b + 1, b + 2, b + 1, b + 3, b + 2};
            for (int k = 0; k < 6; ++k) indices[i * 6 + k] = quad[k];
        }
        // Triangles are drawn in index order, so overlapping half-transparent sprites blend in the
        // list's order.
        SDL_RenderGeometry(r, rawTexture, vertices.data(), int(vertices.size()), indices.data(),
                           int(indices.size()));
        SDL_RenderFlush(r);
        syncOnePixel(r);
    }
};

void BM_Draw2000SpritesEngine(benchmark::State& state) {
    Bench& b = Bench::shared();
    if (!b.ready()) return state.SkipWithError("no off-screen target");
    for (auto _ : state) b.engineFrame();
    state.SetLabel(b.target->rendererName());
}
BENCHMARK(BM_Draw2000SpritesEngine)->Unit(benchmark::kMillisecond);

void BM_Draw2000SpritesRaw(benchmark::State& state) {
    Bench& b = Bench::shared();
    if (!b.ready()) return state.SkipWithError("no off-screen target");
    for (auto _ : state) b.rawFrame();
    state.SetLabel(b.target->rendererName());
}
BENCHMARK(BM_Draw2000SpritesRaw)->Unit(benchmark::kMillisecond);

// Interleaves the two so drift in the machine's load hits both alike; reports the ratio.
void BM_Draw2000SpritesEngineOverRaw(benchmark::State& state) {
    Bench& b = Bench::shared();
    if (!b.ready()) return state.SkipWithError("no off-screen target");
    using Clock = std::chrono::steady_clock;
    double engineSeconds = 0, rawSeconds = 0;
    for (auto _ : state) {
        // The benchmark's own time covers both frames together, so these readings split it; t1
        // ends one side and starts the other.
        auto t0 = Clock::now();
        b.engineFrame();
        auto t1 = Clock::now();
        b.rawFrame();
        auto t2 = Clock::now();
        engineSeconds += std::chrono::duration<double>(t1 - t0).count();
        rawSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["engine_ms"] = engineSeconds / n * 1e3;
    state.counters["raw_ms"] = rawSeconds / n * 1e3;
    // A ratio of the totals, not a mean of per-frame ratios: 3 s over 2 s gives 1.5, the engine
    // taking half as long again.
    state.counters["ratio"] = rawSeconds > 0 ? engineSeconds / rawSeconds : 0;
    state.SetLabel(b.target->rendererName());
}
BENCHMARK(BM_Draw2000SpritesEngineOverRaw)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
