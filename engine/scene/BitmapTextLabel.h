#pragma once

#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/TextRaster.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/Node.h"

namespace engine {

// Text laid out from a bitmap font's glyphs, line by line, each line aligned within the
// widest one. The content size is the layout's: the widest line by the line height times
// the number of lines.
class BitmapTextLabel : public Node {
public:
    // A glyph placed by the layout: where it goes in node space (y up) and where it comes
    // from in its page picture (pixels, y down).
    struct PlacedGlyph {
        int codepoint;
        Rect dest;
        Rect source;
        int page;
    };

    // maxLineWidth > 0 wraps lines at spaces (or inside a word too long for a line);
    // imageOffset shifts every glyph.
    static BitmapTextLabel* create(const std::string& text, const std::string& fntPath,
                                   TextHAlign align = TextHAlign::Left, float maxLineWidth = 0,
                                   const Vec2& imageOffset = Vec2());
    static BitmapTextLabel* createWithFont(const std::string& text, BitmapFont* font,
                                           TextHAlign align = TextHAlign::Left,
                                           float maxLineWidth = 0,
                                           const Vec2& imageOffset = Vec2());

    bool initWithFont(const std::string& text, BitmapFont* font, TextHAlign align,
                      float maxLineWidth, const Vec2& imageOffset);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setAlignment(TextHAlign align);
    TextHAlign getAlignment() const { return align_; }
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return maxLineWidth_; }
    BitmapFont* getFont() const { return font_.get(); }

    const std::vector<PlacedGlyph>& getPlacedGlyphs() const { return placed_; }
    std::size_t getLineCount() const { return lineCount_; }

    void draw(Renderer& renderer, const Transform2D& toWorld) override;

protected:
    BitmapTextLabel() = default;

private:
    void layout();

    std::string text_;
    Retained<BitmapFont> font_;
    TextHAlign align_ = TextHAlign::Left;
    float maxLineWidth_ = 0;
    Vec2 imageOffset_;
    std::vector<PlacedGlyph> placed_;
    std::size_t lineCount_ = 0;
    // One page's triangles, reused from draw to draw.
    std::vector<Vertex> vertices_;
    std::vector<std::uint16_t> indices_;
};

// Code points of UTF-8 text; a malformed byte becomes U+FFFD.
std::vector<int> decodeUtf8(const std::string& text);

}  // namespace engine
