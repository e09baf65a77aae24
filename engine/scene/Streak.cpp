/*
 * Draws a fading ribbon along the path of a moving node. update() ages the recorded points, drops
 * the expired ones and adds the current position, all in the parent's space. draw() then rebuilds
 * the ribbon from those points through buildGeometry() and submits it in one call. Points are kept
 * oldest first, so they expire at the front and are added at the back.
 */
#include "engine/scene/Streak.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

Streak* Streak::create(float fadeSeconds, float minSegment, float strokeWidth, const Rgb& color,
                       const std::string& texturePath) {
    return createWithTexture(
        fadeSeconds, minSegment, strokeWidth, color,
        texturePath.empty() ? nullptr : TextureCache::shared().get(texturePath));
}

Streak* Streak::createWithTexture(float fadeSeconds, float minSegment, float strokeWidth,
                                  const Rgb& color, Texture* texture) {
    auto* s = new Streak();
    if (!s->initWithTexture(fadeSeconds, minSegment, strokeWidth, color, texture)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

bool Streak::initWithTexture(float fadeSeconds, float minSegment, float strokeWidth,
                             const Rgb& color, Texture* texture) {
    if (!Node::init()) return false;
    ENGINE_ASSERT(fadeSeconds > 0, "streak fade time must be positive");
    // The fallback matters where the assertion does not stop the program, because buildGeometry()
    // divides by fade_.
    fade_ = fadeSeconds > 0 ? fadeSeconds : 0.5f;
    minSegment_ = std::max(0.0f, minSegment);
    stroke_ = strokeWidth;
    texture_.reset(texture);
    setColor(color);
    return true;
}

void Streak::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void Streak::reset() {
    points_.clear();
}

void Streak::update(float dt) {
    // All points age by the same step, so the front one is the oldest and the removal can stop at
    // the first that is still young enough.
    for (auto& p : points_) p.age += dt;
    while (!points_.empty() && points_.front().age >= fade_) points_.pop_front();
    const Vec2 here = getPosition();
    // A node at rest adds no points when minSegment_ is above 0, so its trail shrinks away; once
    // the list is empty, the current position starts a new one. With a minimum of 0, every update
    // adds a point.
    if (points_.empty() || (here - points_.back().position).length() >= minSegment_) {
        // The cap also bounds the indices: 2048 points plus the moving head make 4098 vertices,
        // well within 16 bits.
        if (points_.size() >= kMaxPoints) points_.pop_front();
        points_.push_back(Point{here, 0});
    }
}

void Streak::buildGeometry(const Transform2D& parentToWorld, std::vector<Vertex>& vertices,
                           std::vector<std::uint16_t>& indices) const {
    vertices.clear();
    indices.clear();
    // The head follows the node between recorded points so the ribbon never lags.
    std::vector<Point>& pts = scratchPoints_;
    pts.assign(points_.begin(), points_.end());
    const Vec2 here = getPosition();
    if (!pts.empty() && pts.back().position != here) pts.push_back(Point{here, 0});
    if (pts.size() < 2) return;

    const Rgb color = getDisplayedColor();
    const float opacity = float(getDisplayedOpacity());
    const float half = stroke_ * 0.5f;
    const std::size_t n = pts.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Direction at a point: along the neighbouring segments, averaged at joints.
        const Vec2 prev = pts[i == 0 ? 0 : i - 1].position;
        const Vec2 next = pts[i + 1 < n ? i + 1 : n - 1].position;
        Vec2 dir = next - prev;
        float len = dir.length();
        // Neighbours can coincide, as when the node goes out and straight back; a fixed direction
        // then avoids dividing by zero.
        if (len <= 0) {
            dir = Vec2(1, 0);
            len = 1;
        }
        // Perpendicular to the direction and half the stroke long: direction (3, 4) with a stroke
        // of 20 gives (-8, 6), whose length is 10.
        const Vec2 normal(-dir.y / len * half, dir.x / len * half);
        // Alpha falls linearly with age: with a fade of 0.5, an age of 0.125 leaves 0.75, which
        // turns opacity 200 into 150.
        const float life = std::clamp(1.0f - pts[i].age / fade_, 0.0f, 1.0f);
        const Rgba c(color, std::uint8_t(std::lround(opacity * life)));
        const float v = float(i) / float(n - 1);  // tail 0 to head 1 along the texture
        const Vec2 a = parentToWorld.apply(pts[i].position + normal);
        const Vec2 b = parentToWorld.apply(pts[i].position - normal);
        vertices.push_back(Vertex{a.x, a.y, 0, v, c});
        vertices.push_back(Vertex{b.x, b.y, 1, v, c});
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // Point i owns vertices 2i and 2i + 1, so segment 1 joins 2, 3, 4 and 3, 5, 4.
        const auto k = std::uint16_t(2 * i);
        const std::uint16_t tri[6] = {k,
                                      std::uint16_t(k + 1),
                                      std::uint16_t(k + 2),
                                      std::uint16_t(k + 1),
                                      std::uint16_t(k + 3),
                                      std::uint16_t(k + 2)};
        indices.insert(indices.end(), tri, tri + 6);
    }
}

void Streak::draw(Renderer& renderer, const Transform2D& toWorld) {
    if (getDisplayedOpacity() == 0 || points_.empty()) return;
    // Points live in the parent's space: undo this node's own transform.
    const Transform2D parentToWorld = getNodeToParentTransform().inverted().then(toWorld);
    buildGeometry(parentToWorld, vertices_, indices_);
    if (indices_.empty()) return;
    renderer.drawTriangles(texture_.get(), vertices_.data(), vertices_.size(), indices_.data(),
                           indices_.size(), blend_);
}

}  // namespace engine
