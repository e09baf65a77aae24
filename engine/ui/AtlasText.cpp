#include "engine/ui/AtlasText.h"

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
    texture_.reset(atlasPath.empty() ? nullptr : TextureCache::shared().get(atlasPath));
    if (cellWidth <= 0 || cellHeight <= 0) {
        log("AtlasText: atlas '%s' needs positive cell sizes (got %d x %d)", atlasPath.c_str(),
            cellWidth, cellHeight);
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
    indices_.clear();
    for (unsigned char c : text_) {
        const int cell = cellOf(c);
        if (cell < 0) continue;
        const int columns = texture_->getWidth() / cellWidth_;
        const float tw = static_cast<float>(texture_->getWidth());
        const float th = static_cast<float>(texture_->getHeight());
        const float u0 = (cell % columns) * cellWidth_ / tw, u1 = u0 + cellWidth_ / tw;
        const float v0 = (cell / columns) * cellHeight_ / th, v1 = v0 + cellHeight_ / th;
        const float x0 = static_cast<float>(glyphCount_ * cellWidth_);
        const float x1 = x0 + cellWidth_, y1 = static_cast<float>(cellHeight_);
        // Local positions here; draw() maps them to design space.
        const auto base = static_cast<std::uint16_t>(vertices_.size());
        vertices_.push_back({x0, 0, u0, v1, Rgba()});
        vertices_.push_back({x1, 0, u1, v1, Rgba()});
        vertices_.push_back({x1, y1, u1, v0, Rgba()});
        vertices_.push_back({x0, y1, u0, v0, Rgba()});
        // Split along BR-TL, as Armature explains.
        const std::uint16_t quad[6] = {base,
                                       std::uint16_t(base + 1),
                                       std::uint16_t(base + 3),
                                       std::uint16_t(base + 1),
                                       std::uint16_t(base + 2),
                                       std::uint16_t(base + 3)};
        indices_.insert(indices_.end(), quad, quad + 6);
        ++glyphCount_;
    }
    Widget::setContentSize(Size(static_cast<float>(glyphCount_ * cellWidth_),
                                static_cast<float>(glyphCount_ ? cellHeight_ : 0)));
}

void AtlasText::draw(Renderer& renderer, const Transform2D& toWorld) {
    if (vertices_.empty() || getDisplayedOpacity() == 0) return;
    const Rgba colour(getDisplayedColor(), getDisplayedOpacity());
    std::vector<Vertex> out(vertices_);
    for (Vertex& v : out) {
        const Vec2 p = toWorld.apply(Vec2(v.x, v.y));
        v.x = p.x;
        v.y = p.y;
        v.color = colour;
    }
    renderer.drawTriangles(texture_.get(), out.data(), out.size(), indices_.data(), indices_.size(),
                           BlendMode::Normal);
}

}  // namespace engine::ui
