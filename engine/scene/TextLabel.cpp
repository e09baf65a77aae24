/*
 * Shows text by rasterizing it into a texture and drawing that as one quad. request_ holds
 * everything the rasterizer needs; the setters return early when nothing changes, and otherwise
 * store the value and call refresh(), which rebuilds both texture and content size. The node's
 * displayed colour and opacity are applied to the vertices in draw(), so changing those needs no
 * new bitmap, unlike a change of text colour.
 */
#include "engine/scene/TextLabel.h"

#include "engine/platform/Files.h"
#include "engine/scene/Sprite.h"

namespace engine {

TextLabel* TextLabel::create(const std::string& text, const std::string& fontPath, float fontSize,
                             const Size& dimensions, TextHAlign hAlign, TextVAlign vAlign) {
    auto* l = new TextLabel();
    if (!l->initWithText(text, fontPath, fontSize, dimensions, hAlign, vAlign)) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool TextLabel::initWithText(const std::string& text, const std::string& fontPath, float fontSize,
                             const Size& dimensions, TextHAlign hAlign, TextVAlign vAlign) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    request_.text = text;
    // ready_ is not yet set, so the refresh inside this call does nothing, and the text is
    // rasterized once below with the full request.
    setFontPath(fontPath);
    request_.fontSize = fontSize;
    request_.dimensions = dimensions;
    request_.hAlign = hAlign;
    request_.vAlign = vAlign;
    ready_ = true;
    refresh();
    return true;
}

void TextLabel::setString(const std::string& text) {
    if (text == request_.text) return;
    request_.text = text;
    refresh();
}

void TextLabel::setFontPath(const std::string& fontPath) {
    // During initialisation the path is resolved even if it equals the stored one, since
    // request_.fontPath still has to be filled.
    if (ready_ && fontPath == fontPath_) return;
    fontPath_ = fontPath;
    // fontPath_ keeps the path as the caller gave it, for later comparisons, while the request
    // gets the resolved one.
    request_.fontPath = Files::shared().fullPath(fontPath.empty() ? kDefaultFont : fontPath);
    refresh();
}

void TextLabel::setFontSize(float size) {
    if (size == request_.fontSize) return;
    request_.fontSize = size;
    refresh();
}

void TextLabel::setTextColor(const Rgba& color) {
    if (color == request_.color) return;
    request_.color = color;
    refresh();
}

void TextLabel::enableOutline(const Rgba& color, float width) {
    if (color == request_.outlineColor && width == request_.outlineWidth) return;
    request_.outlineColor = color;
    request_.outlineWidth = width;
    refresh();
}

void TextLabel::disableOutline() {
    // A width of 0 stands for no outline. The colour is kept, and enabling the same outline again
    // still refreshes because the width differs.
    if (request_.outlineWidth == 0) return;
    request_.outlineWidth = 0;
    refresh();
}

void TextLabel::setDimensions(const Size& dimensions) {
    if (dimensions == request_.dimensions) return;
    request_.dimensions = dimensions;
    refresh();
}

void TextLabel::setHorizontalAlignment(TextHAlign align) {
    if (align == request_.hAlign) return;
    request_.hAlign = align;
    refresh();
}

void TextLabel::setVerticalAlignment(TextVAlign align) {
    if (align == request_.vAlign) return;
    request_.vAlign = align;
    refresh();
}

void TextLabel::refresh() {
    if (!ready_) return;
    TextBitmap bitmap;
    // Empty text needs no pixels, but a fixed box still takes its space.
    if (!request_.text.empty()) {
        ++rasterCount_;
        TextRaster::rasterize(request_, bitmap);
    }
    if (bitmap.width > 0 && bitmap.height > 0) {
        // The scale is bitmap pixels per unit of content size: a 200x80 bitmap at scale 2 makes a
        // 100x40 label. A scale of 0 or less counts as 1.
        const float scale = bitmap.scale > 0 ? bitmap.scale : 1.0f;
        // Only the pixel data is moved out of the bitmap; its width and height are still read
        // below.
        texture_.reset(Texture::create("text:" + request_.text, bitmap.width, bitmap.height,
                                       std::move(bitmap.rgba)));
        const Size& box = request_.dimensions;
        // Both sides must be positive for a fixed box; with only one set, the size comes from the
        // bitmap.
        const bool fixedBox = box.width > 0 && box.height > 0;
        setContentSize(scale == 1.0f ? texture_->getContentSize()
                       : fixedBox
                           ? box
                           : Size(float(bitmap.width) / scale, float(bitmap.height) / scale));
    } else {
        texture_.reset();
        const Size& box = request_.dimensions;
        // Without a rasterizer, the box is not kept and the label gets a default size.
        const bool fixedBox = box.width > 0 && box.height > 0 && TextRaster::hasRasterizer();
        setContentSize(fixedBox ? box : Size());
    }
}

void TextLabel::draw(Renderer& renderer, const Transform2D& toWorld) {
    if (!texture_ || getDisplayedOpacity() == 0) return;
    const Size& size = getContentSize();
    const Rgba color(getDisplayedColor(), getDisplayedOpacity());
    // The corners follow the same order as in Sprite::buildQuad(), which the shared quadIndices()
    // relies on. They start in local space and are transformed in place below.
    Vertex v[4] = {
        {0, 0, 0, 1, color},
        {size.width, 0, 1, 1, color},
        {0, size.height, 0, 0, color},
        {size.width, size.height, 1, 0, color},
    };
    for (auto& vertex : v) {
        const Vec2 p = toWorld.apply(Vec2(vertex.x, vertex.y));
        vertex.x = p.x;
        vertex.y = p.y;
    }
    std::uint16_t idx[6];
    Sprite::quadIndices(0, idx);
    renderer.drawTriangles(texture_.get(), v, 4, idx, 6, BlendMode::Normal);
}

}  // namespace engine
