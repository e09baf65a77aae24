/*
 * Sets up canvas-sized containers and solid-colour rectangles. A ColorLayer runs the plain layer
 * setup first, then puts its own size, colour and opacity over those defaults, and draws itself as
 * two untextured triangles.
 */
#include "engine/scene/Layer.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {

Layer* Layer::create() {
    return makeNode<Layer>();
}

bool Layer::init() {
    if (!Node::init()) return false;
    setPositionPlacesCorner(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::shared().designSize());
    setCascadeOpacityEnabled(true);
    return true;
}

ColorLayer* ColorLayer::create(const Rgba& color) {
    const Size s = Director::shared().designSize();
    return create(color, s.width, s.height);
}

ColorLayer* ColorLayer::create(const Rgba& color, float width, float height) {
    auto* layer = new ColorLayer();
    if (!layer->initWithColor(color, width, height)) {
        delete layer;
        return nullptr;
    }
    return autoreleased(layer);
}

bool ColorLayer::initWithColor(const Rgba& color, float width, float height) {
    if (!Layer::init()) return false;
    // Has to follow Layer::init, which sets the size to the design canvas and would overwrite this
    // one.
    setContentSize(Size(width, height));
    setColor(color.rgb());
    setOpacity(color.a);
    return true;
}

void ColorLayer::draw(Renderer& renderer, const Transform2D& toWorld) {
    const Size& s = getContentSize();
    const std::uint8_t alpha = getDisplayedOpacity();
    if (alpha == 0 || s.width <= 0 || s.height <= 0) return;
    const Rgba c(getDisplayedColor(), alpha);
    // The corners run lower left, lower right, upper right, upper left, and each is transformed
    // separately, so a rotated or scaled layer keeps its true shape. The two triangles share the
    // diagonal p0 to p2.
    const Vec2 p0 = toWorld.apply(Vec2(0, 0)), p1 = toWorld.apply(Vec2(s.width, 0));
    const Vec2 p2 = toWorld.apply(Vec2(s.width, s.height)), p3 = toWorld.apply(Vec2(0, s.height));
    const Vertex v[4] = {
        {p0.x, p0.y, 0, 1, c}, {p1.x, p1.y, 1, 1, c}, {p2.x, p2.y, 1, 0, c}, {p3.x, p3.y, 0, 0, c}};
    static const std::uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    renderer.drawTriangles(nullptr, v, 4, indices, 6, BlendMode::Normal);
}

}  // namespace engine
