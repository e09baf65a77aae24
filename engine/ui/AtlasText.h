#pragma once

#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// Text drawn from a character atlas: a picture of equal cells, left to right and top to
// bottom, holding consecutive characters from `startChar` on. Characters the atlas lacks
// are skipped.
class AtlasText : public Widget {
public:
    static AtlasText* create();
    static AtlasText* create(const std::string& text, const std::string& atlasPath, int cellWidth,
                             int cellHeight, char startChar);
    std::string getDescription() const override { return "AtlasText"; }

    void setProperty(const std::string& text, const std::string& atlasPath, int cellWidth,
                     int cellHeight, char startChar);
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Characters of the text that have a cell, in order.
    std::size_t getGlyphCount() const { return glyphCount_; }

    void draw(Renderer& renderer, const Transform2D& toWorld) override;

    // The most glyphs one draw call carries: their 4 vertices each just fit 16-bit indices.
    static constexpr std::size_t kGlyphsPerCall = 16384;

protected:
    AtlasText() = default;

private:
    // Cell index of `c`, or -1.
    int cellOf(unsigned char c) const;
    void relayout();

    std::string text_;
    std::string atlasPath_;
    Retained<Texture> texture_;
    int cellWidth_ = 0, cellHeight_ = 0;
    unsigned char startChar_ = '0';
    std::size_t glyphCount_ = 0;
    std::vector<Vertex> vertices_;  // four per glyph, in the widget's own space
    // One draw call's triangles in design space, reused from draw to draw.
    std::vector<Vertex> drawn_;
    std::vector<std::uint16_t> drawnIndices_;
};

}  // namespace engine::ui
