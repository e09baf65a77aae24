#pragma once

#include "engine/scene/Node.h"

namespace engine {

// A full-screen container: covers the design canvas from its origin and passes its opacity
// on to its children, so fading a layer fades everything on it. Its position places its
// lower-left corner, but it scales and rotates about its centre (anchor 0.5, 0.5), so a zoom
// on a layer grows it evenly past every edge of the screen.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

// A solid rectangle of one colour; the alpha of the colour is the layer's opacity.
class ColorLayer : public Layer {
public:
    // Covers the design canvas.
    static ColorLayer* create(const Rgba& color);
    static ColorLayer* create(const Rgba& color, float width, float height);
    bool initWithColor(const Rgba& color, float width, float height);

    void draw(Renderer& renderer, const Transform2D& toWorld) override;
};

}  // namespace engine
