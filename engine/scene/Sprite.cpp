/*
 * Shows a rectangle of a texture as a quad. Creation runs through initWithTexture(), and later
 * changes of texture or rectangle go through setTextureRect(), which keeps the content size equal
 * to the rectangle. For drawing, buildQuad() combines that size, the rectangle, the flips and the
 * displayed colour into four world-space vertices, and quadIndices() joins them into two triangles
 * for one renderer call.
 */
#include "engine/scene/Sprite.h"

#include "engine/core/Log.h"

namespace engine {

namespace {

Rect wholeOf(const Texture* t) {
    return t ? Rect(0, 0, float(t->getWidth()), float(t->getHeight())) : Rect();
}

// Common end of the create functions: a sprite that failed to initialise is deleted and null
// returned, while a good one is autoreleased, so a caller that wants to keep it must retain it.
template <typename T>
T* finish(T* s, bool ok) {
    if (!ok) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

}  // namespace

Sprite* Sprite::create() {
    auto* s = new Sprite();
    return finish(s, s->init());
}

Sprite* Sprite::create(const std::string& path) {
    return createWithTexture(TextureCache::shared().get(path));
}

Sprite* Sprite::create(const std::string& path, const Rect& rect) {
    return createWithTexture(TextureCache::shared().get(path), rect);
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    auto* s = new Sprite();
    return finish(s, s->initWithTexture(texture, wholeOf(texture)));
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
    auto* s = new Sprite();
    return finish(s, s->initWithTexture(texture, rect));
}

bool Sprite::init() {
    return initWithTexture(nullptr, Rect());
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    texture_.reset(texture);
    setTextureRect(rect);
    return true;
}

void Sprite::setTexture(Texture* texture) {
    texture_.reset(texture);
    setTextureRect(wholeOf(texture));
}

void Sprite::setTexture(const std::string& path) {
    setTexture(TextureCache::shared().get(path));
}

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    setContentSize(rect.size);
}

// The corner order is bottom-left, bottom-right, top-left, top-right. Base 4 gives 4, 5, 6 and 5,
// 7, 6: two triangles that share the diagonal and wind the same way.
void Sprite::quadIndices(std::uint16_t base, std::uint16_t out[6]) {
    out[0] = base;
    out[1] = std::uint16_t(base + 1);
    out[2] = std::uint16_t(base + 2);
    out[3] = std::uint16_t(base + 1);
    out[4] = std::uint16_t(base + 3);
    out[5] = std::uint16_t(base + 2);
}

void Sprite::buildQuad(const Transform2D& toWorld, Vertex out[4]) const {
    const Size& size = getContentSize();
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    if (texture_ && texture_->getWidth() > 0 && texture_->getHeight() > 0) {
        const float tw = float(texture_->getWidth()), th = float(texture_->getHeight());
        // Pixels become fractions of the texture: in a 256x128 picture, a 64x32 rectangle at (64,
        // 32) gives u from 0.25 to 0.5 and v from 0.25 to 0.5.
        u0 = rect_.minX() / tw;
        u1 = rect_.maxX() / tw;
        v0 = rect_.minY() / th;  // top edge of the rectangle in the picture
        v1 = rect_.maxY() / th;
    }
    // Flipping swaps texture coordinates and leaves the corners alone, so position, size and
    // winding stay the same.
    if (flipX_) std::swap(u0, u1);
    if (flipY_) std::swap(v0, v1);
    const Rgba color(getDisplayedColor(), getDisplayedOpacity());
    const Vec2 corners[4] = {Vec2(0, 0), Vec2(size.width, 0), Vec2(0, size.height),
                             Vec2(size.width, size.height)};
    const float us[4] = {u0, u1, u0, u1};
    // The bottom corners take v1, the lower edge in the picture, because v grows downwards there
    // while y grows upwards in the node.
    const float vs[4] = {v1, v1, v0, v0};
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = toWorld.apply(corners[i]);
        out[i] = Vertex{p.x, p.y, us[i], vs[i], color};
    }
}

void Sprite::draw(Renderer& renderer, const Transform2D& toWorld) {
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) return;
    if (getDisplayedOpacity() == 0) return;
    Vertex v[4];
    buildQuad(toWorld, v);
    std::uint16_t idx[6];
    quadIndices(0, idx);
    renderer.drawTriangles(texture_.get(), v, 4, idx, 6, blend_);
}

}  // namespace engine
