/*
 * Declares a widget that keeps a font path and a text and shows them through a bitmap label, which
 * it holds and draws itself.
 */
#pragma once

#include <string>

#include "engine/scene/BitmapTextLabel.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// Text drawn from a bitmap font (.fnt); its size follows the text.
class BitmapText : public Widget {
public:
    static BitmapText* create();
    static BitmapText* create(const std::string& text, const std::string& fntPath);
    std::string getDescription() const override { return "BitmapText"; }

    void setFntFile(const std::string& fntPath);
    const std::string& getFntFile() const { return fntPath_; }
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    // Null until a font file is set, and again after an empty path.
    BitmapTextLabel* getLabel() const { return label_.get(); }
    void draw(Renderer& renderer, const Transform2D& toWorld) override;

protected:
    BitmapText() = default;

private:
    std::string fntPath_;
    // Held apart from the label, so it outlives a change of font.
    std::string text_;
    Retained<BitmapTextLabel> label_;
};

}  // namespace engine::ui
