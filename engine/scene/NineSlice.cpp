/*
 * Draws a resizable picture as a 4 x 4 grid of vertices whose outer rows and columns keep the
 * border sizes. Creation stores the texture first, then fits the insets to it and takes its size
 * as the starting content size. From then on only the content size decides how far the middle
 * stretches; the geometry is rebuilt from the current size, insets and colour on each draw.
 */
#include "engine/scene/NineSlice.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

// A 90 x 60 picture gets 30 on the left and right and 20 at the top and bottom. A null texture
// gives zero insets.
CapInsets NineSlice::thirdsOf(const Texture* texture) {
    CapInsets i;
    if (!texture) return i;
    i.left = i.right = float(texture->getWidth()) / 3.0f;
    i.top = i.bottom = float(texture->getHeight()) / 3.0f;
    return i;
}

NineSlice* NineSlice::create(const std::string& path) {
    Texture* t = TextureCache::shared().get(path);
    return createWithTexture(t, thirdsOf(t));
}

NineSlice* NineSlice::create(const std::string& path, const CapInsets& insets) {
    return createWithTexture(TextureCache::shared().get(path), insets);
}

NineSlice* NineSlice::createWithTexture(Texture* texture, const CapInsets& insets) {
    auto* n = new NineSlice();
    if (!n->initWithTexture(texture, insets)) {
        delete n;
        return nullptr;
    }
    n->autorelease();
    return n;
}

bool NineSlice::initWithTexture(Texture* texture, const CapInsets& insets) {
    if (!Node::init()) return false;
    ENGINE_ASSERT(texture != nullptr, "nine-slice sprite needs a texture");
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    texture_.reset(texture);
    // Needs texture_ to be set already: the insets are clamped to its size, and without a texture
    // they all become 0.
    setCapInsets(insets);
    if (texture) setContentSize(texture->getContentSize());
    return true;
}

void NineSlice::setCapInsets(const CapInsets& insets) {
    // Insets wider than the picture would sample outside it; keep them inside.
    CapInsets c = insets;
    const float tw = texture_ ? float(texture_->getWidth()) : 0;
    const float th = texture_ ? float(texture_->getHeight()) : 0;
    // The left inset is served first and the right gets what remains: 20 and 20 on a picture 30
    // wide become 20 and 10. Top and bottom work the same way.
    c.left = std::clamp(c.left, 0.0f, tw);
    c.right = std::clamp(c.right, 0.0f, tw - c.left);
    c.top = std::clamp(c.top, 0.0f, th);
    c.bottom = std::clamp(c.bottom, 0.0f, th - c.top);
    insets_ = c;
}

void NineSlice::buildGeometry(const Transform2D& toWorld, Vertex vertices[16],
                              std::uint16_t indices[54]) const {
    const Size& size = getContentSize();
    // At least 1, because the texture coordinates below divide by it.
    const float tw = texture_ ? std::max(1, texture_->getWidth()) : 1;
    const float th = texture_ ? std::max(1, texture_->getHeight()) : 1;
    // Shrunk below its borders the slice scales the borders down together rather than
    // letting opposite corners overlap.
    float left = insets_.left, right = insets_.right;
    float bottom = insets_.bottom, top = insets_.top;
    // With borders of 20 and 20 on a width of 30, k is 0.75 and both become 15, leaving a middle
    // column of no width. The texture coordinates still use the full insets_, so the corners are
    // squeezed, not cropped. The second test avoids dividing by zero.
    if (left + right > size.width && left + right > 0) {
        const float k = size.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > size.height && bottom + top > 0) {
        const float k = size.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const float xs[4] = {0, left, size.width - right, size.width};
    const float ys[4] = {0, bottom, size.height - top, size.height};
    const float us[4] = {0, insets_.left / tw, (tw - insets_.right) / tw, 1};
    // v runs down the picture, y up the screen.
    const float vs[4] = {1, (th - insets_.bottom) / th, insets_.top / th, 0};
    const Rgba color(getDisplayedColor(), getDisplayedOpacity());
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            const Vec2 p = toWorld.apply(Vec2(xs[col], ys[row]));
            vertices[row * 4 + col] = Vertex{p.x, p.y, us[col], vs[row], color};
        }
    }
    int k = 0;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // One row up is 4 vertices further on. Row 1, column 2 gives bl 6, br 7, tl 10 and tr
            // 11.
            const auto bl = std::uint16_t(row * 4 + col);
            const auto br = std::uint16_t(bl + 1), tl = std::uint16_t(bl + 4),
                       tr = std::uint16_t(bl + 5);
            const std::uint16_t quad[6] = {bl, br, tl, br, tr, tl};
            for (auto q : quad) indices[k++] = q;
        }
    }
}

void NineSlice::draw(Renderer& renderer, const Transform2D& toWorld) {
    if (!texture_ || getDisplayedOpacity() == 0) return;
    const Size& size = getContentSize();
    if (size.width <= 0 || size.height <= 0) return;
    Vertex v[16];
    std::uint16_t idx[54];
    buildGeometry(toWorld, v, idx);
    renderer.drawTriangles(texture_.get(), v, 16, idx, 54, blend_);
}

}  // namespace engine
