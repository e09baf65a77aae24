#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

// A motion streak: a ribbon left behind by the node as it moves. Each frame the node's
// position is recorded when it has moved at least the minimum segment length from the last
// point; points older than the fade time are dropped, and the ribbon's alpha falls with age.
// Points are kept in the parent's space, so moving the streak node draws the trail rather
// than dragging it along.
class Streak : public Node {
public:
    struct Point {
        Vec2 position;  // parent space
        float age;      // seconds
    };

    static Streak* create(float fadeSeconds, float minSegment, float strokeWidth, const Rgb& color,
                          const std::string& texturePath);
    static Streak* createWithTexture(float fadeSeconds, float minSegment, float strokeWidth,
                                     const Rgb& color, Texture* texture);

    bool initWithTexture(float fadeSeconds, float minSegment, float strokeWidth, const Rgb& color,
                         Texture* texture);

    // Ages the points and records the current position.
    void update(float dt) override;
    // Forgets the trail (a jump elsewhere should not draw a long ribbon).
    void reset();

    float getFadeTime() const { return fade_; }
    float getMinSegment() const { return minSegment_; }
    void setStrokeWidth(float width) { stroke_ = width; }
    float getStrokeWidth() const { return stroke_; }
    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendMode() const { return blend_; }
    Texture* getTexture() const { return texture_.get(); }
    const std::deque<Point>& getPoints() const { return points_; }

    // The ribbon as a triangle strip: two vertices per point (oldest first), in design
    // space, turned into an indexed triangle list. Empty with fewer than two points.
    void buildGeometry(const Transform2D& parentToWorld, std::vector<Vertex>& vertices,
                       std::vector<std::uint16_t>& indices) const;
    void draw(Renderer& renderer, const Transform2D& toWorld) override;

    void onEnter() override;

protected:
    Streak() = default;

private:
    static constexpr std::size_t kMaxPoints = 2048;

    float fade_ = 0.5f;
    float minSegment_ = 3;
    float stroke_ = 20;
    Retained<Texture> texture_;
    BlendMode blend_ = BlendMode::Normal;
    std::deque<Point> points_;
    // Reused from draw to draw, so a steady frame allocates nothing.
    mutable std::vector<Point> scratchPoints_;
    std::vector<Vertex> vertices_;
    std::vector<std::uint16_t> indices_;
};

}  // namespace engine
