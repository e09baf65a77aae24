#pragma once

#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/TextRaster.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

// Text drawn with a TrueType font through the installed text rasteriser. The picture is
// made again only when something that changes it changes; the content size is its size.
class TextLabel : public Node {
public:
    // The font of labels that name none; the app hands it in at launch (empty until then:
    // such labels then draw nothing and the rasteriser says why).
    static void setDefaultFont(const std::string& path);
    static const std::string& defaultFont();

    // An empty font path means the default font; zero dimensions fit the text.
    static TextLabel* create(const std::string& text, const std::string& fontPath, float fontSize,
                             const Size& dimensions = Size(), TextHAlign hAlign = TextHAlign::Left,
                             TextVAlign vAlign = TextVAlign::Top);

    bool initWithText(const std::string& text, const std::string& fontPath, float fontSize,
                      const Size& dimensions, TextHAlign hAlign, TextVAlign vAlign);

    void setString(const std::string& text);
    const std::string& getString() const { return request_.text; }
    void setFontPath(const std::string& fontPath);
    const std::string& getFontPath() const { return fontPath_; }
    void setFontSize(float size);
    float getFontSize() const { return request_.fontSize; }
    // The colour baked into the glyphs; the node colour and opacity still tint the result.
    void setTextColor(const Rgba& color);
    const Rgba& getTextColor() const { return request_.color; }
    void enableOutline(const Rgba& color, float width);
    void disableOutline();
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return request_.dimensions; }
    void setHorizontalAlignment(TextHAlign align);
    TextHAlign getHorizontalAlignment() const { return request_.hAlign; }
    void setVerticalAlignment(TextVAlign align);
    TextVAlign getVerticalAlignment() const { return request_.vAlign; }

    Texture* getTexture() const { return texture_.get(); }
    // How many times the text has been rasterised (tests check nothing is redone in vain).
    int getRasterCount() const { return rasterCount_; }

    void draw(Renderer& renderer, const Transform2D& toWorld) override;

protected:
    TextLabel() = default;

private:
    void refresh();

    std::string fontPath_;
    TextRequest request_;
    Retained<Texture> texture_;
    bool ready_ = false;  // false while init sets several properties
    int rasterCount_ = 0;
};

}  // namespace engine
