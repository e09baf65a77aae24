/*
 * Lays out a string as a row of textured quads and draws them in batches. setProperty and
 * setString store their input and call relayout, which turns each byte that cellOf can place into
 * four local vertices and sizes the widget to fit. draw leaves those vertices alone and works on
 * copies, moved and tinted, in reused buffers, so moving or fading the widget needs no new layout.
 */
#include "engine/ui/AtlasText.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine::ui {

AtlasText* AtlasText::create() {
    return finishCreate(new AtlasText());
}

AtlasText* AtlasText::create(const std::string& text, const std::string& atlasPath, int cellWidth,
                             int cellHeight, char startChar) {
    AtlasText* t = create();
    if (t) t->setProperty(text, atlasPath, cellWidth, cellHeight, startChar);
    return t;
}

void AtlasText::setProperty(const std::string& text, const std::string& atlasPath, int cellWidth,
                            int cellHeight, char startChar) {
    atlasPath_ = atlasPath;
    // An empty path drops the old texture; without one cellOf refuses every character and the
    // widget shrinks to zero by zero.
    texture_.reset(atlasPath.empty() ? nullptr : TextureCache::shared().get(atlasPath));
    if (cellWidth <= 0 || cellHeight <= 0) {
        log("AtlasText: atlas '%s' needs positive cell sizes (got %d x %d)", atlasPath.c_str(),
            cellWidth, cellHeight);
        // Both go to zero even if one was valid, so a test of cellWidth_ alone rules out a
        // division by zero on either.
        cellWidth = cellHeight = 0;
    }
    cellWidth_ = cellWidth;
    cellHeight_ = cellHeight;
    startChar_ = static_cast<unsigned char>(startChar);
    text_ = text;
    relayout();
}

void AtlasText::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

// Counts whole cells only. An atlas of 160 x 32 with 16 x 16 cells has 10 columns and 2 rows;
// starting at '0' (48), 'A' (65) is cell 17 and is found, while 'D' (68) gives 20 and is refused.
int AtlasText::cellOf(unsigned char c) const {
    if (!texture_ || cellWidth_ <= 0 || c < startChar_) return -1;
    const int columns = texture_->getWidth() / cellWidth_;
    const int rows = texture_->getHeight() / cellHeight_;
    const int index = c - startChar_;
    return index < columns * rows ? index : -1;
}

void AtlasText::relayout() {
    glyphCount_ = 0;
    vertices_.clear();
    const int columns = texture_ && cellWidth_ > 0 ? texture_->getWidth() / cellWidth_ : 0;
    const float tw = texture_ ? static_cast<float>(texture_->getWidth()) : 1.0f;
    const float th = texture_ ? static_cast<float>(texture_->getHeight()) : 1.0f;
    const float cw = static_cast<float>(cellWidth_), ch = static_cast<float>(cellHeight_);
    for (unsigned char c : text_) {
        const int cell = cellOf(c);
        // A valid cell also means that columns is at least 1, since cellOf refuses everything when
        // no whole cell fits; the modulo and division below rely on it.
        if (cell < 0) continue;
        // In a 160 x 32 atlas of 16 x 16 cells, cell 17 is column 7 of row 1: u runs from 0.7 to
        // 0.8 and v from 0.5 to 1.
        const float u0 = static_cast<float>(cell % columns) * cw / tw, u1 = u0 + cw / tw;
        const float v0 = static_cast<float>(cell / columns) * ch / th, v1 = v0 + ch / th;
        // In float: a glyph count times a cell width can pass int's range.
        const float x0 = static_cast<float>(glyphCount_) * cw;
        // v grows down the picture while y grows up, so the bottom corners take v1 and the top
        // ones v0.
        const float x1 = x0 + cw, y1 = ch;
        // Local positions here; draw() maps them to design space.
        vertices_.push_back({x0, 0, u0, v1, Rgba()});
        vertices_.push_back({x1, 0, u1, v1, Rgba()});
        vertices_.push_back({x1, y1, u1, v0, Rgba()});
        vertices_.push_back({x0, y1, u0, v0, Rgba()});
        ++glyphCount_;
    }
    Widget::setContentSize(Size(static_cast<float>(glyphCount_) * cw, glyphCount_ ? ch : 0.0f));
}

void AtlasText::draw(Renderer& renderer, const Transform2D& toWorld) {
    if (vertices_.empty() || getDisplayedOpacity() == 0) return;
    const Rgba colour(getDisplayedColor(), getDisplayedOpacity());
    // Indices are 16-bit: a long text goes out in batches of kGlyphsPerCall glyphs, each
    // indexed from its own first vertex, so none wraps round onto another glyph.
    const std::size_t glyphs = vertices_.size() / 4;
    std::vector<Vertex>& out = drawn_;
    std::vector<std::uint16_t>& indices = drawnIndices_;
    for (std::size_t first = 0; first < glyphs; first += kGlyphsPerCall) {
        const std::size_t count = std::min(kGlyphsPerCall, glyphs - first);
        out.assign(vertices_.begin() + std::ptrdiff_t(first * 4),
                   vertices_.begin() + std::ptrdiff_t((first + count) * 4));
        for (Vertex& v : out) {
            const Vec2 p = toWorld.apply(Vec2(v.x, v.y));
            v.x = p.x;
            v.y = p.y;
            v.color = colour;
        }
        indices.clear();
        for (std::size_t g = 0; g < count; ++g) {
            // At most 16383 * 4 = 65532, so base + 3 reaches 65535, the largest 16-bit value.
            const auto base = static_cast<std::uint16_t>(g * 4);
            // Split along BR-TL, as Armature explains.
            const std::uint16_t quad[6] = {base,
                                           std::uint16_t(base + 1),
                                           std::uint16_t(base + 3),
                                           std::uint16_t(base + 1),
                                           std::uint16_t(base + 2),
                                           std::uint16_t(base + 3)};
            indices.insert(indices.end(), quad, quad + 6);
        }
        renderer.drawTriangles(texture_.get(), out.data(), out.size(), indices.data(),
                               indices.size(), BlendMode::Normal);
    }
}

}  // namespace engine::ui
