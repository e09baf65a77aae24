/*
 * Shows a TextLabel as a widget. Setters hand their values to the label, and those that can change
 * its extent then copy its content size onto the widget, which is the size hit tests use. The
 * label is not a child, so draw passes it to drawPart to pick up the widget's colour and opacity.
 */
#include "engine/ui/Text.h"

namespace engine::ui {

Text* Text::create() {
    return finishCreate(new Text());
}

Text* Text::create(const std::string& text, const std::string& fontPath, float fontSize) {
    // The setters below use label_ unchecked, so they may run only after init has built it.
    Text* t = create();
    if (!t) return nullptr;
    t->setFontName(fontPath);
    t->setFontSize(fontSize);
    t->setString(text);
    return t;
}

bool Text::init() {
    if (!Widget::init()) return false;
    label_.reset(TextLabel::create("", "", 24, Size(), TextHAlign::Center));
    if (!label_) return false;
    // Puts the label's bottom-left corner on the widget's origin, so the text covers the rectangle
    // that hitTest checks.
    label_->setAnchorPoint(Vec2(0, 0));
    fitToLabel();
    return true;
}

void Text::fitToLabel() {
    Widget::setContentSize(label_->getContentSize());
}

void Text::setString(const std::string& text) {
    label_->setString(text);
    fitToLabel();
}

void Text::setFontName(const std::string& fontPath) {
    label_->setFontPath(fontPath);
    fitToLabel();
}

void Text::setFontSize(float size) {
    label_->setFontSize(size);
    fitToLabel();
}

void Text::setTextColor(const Rgb& color) {
    label_->setTextColor(Rgba(color, 255));
}

void Text::enableOutline(const Rgb& color, float width) {
    label_->enableOutline(Rgba(color, 255), width);
    fitToLabel();
}

void Text::disableOutline() {
    label_->disableOutline();
    fitToLabel();
}

void Text::setTextAreaSize(const Size& size) {
    label_->setDimensions(size);
    fitToLabel();
}

void Text::setTextHorizontalAlignment(TextHAlign align) {
    label_->setHorizontalAlignment(align);
}

void Text::draw(Renderer& renderer, const Transform2D& toWorld) {
    drawPart(label_.get(), renderer, toWorld);
}

}  // namespace engine::ui
