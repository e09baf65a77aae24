/*
 * Loads an emitter description and simulates and draws its particles. create reads and parses the
 * file, createWithConfig bounds the pool and runs init, and once onEnter has scheduled it, update
 * first ages the living particles and then adds new ones through emitOne. Particles stay in the
 * node's own space and meet the world transform only in draw, so moving the node carries along
 * those already born. The pool has no lasting order, because the last particle fills the slot of a
 * dead one.
 */
#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <pugixml.hpp>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Files.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// Index buffers are 16-bit: four vertices per particle.
constexpr int kMaxParticlesCap = 16000;
constexpr float kPi = 3.14159265358979f;

// isNumber is set only once a number has been pushed, which lets num read numbers[0] without a
// size check. Arrays leave it false.
struct PlistValue {
    std::vector<float> numbers;  // one for <real>/<integer>, several for <array>
    std::string text;
    bool isNumber = false;
};

// Only the leading number counts: "12px" reads as 12, while "" and "abc" fail and leave out
// untouched.
bool readNumber(const char* s, float& out) {
    char* end = nullptr;
    double v = std::strtod(s, &end);
    // A double past float's range would turn into infinity on the way in.
    if (end == s || !std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<float>::max()))
        return false;
    out = static_cast<float>(v);
    return true;
}

// Keeps the trailing slash so a file name can be appended directly: "fx/fire.plist" gives "fx/",
// and a bare "fire.plist" gives an empty string.
std::string directoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// -1 to 1, the spread every variance is scaled by.
float spread() {
    return Random::shared().uniform() * 2.0f - 1.0f;
}

float clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

}  // namespace

bool parseEmitterPlist(const std::string& xml, const std::string& plistPath, EmitterConfig& out) {
    out = EmitterConfig();
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        log("ParticleSystem: cannot read '%s': %s at byte %ld", plistPath.c_str(),
            parsed.description(), static_cast<long>(parsed.offset));
        return false;
    }
    pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) {
        log("ParticleSystem: '%s' holds no <plist><dict>", plistPath.c_str());
        return false;
    }

    // Everything is collected before any lookup, so the order of keys in the file does not matter
    // and a repeated key keeps its last readable value.
    std::map<std::string, PlistValue> values;
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        // A key pairs with whatever node follows it. If its value is left out, the next key is
        // stored as its text, and a numeric lookup then falls back to the default.
        pugi::xml_node v = key.next_sibling();
        if (!v) break;
        PlistValue pv;
        const std::string kind = v.name();
        if (kind == "real" || kind == "integer") {
            float f = 0;
            if (!readNumber(v.child_value(), f)) {
                log("ParticleSystem: '%s': key '%s' is not a number", plistPath.c_str(),
                    key.child_value());
                continue;
            }
            pv.numbers.push_back(f);
            pv.isNumber = true;
        } else if (kind == "array") {
            // Entries that are not numbers are dropped and later ones move up, so a colour with
            // one bad entry has three numbers left and colour uses its default.
            for (pugi::xml_node e = v.first_child(); e; e = e.next_sibling()) {
                float f = 0;
                if (readNumber(e.child_value(), f)) pv.numbers.push_back(f);
            }
        } else if (kind == "true" || kind == "false") {
            pv.numbers.push_back(kind == "true" ? 1.0f : 0.0f);
            pv.isNumber = true;
        } else {
            pv.text = v.child_value();
        }
        values[key.child_value()] = pv;
    }

    // A missing key, a text and an array all give the default.
    auto num = [&](const char* k, float def) {
        auto it = values.find(k);
        return it != values.end() && it->second.isNumber ? it->second.numbers[0] : def;
    };
    auto colour = [&](const char* k, RgbaF def) {
        auto it = values.find(k);
        if (it == values.end() || it->second.numbers.size() < 4) return def;
        const auto& n = it->second.numbers;
        return RgbaF{n[0], n[1], n[2], n[3]};
    };
    auto text = [&](const char* k) {
        auto it = values.find(k);
        return it == values.end() ? std::string() : it->second.text;
    };

    EmitterConfig c;
    // Clamped before the cast: a float past int's range does not convert.
    c.maxParticles = static_cast<int>(
        std::clamp(num("maxParticles", 100), 0.0f, static_cast<float>(kMaxParticlesCap)));
    c.duration = num("duration", -1);
    c.source = Vec2(num("sourceX", 0), num("sourceY", 0));
    c.sourceVariance = Vec2(num("sourceVarianceX", 0), num("sourceVarianceY", 0));
    c.life = num("life", 1);
    c.lifeVariance = num("lifeVariance", 0);
    // Without a rate the pool fills once per lifetime: 50 particles living 2 seconds give 25 per
    // second. This needs maxParticles and life to be set already, and a life of 0 must not reach
    // the division.
    c.emissionRate = num("emissionRate", c.life > 0 ? c.maxParticles / c.life : 0);
    c.speed = num("speed", 100);
    c.speedVariance = num("speedVariance", 0);
    c.angle = num("angle", 90);
    c.angleVariance = num("angleVariance", 0);
    c.gravity = Vec2(num("gravityX", 0), num("gravityY", 0));
    c.startSize = num("startSize", 16);
    c.startSizeVariance = num("startSizeVariance", 0);
    c.endSize = num("endSize", -1);
    c.endSizeVariance = num("endSizeVariance", 0);
    c.startSpin = num("startSpin", 0);
    c.startSpinVariance = num("startSpinVariance", 0);
    c.endSpin = num("endSpin", 0);
    c.endSpinVariance = num("endSpinVariance", 0);
    c.startColor = colour("startColor", c.startColor);
    c.startColorVariance = colour("startColorVariance", c.startColorVariance);
    c.endColor = colour("endColor", c.endColor);
    c.endColorVariance = colour("endColorVariance", c.endColorVariance);
    const std::string blend = text("blend");
    if (blend == "additive") {
        c.blend = BlendMode::Additive;
    } else if (!blend.empty() && blend != "normal") {
        log("ParticleSystem: '%s': unknown blend '%s', using normal", plistPath.c_str(),
            blend.c_str());
    }
    const std::string texture = text("texture");
    // The texture name is relative to the emitter file: "spark.png" named in "fx/fire.plist"
    // becomes "fx/spark.png".
    if (!texture.empty()) c.texturePath = directoryOf(plistPath) + texture;
    out = c;
    return true;
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    EmitterConfig config;
    Files::ReadStatus status;
    const std::string xml = Files::shared().readText(plistFile, Files::kMaxTextAssetBytes, &status);
    if (xml.empty()) {
        // Files has logged every other failure.
        if (status == Files::ReadStatus::Ok || status == Files::ReadStatus::Missing)
            log("ParticleSystem: missing or empty file '%s'", plistFile.c_str());
    } else {
        // The result can be ignored: a failed parse has logged its line and reset config, which
        // then builds an emitter without particles.
        parseEmitterPlist(xml, plistFile, config);
    }
    return createWithConfig(config);
}

ParticleSystem* ParticleSystem::createWithConfig(const EmitterConfig& config) {
    auto* p = new ParticleSystem();
    p->config_ = config;
    // Configs built in code never pass through the parser, so the bound is applied here too, and
    // before init, which sizes the pool from it.
    p->config_.maxParticles = std::clamp(p->config_.maxParticles, 0, kMaxParticlesCap);
    if (!p->init()) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

bool ParticleSystem::init() {
    if (!Node::init()) return false;
    if (!config_.texturePath.empty())
        texture_.reset(TextureCache::shared().get(config_.texturePath));
    particles_.reserve(static_cast<std::size_t>(config_.maxParticles));
    // An empty pool starts out inactive, so with auto-remove on, such a node leaves its parent at
    // the first update.
    active_ = config_.maxParticles > 0;
    return true;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

// Living particles are unaffected, since update ages them whether or not the system is active. The
// pending fraction of a birth is dropped.
void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = config_.duration;
    emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
    particles_.clear();
    active_ = config_.maxParticles > 0;
    elapsed_ = 0;
    emitCounter_ = 0;
}

// May return without adding a particle; update counts the attempt all the same.
void ParticleSystem::emitOne() {
    const EmitterConfig& c = config_;
    Particle p;
    // The draw order below is part of the replay contract: keep it stable.
    p.timeToLive = c.life + c.lifeVariance * spread();
    // Also keeps the divisions by timeToLive below away from zero. A particle rejected here has
    // used one random draw, not a full set.
    if (p.timeToLive <= 0) return;
    p.position = Vec2(c.source.x + c.sourceVariance.x * spread(),
                      c.source.y + c.sourceVariance.y * spread());
    // The default angle of 90 degrees with speed 100 gives a velocity of about (0, 100), straight
    // up.
    const float angle = (c.angle + c.angleVariance * spread()) * kPi / 180.0f;
    const float speed = c.speed + c.speedVariance * spread();
    p.velocity = Vec2(std::cos(angle) * speed, std::sin(angle) * speed);

    const float startSize = std::max(0.0f, c.startSize + c.startSizeVariance * spread());
    p.size = startSize;
    // A negative end size means no change, and then its random draw is not made either, so setting
    // endSize shifts the sequence for everything drawn later.
    if (c.endSize >= 0) {
        const float endSize = std::max(0.0f, c.endSize + c.endSizeVariance * spread());
        // Deltas are per second: from size 16 to 0 over a life of 2 seconds is -8.
        p.deltaSize = (endSize - startSize) / p.timeToLive;
    }

    const float startSpin = c.startSpin + c.startSpinVariance * spread();
    const float endSpin = c.endSpin + c.endSpinVariance * spread();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / p.timeToLive;

    // Braces evaluate their elements left to right, which fixes the draw order as r, g, b, a. Both
    // ends are clamped before the slope is taken, so the fade runs between displayable colours.
    RgbaF start{clamp01(c.startColor.r + c.startColorVariance.r * spread()),
                clamp01(c.startColor.g + c.startColorVariance.g * spread()),
                clamp01(c.startColor.b + c.startColorVariance.b * spread()),
                clamp01(c.startColor.a + c.startColorVariance.a * spread())};
    RgbaF end{clamp01(c.endColor.r + c.endColorVariance.r * spread()),
              clamp01(c.endColor.g + c.endColorVariance.g * spread()),
              clamp01(c.endColor.b + c.endColorVariance.b * spread()),
              clamp01(c.endColor.a + c.endColorVariance.a * spread())};
    p.color = start;
    p.deltaColor = RgbaF{(end.r - start.r) / p.timeToLive, (end.g - start.g) / p.timeToLive,
                         (end.b - start.b) / p.timeToLive, (end.a - start.a) / p.timeToLive};
    // Sums of values near float's end can be born infinite: such a particle is not born.
    if (!std::isfinite(p.position.x) || !std::isfinite(p.position.y) ||
        !std::isfinite(p.velocity.x) || !std::isfinite(p.velocity.y) ||
        !std::isfinite(p.size + p.deltaSize + p.rotation + p.deltaRotation))
        return;
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (dt <= 0) return;
    // Age the living first so a particle born this step starts at its birth values.
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last particle takes the dead one's slot, which avoids shifting the rest. The
            // index stays put because the particle moved in has not been aged yet.
            particles_[i] = particles_.back();
            particles_.pop_back();
            continue;
        }
        // Velocity changes first and the new value moves the particle: from rest, gravity -100 and
        // a step of 0.1 give velocity -10 and a move of -1.
        p.velocity += config_.gravity * dt;
        p.position += p.velocity * dt;
        // Extreme but finite settings (speeds and gravities near float's end) overflow in
        // time; such a particle is gone rather than a NaN on the screen.
        if (!std::isfinite(p.position.x) || !std::isfinite(p.position.y) ||
            !std::isfinite(p.velocity.x) || !std::isfinite(p.velocity.y) ||
            !std::isfinite(p.size + p.rotation)) {
            particles_[i] = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        p.color.r = clamp01(p.color.r + p.deltaColor.r * dt);
        p.color.g = clamp01(p.color.g + p.deltaColor.g * dt);
        p.color.b = clamp01(p.color.b + p.deltaColor.b * dt);
        p.color.a = clamp01(p.color.a + p.deltaColor.a * dt);
        ++i;
    }

    if (active_) {
        if (config_.emissionRate > 0) {
            // Fractions carry over between steps: 50 per second over 0.025 seconds adds 1.25, so
            // one particle is tried and 0.25 waits.
            emitCounter_ += config_.emissionRate * dt;
            const auto cap = static_cast<std::size_t>(config_.maxParticles);
            // A birth may come to nothing (a drawn life <= 0), so the attempts are bounded by
            // the room in the pool; otherwise an emitter whose every life is 0 spins for ever.
            std::size_t room = particles_.size() < cap ? cap - particles_.size() : 0;
            while (emitCounter_ >= 1.0f && room > 0) {
                emitOne();
                emitCounter_ -= 1.0f;
                --room;
            }
            // A full pool does not bank emissions for later bursts.
            if (room == 0) emitCounter_ = std::min(emitCounter_, 1.0f);
        }
        // The clock advances after emission, so the step that reaches the duration still emits,
        // and a duration of 0 emits during one step.
        elapsed_ += dt;
        if (config_.duration >= 0 && elapsed_ >= config_.duration) active_ = false;
    }

    if (!active_ && particles_.empty() && autoRemove_ && getParent()) {
        // The parent may hold the last reference, so this one keeps the node alive until removal
        // has returned. Nothing may touch members after this block.
        Retained<Node> keep(this);
        removeFromParent(true);
    }
}

void ParticleSystem::draw(Renderer& renderer, const Transform2D& toWorld) {
    if (particles_.empty()) return;
    const float nodeAlpha = getDisplayedOpacity() / 255.0f;
    const Rgb tint = getDisplayedColor();
    // Clearing keeps the capacity, so later frames reuse the same memory.
    vertices_.clear();
    indices_.clear();
    vertices_.reserve(particles_.size() * 4);
    indices_.reserve(particles_.size() * 6);
    for (const Particle& p : particles_) {
        const float h = p.size * 0.5f;
        // Clockwise spin in a y-up space.
        const float rad = -p.rotation * kPi / 180.0f;
        const float cs = std::cos(rad), sn = std::sin(rad);
        const Vec2 corners[4] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
        const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        auto channel = [](float c, std::uint8_t t) {
            // Clamping keeps the product within 0 to 255 before the narrowing cast: 0.5 against a
            // tint of 255 is 127.5 and rounds to 128.
            return static_cast<std::uint8_t>(std::lround(clamp01(c) * t));
        };
        const Rgba colour(channel(p.color.r, tint.r), channel(p.color.g, tint.g),
                          channel(p.color.b, tint.b), channel(p.color.a * nodeAlpha, 255));
        // Must be read before this particle's vertices are pushed. With a full pool of 16000 the
        // last base is 63996 and its highest index 63999, which still fits 16 bits.
        const auto base = static_cast<std::uint16_t>(vertices_.size());
        // All four corners are computed before anything is pushed, so a skipped particle leaves
        // neither vertices nor indices behind.
        Vec2 world[4];
        bool finite = true;
        for (int k = 0; k < 4; ++k) {
            // Turns the corner about the particle's centre, then adds its position; the node's
            // transform comes last.
            const Vec2 local(p.position.x + corners[k].x * cs - corners[k].y * sn,
                             p.position.y + corners[k].x * sn + corners[k].y * cs);
            world[k] = toWorld.apply(local);
            finite = finite && std::isfinite(world[k].x) && std::isfinite(world[k].y);
        }
        // A particle near float's end can overflow once its size is added: not drawn.
        if (!finite) continue;
        for (int k = 0; k < 4; ++k)
            vertices_.push_back(Vertex{world[k].x, world[k].y, uv[k][0], uv[k][1], colour});
        // Corners BL, BR, TR, TL split along BR-TL: the split SDL's software renderer copies
        // correctly when it turns a quad into a blit.
        const std::uint16_t quad[6] = {base,
                                       static_cast<std::uint16_t>(base + 1),
                                       static_cast<std::uint16_t>(base + 3),
                                       static_cast<std::uint16_t>(base + 1),
                                       static_cast<std::uint16_t>(base + 2),
                                       static_cast<std::uint16_t>(base + 3)};
        indices_.insert(indices_.end(), quad, quad + 6);
    }
    // The whole pool goes out in one call, as its particles share a texture and blend mode. The
    // texture is null when the config names none.
    renderer.drawTriangles(texture_.get(), vertices_.data(), vertices_.size(), indices_.data(),
                           indices_.size(), config_.blend);
}

}  // namespace engine
