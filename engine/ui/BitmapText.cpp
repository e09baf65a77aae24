/*
 * Wraps a bitmap label as a widget, rebuilding it for a new font, passing text changes on and
 * copying its size each time.
 */
#include "engine/ui/BitmapText.h"

namespace engine::ui {

BitmapText* BitmapText::create() {
    return finishCreate(new BitmapText());
}

BitmapText* BitmapText::create(const std::string& text, const std::string& fntPath) {
    BitmapText* t = create();
    if (!t) return nullptr;
    // Stored before the font is set, so that setFntFile builds the label with this text.
    t->text_ = text;
    t->setFntFile(fntPath);
    return t;
}

void BitmapText::setFntFile(const std::string& fntPath) {
    fntPath_ = fntPath;
    label_.reset(fntPath.empty() ? nullptr : BitmapTextLabel::create(text_, fntPath));
    if (label_) label_->setAnchorPoint(Vec2(0, 0));
    Widget::setContentSize(label_ ? label_->getContentSize() : Size());
}

void BitmapText::setString(const std::string& text) {
    text_ = text;
    // Without a font the text is only kept; setFntFile uses it once a font comes.
    if (!label_) return;
    label_->setString(text);
    Widget::setContentSize(label_->getContentSize());
}

void BitmapText::draw(Renderer& renderer, const Transform2D& toWorld) {
    drawPart(label_.get(), renderer, toWorld);
}

}  // namespace engine::ui
