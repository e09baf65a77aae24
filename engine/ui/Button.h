#pragma once

#include <string>

#include "engine/render/TextRaster.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/PicturePart.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// Normal, or highlighted: the look a toggle or a selected tab keeps while not touched.
enum class BrightStyle { Normal, Highlight };

// A picture that acts when a touch ends on it. While pressed, and in the highlighted
// bright style, it shows its pressed picture (or a darkened normal one, enlarged while a
// finger is on it); disabled, its disabled picture (or a dimmed normal one).
class Button : public Widget {
public:
    enum class Look { Normal, Pressed, Disabled };

    static Button* create();
    // Empty paths mean "none"; the size is the normal picture's.
    static Button* create(const std::string& normal, const std::string& pressed = std::string(),
                          const std::string& disabled = std::string());
    bool init() override;
    std::string getDescription() const override { return "Button"; }

    void loadTextures(const std::string& normal, const std::string& pressed,
                      const std::string& disabled);
    void setScale9Enabled(bool on);
    void setCapInsets(const CapInsets& insets);
    void setContentSize(const Size& s) override;

    void setBrightStyle(BrightStyle style);
    BrightStyle getBrightStyle() const { return bright_; }
    void setHighlighted(bool on) {
        setBrightStyle(on ? BrightStyle::Highlight : BrightStyle::Normal);
    }
    bool isHighlighted() const { return bright_ == BrightStyle::Highlight; }
    void setEnabled(bool on) override;
    // What is shown now.
    Look getLook() const;

    // Title centred on the button; an empty text removes it.
    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleFontName(const std::string& fontPath);
    void setTitleFontSize(float size);
    void setTitleColor(const Rgb& color);
    void enableTitleOutline(const Rgb& color, float width);
    TextLabel* getTitleLabel() const { return title_.get(); }

    void draw(Renderer& renderer, const Transform2D& toWorld) override;

protected:
    Button() = default;
    void onPressStateChanged() override;

private:
    void reload();
    void relayout();
    TextLabel* ensureTitle();

    PicturePart normal_, pressed_, disabled_;
    std::string normalPath_, pressedPath_, disabledPath_;
    bool scale9_ = false;
    bool useInsets_ = false;
    CapInsets insets_;
    BrightStyle bright_ = BrightStyle::Normal;
    Retained<TextLabel> title_;
};

}  // namespace engine::ui
