/*
 * Fills a fixed set of particles at creation, then moves, ages and draws them as rotated, tinted
 * squares in one draw call. The vector keeps its size after init: a particle is dead once its age
 * reaches its life, and update, draw and getLiveCount all go by that test. Updates are scheduled
 * in onEnter and dropped in onExit, so a burst that has not entered does not age. create must set
 * the config before init, which reads it.
 */
#include "engine/scene/Burst.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// xorshift32: a few numbers per particle, private to the burst.
struct LocalRandom {
    std::uint32_t state;
    // A zero state would stay zero through every shift and xor, so seed 0 is swapped for a fixed
    // non-zero one.
    explicit LocalRandom(std::uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The top 24 bits fit a float exactly, so the result lies in [0, 1) and never rounds up to
        // 1.
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
};

}  // namespace

Burst* Burst::create(const std::string& picture, const BurstConfig& config) {
    auto* b = new Burst();
    b->config_ = config;
    b->texture_.reset(TextureCache::shared().get(picture));
    if (!b->init()) {
        delete b;
        return nullptr;
    }
    b->autorelease();
    return b;
}

bool Burst::init() {
    if (!Node::init()) return false;
    setCascadeOpacityEnabled(true);
    // A negative count would turn into a huge size in the resize below.
    const int count = std::clamp(config_.count, 0, 256);
    LocalRandom rng(config_.seed);
    particles_.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Particle& p = particles_[static_cast<std::size_t>(i)];
        // Evenly round the fan, each nudged within its own slot, so a small burst never
        // clumps to one side.
        const float slot = count > 0 ? (float(i) + rng.next()) / float(count) : 0;
        // With 4 particles, angle 90 and spread 360, particle 0 falls between -90 and 0 degrees,
        // particle 1 between 0 and 90.
        const float deg = config_.angle - config_.spread / 2 + config_.spread * slot;
        const float speed = config_.speedMin + (config_.speedMax - config_.speedMin) * rng.next();
        const float rad = deg * kPi / 180.0f;
        p.velocity = Vec2(std::cos(rad) * speed, std::sin(rad) * speed);
        // The floor keeps life above zero, since draw divides by it. The defaults give 0.35 to
        // 0.65 seconds.
        p.life = std::max(0.05f, config_.life + config_.lifeVariance * (2 * rng.next() - 1));
        p.rotation = 360.0f * rng.next();
        p.spin = (i % 2 ? -1.0f : 1.0f) * config_.spin;
    }
    return true;
}

void Burst::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void Burst::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

std::size_t Burst::getLiveCount() const {
    return static_cast<std::size_t>(std::count_if(
        particles_.begin(), particles_.end(), [](const Particle& p) { return p.age < p.life; }));
}

void Burst::update(float dt) {
    bool any = false;
    for (Particle& p : particles_) {
        if (p.age >= p.life) continue;
        p.age += dt;
        p.velocity = p.velocity + config_.gravity * dt;
        p.position = p.position + p.velocity * dt;
        p.rotation += p.spin * dt;
        any = any || p.age < p.life;
    }
    // A burst with no particles also ends here, on its first update. The extra reference keeps
    // this object alive until the removal has returned.
    if (!any) {
        Retained<Burst> keep(this);
        removeFromParent(true);
    }
}

void Burst::draw(Renderer& renderer, const Transform2D& toWorld) {
    if (!texture_) return;
    vertices_.clear();
    indices_.clear();
    const float alpha = getDisplayedOpacity() / 255.0f;
    for (const Particle& p : particles_) {
        if (p.age >= p.life || vertices_.size() + 4 > 65535) continue;
        const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
        const float half = (config_.startSize + (config_.endSize - config_.startSize) * t) / 2;
        // Full for the first half of its life, then fading out.
        const float fade = t < 0.5f ? 1.0f : 1.0f - (t - 0.5f) * 2.0f;
        // At three quarters of its life fade is 0.5, so a colour alpha of 200 on a fully opaque
        // node becomes 100.
        const auto a = static_cast<std::uint8_t>(std::lround(config_.color.a * fade * alpha));
        const Rgba colour(config_.color.r, config_.color.g, config_.color.b, a);
        const float rad = p.rotation * kPi / 180.0f;
        const float cs = std::cos(rad) * half, sn = std::sin(rad) * half;
        // The square's corners turned by the rotation, from bottom left counter-clockwise; at 0
        // degrees they are (-half, -half), (half, -half), (half, half), (-half, half).
        const Vec2 corner[4] = {Vec2(-cs + sn, -sn - cs), Vec2(cs + sn, sn - cs),
                                Vec2(cs - sn, sn + cs), Vec2(-cs - sn, -sn + cs)};
        const auto base = static_cast<std::uint16_t>(vertices_.size());
        const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (int k = 0; k < 4; ++k) {
            const Vec2 w = toWorld.apply(p.position + corner[k]);
            vertices_.push_back({w.x, w.y, uv[k][0], uv[k][1], colour});
        }
        for (std::uint16_t k : {0, 1, 3, 1, 2, 3})
            indices_.push_back(static_cast<std::uint16_t>(base + k));
    }
    if (!indices_.empty())
        renderer.drawTriangles(texture_.get(), vertices_.data(), vertices_.size(), indices_.data(),
                               indices_.size(), config_.blend);
}

}  // namespace engine
