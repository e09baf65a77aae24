/*
 * Shows one picture through a picture part, which reload rebuilds from the stored path, insets and
 * nine-slice flag and which is fitted again after every reload or change of size.
 */
#include "engine/ui/ImageView.h"

namespace engine::ui {

ImageView* ImageView::create() {
    return finishCreate(new ImageView());
}

ImageView* ImageView::create(const std::string& path) {
    ImageView* v = create();
    if (v) v->loadTexture(path);
    return v;
}

void ImageView::loadTexture(const std::string& path) {
    path_ = path;
    reload();
    // A nine-slice keeps the size it was given; until it has one, the picture's own.
    if (!scale9_ || getContentSize() == Size()) Widget::setContentSize(picture_.naturalSize());
    picture_.fit(getContentSize());
}

void ImageView::setScale9Enabled(bool on) {
    if (on == scale9_) return;
    scale9_ = on;
    reload();
    // Turning nine-slice off drops a size set earlier in favour of the picture's own.
    if (!scale9_ || getContentSize() == Size()) Widget::setContentSize(picture_.naturalSize());
    picture_.fit(getContentSize());
}

void ImageView::setCapInsets(const CapInsets& insets) {
    insets_ = insets;
    useInsets_ = true;
    // With nine-slice off the insets are only stored, and the reload is left to setScale9Enabled.
    if (scale9_) {
        reload();
        picture_.fit(getContentSize());
    }
}

void ImageView::reload() {
    picture_.load(path_, scale9_, insets_, useInsets_);
}

void ImageView::setContentSize(const Size& s) {
    Widget::setContentSize(s);
    picture_.fit(s);
}

void ImageView::draw(Renderer& renderer, const Transform2D& toWorld) {
    drawPart(picture_.node(), renderer, toWorld);
}

}  // namespace engine::ui
