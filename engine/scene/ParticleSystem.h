#pragma once

#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture;

// Everything an emitter file describes (keys and units in docs/formats.md). A default
// config emits nothing: maxParticles is 0 until a file says otherwise.
struct EmitterConfig {
    int maxParticles = 0;
    float emissionRate = 0;  // per second
    float duration = -1;     // seconds, -1 = endless
    Vec2 source, sourceVariance;
    float life = 1, lifeVariance = 0;
    float speed = 100, speedVariance = 0;
    float angle = 90, angleVariance = 0;  // degrees counter-clockwise from +x
    Vec2 gravity;
    float startSize = 16, startSizeVariance = 0;
    float endSize = -1, endSizeVariance = 0;  // -1 = keep the start size
    float startSpin = 0, startSpinVariance = 0, endSpin = 0, endSpinVariance = 0;
    RgbaF startColor{1, 1, 1, 1}, startColorVariance{0, 0, 0, 0};
    RgbaF endColor{1, 1, 1, 0}, endColorVariance{0, 0, 0, 0};
    BlendMode blend = BlendMode::Normal;
    std::string texturePath;  // resolved against the emitter file's directory
};

// Reads an emitter property list. `plistPath` only anchors the texture name and names the
// file in the log line. On malformed input logs one line, leaves `out` emitting nothing and
// returns false.
bool parseEmitterPlist(const std::string& xml, const std::string& plistPath, EmitterConfig& out);

// A node that emits and draws textured quads. Random draws come from Random::shared() in a
// fixed order per particle, so a seeded run repeats exactly.
class ParticleSystem : public Node {
public:
    // A missing or malformed file gives an empty system (never null, never a crash).
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithConfig(const EmitterConfig& config);

    // Stops emitting; live particles finish their lives.
    void stopSystem();
    // Clears every particle and starts emitting from the beginning.
    void resetSystem();
    // Emitting (false once the duration is over or after stopSystem).
    bool isActive() const { return active_; }
    std::size_t getParticleCount() const { return particles_.size(); }
    // Removes the node from its parent once it has stopped and its last particle died.
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }

    const EmitterConfig& getConfig() const { return config_; }
    BlendMode getBlendMode() const { return config_.blend; }
    void setBlendMode(BlendMode mode) { config_.blend = mode; }
    Texture* getTexture() const { return texture_.get(); }

    struct Particle {
        Vec2 position, velocity;
        RgbaF color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
    };
    const std::vector<Particle>& getParticles() const { return particles_; }

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const Transform2D& toWorld) override;

protected:
    ParticleSystem() = default;

private:
    void emitOne();

    EmitterConfig config_;
    Retained<Texture> texture_;
    std::vector<Particle> particles_;
    float emitCounter_ = 0;
    float elapsed_ = 0;
    bool active_ = true;
    bool autoRemove_ = false;
    std::vector<Vertex> vertices_;
    std::vector<std::uint16_t> indices_;
};

}  // namespace engine
