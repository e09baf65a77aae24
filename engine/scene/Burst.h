#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture;

// What a burst throws out, all at once, from the node's origin.
struct BurstConfig {
    int count = 12;
    float speedMin = 120, speedMax = 320;     // points per second
    float life = 0.5f, lifeVariance = 0.15f;  // seconds
    float angle = 90, spread = 360;           // degrees counter-clockwise from +x; full fan
    Vec2 gravity{0, -300};                    // points per second squared
    float startSize = 24, endSize = 6;        // points
    float spin = 0;                           // degrees per second, alternating sign
    Rgba color{255, 255, 255, 255};
    BlendMode blend = BlendMode::Additive;
    std::uint32_t seed = 1;  // same seed, same burst
};

// A one-shot spray of particles for impact feedback (sparks, sparkles, debris). Unlike
// ParticleSystem it draws no number from the shared random generator: its own small
// generator, seeded from the config, spreads the particles, so adding a burst never
// changes what the game draws next. It removes itself when its last particle is gone.
class Burst : public Node {
public:
    // A missing picture draws the engine's placeholder; never null.
    static Burst* create(const std::string& picture, const BurstConfig& config);

    std::size_t getLiveCount() const;
    const BurstConfig& getConfig() const { return config_; }

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const Transform2D& toWorld) override;

protected:
    Burst() = default;

private:
    struct Particle {
        Vec2 position, velocity;
        float life = 0, age = 0, rotation = 0, spin = 0;
    };
    BurstConfig config_;
    Retained<Texture> texture_;
    std::vector<Particle> particles_;
    std::vector<Vertex> vertices_;
    std::vector<std::uint16_t> indices_;
};

}  // namespace engine
