/*
 * Keeps up to three pictures as children and shows at most one of them, chosen from the enabled
 * and selected flags. Every change of those flags ends in updateLook, which sets the visibility of
 * all three. Touch handling is left to the caller, which tests containsWorldPoint and then calls
 * select, unselect and activate.
 */
#include "engine/scene/ImageMenuItem.h"

#include <climits>

namespace engine {

ImageMenuItem* ImageMenuItem::create(const std::string& normalImage,
                                     const std::string& selectedImage, Callback callback) {
    return create(normalImage, selectedImage, "", std::move(callback));
}

ImageMenuItem* ImageMenuItem::create(const std::string& normalImage,
                                     const std::string& selectedImage,
                                     const std::string& disabledImage, Callback callback) {
    auto* item = new ImageMenuItem();
    if (!item->initWithImages(normalImage, selectedImage, disabledImage, std::move(callback))) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

Sprite* ImageMenuItem::addImage(const std::string& path) {
    if (path.empty()) return nullptr;
    Sprite* s = Sprite::create(path);
    if (!s) return nullptr;
    s->setAnchorPoint(Vec2(0, 0));
    s->setPosition(0, 0);
    // Below anything the game adds to the item (its caption).
    addChild(s, INT_MIN);
    return s;
}

bool ImageMenuItem::initWithImages(const std::string& normalImage, const std::string& selectedImage,
                                   const std::string& disabledImage, Callback callback) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    normal_ = addImage(normalImage);
    selectedImage_ = addImage(selectedImage);
    disabled_ = addImage(disabledImage);
    // The normal picture alone sets the touch area, even if another look is larger.
    if (normal_) setContentSize(normal_->getContentSize());
    callback_ = std::move(callback);
    updateLook();
    return true;
}

void ImageMenuItem::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // Otherwise an item disabled under a finger would come back looking pressed when enabled
    // again.
    if (!enabled_) selected_ = false;
    updateLook();
}

void ImageMenuItem::select() {
    if (!enabled_) return;
    selected_ = true;
    updateLook();
}

void ImageMenuItem::unselect() {
    selected_ = false;
    updateLook();
}

void ImageMenuItem::activate() {
    if (!enabled_ || !callback_) return;
    Retained<ImageMenuItem> keep(this);  // the callback may remove the item
    // Calls a copy, because the callback may call setCallback on this item and so replace the
    // function that is still running.
    auto call = callback_;
    call(this);
}

// Falls back to the normal picture when the wanted one is absent: disabled without a disabled
// picture shows normal. If that is null too, nothing is shown.
void ImageMenuItem::updateLook() {
    Sprite* shown = normal_;
    if (!enabled_ && disabled_) shown = disabled_;
    if (enabled_ && selected_ && selectedImage_) shown = selectedImage_;
    for (Sprite* s : {normal_, selectedImage_, disabled_}) {
        if (s) s->setVisible(s == shown);
    }
}

bool ImageMenuItem::containsWorldPoint(const Vec2& worldPoint) const {
    // Tested in the item's own space, so the rectangle can start at (0, 0) wherever the item
    // stands.
    const Vec2 p = convertToNodeSpace(worldPoint);
    const Size& size = getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(p);
}

}  // namespace engine
