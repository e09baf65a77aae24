#pragma once

#include <string>

#include "engine/render/TextRaster.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// System-font text. Its size follows the rendered text (or the text area when one is set).
class Text : public Widget {
public:
    static Text* create();
    // An empty font path is the default font.
    static Text* create(const std::string& text, const std::string& fontPath, float fontSize);
    bool init() override;
    std::string getDescription() const override { return "Text"; }

    void setString(const std::string& text);
    const std::string& getString() const { return label_->getString(); }
    void setFontName(const std::string& fontPath);
    void setFontSize(float size);
    float getFontSize() const { return label_->getFontSize(); }
    void setTextColor(const Rgb& color);
    void enableOutline(const Rgb& color, float width);
    void disableOutline();
    // Zero = one line as wide as the text.
    void setTextAreaSize(const Size& size);
    void setTextHorizontalAlignment(TextHAlign align);

    TextLabel* getLabel() const { return label_.get(); }
    void draw(Renderer& renderer, const Transform2D& toWorld) override;

protected:
    Text() = default;

private:
    void fitToLabel();
    Retained<TextLabel> label_;
};

}  // namespace engine::ui
