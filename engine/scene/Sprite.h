#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

// A textured quad. The texture rectangle is in picture pixels with its origin at the
// picture's top-left corner (as atlas tools write it); the content size is its size.
class Sprite : public Node {
public:
    // An empty sprite: no texture, draws nothing until one is set.
    static Sprite* create();
    // The picture by asset path (a placeholder when it is missing).
    static Sprite* create(const std::string& path);
    static Sprite* create(const std::string& path, const Rect& rect);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect);

    bool init() override;
    bool initWithTexture(Texture* texture, const Rect& rect);

    // Shows the whole of `texture` (null clears it).
    void setTexture(Texture* texture);
    void setTexture(const std::string& path);
    Texture* getTexture() const { return texture_.get(); }
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return rect_; }

    void setFlippedX(bool flipped) { flipX_ = flipped; }
    void setFlippedY(bool flipped) { flipY_ = flipped; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendMode() const { return blend_; }

    // The four corners in design space, in the order bottom-left, bottom-right, top-left,
    // top-right, coloured with the displayed colour and opacity.
    void buildQuad(const Transform2D& toWorld, Vertex out[4]) const;
    // Indices of the two triangles of a quad whose first vertex is `base`.
    static void quadIndices(std::uint16_t base, std::uint16_t out[6]);

    void draw(Renderer& renderer, const Transform2D& toWorld) override;

protected:
    Sprite() = default;

private:
    Retained<Texture> texture_;
    Rect rect_;
    bool flipX_ = false, flipY_ = false;
    BlendMode blend_ = BlendMode::Normal;
};

}  // namespace engine
