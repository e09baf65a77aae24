#pragma once

#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

// Widths of the picture's unscaled border, in picture pixels.
struct CapInsets {
    float left = 0, top = 0, right = 0, bottom = 0;
};

// A picture cut into a 3 x 3 grid: resizing keeps the corners at their natural size,
// stretches the edges along their length and the centre both ways.
class NineSlice : public Node {
public:
    // Without insets a third of the picture on each side is border.
    static NineSlice* create(const std::string& path);
    static NineSlice* create(const std::string& path, const CapInsets& insets);
    static NineSlice* createWithTexture(Texture* texture, const CapInsets& insets);

    bool initWithTexture(Texture* texture, const CapInsets& insets);

    Texture* getTexture() const { return texture_.get(); }
    void setCapInsets(const CapInsets& insets);
    const CapInsets& getCapInsets() const { return insets_; }
    void setBlendMode(BlendMode mode) { blend_ = mode; }

    // 16 grid vertices in design space, row by row from the bottom (4 per row), and the 54
    // indices of the 9 quads.
    void buildGeometry(const Transform2D& toWorld, Vertex vertices[16],
                       std::uint16_t indices[54]) const;
    void draw(Renderer& renderer, const Transform2D& toWorld) override;

    static CapInsets thirdsOf(const Texture* texture);

protected:
    NineSlice() = default;

private:
    Retained<Texture> texture_;
    CapInsets insets_;
    BlendMode blend_ = BlendMode::Normal;
};

}  // namespace engine
