/*
 * Holds one picture as either a plain sprite or a nine-slice and makes it cover a given size. load
 * replaces the node without placing it, so the owner must call fit afterwards and again after each
 * size change.
 */
#include "engine/ui/PicturePart.h"

#include "engine/scene/Sprite.h"

namespace engine::ui {

void PicturePart::load(const std::string& path, bool scale9, const CapInsets& insets,
                       bool useInsets) {
    path_ = path;
    scale9_ = scale9;
    // The old picture goes before the new one is made, so an empty path leaves none.
    node_.reset();
    if (path.empty()) return;
    if (scale9) {
        node_.reset(useInsets ? NineSlice::create(path, insets) : NineSlice::create(path));
    } else {
        node_.reset(Sprite::create(path));
    }
}

void PicturePart::clear() {
    path_.clear();
    node_.reset();
}

Size PicturePart::naturalSize() const {
    if (auto* s = dynamic_cast<Sprite*>(node_.get()))
        return s->getTexture() ? s->getTexture()->getContentSize() : Size();
    if (auto* n = dynamic_cast<NineSlice*>(node_.get()))
        return n->getTexture() ? n->getTexture()->getContentSize() : Size();
    return Size();
}

void PicturePart::fit(const Size& size, float zoom) {
    if (!node_) return;
    node_->setAnchorPoint(Vec2(0.5f, 0.5f));
    node_->setPosition(size.width * 0.5f, size.height * 0.5f);
    // A nine-slice takes the size itself, leaving scale to carry only the zoom.
    if (scale9_) {
        node_->setContentSize(size);
        node_->setScale(zoom);
        return;
    }
    const Size natural = naturalSize();
    // A 50 by 20 picture filling 100 by 40 at zoom 1 is scaled by 2 both ways. A zero side falls
    // back to plain zoom, avoiding a division by zero.
    node_->setScale(natural.width > 0 ? zoom * size.width / natural.width : zoom,
                    natural.height > 0 ? zoom * size.height / natural.height : zoom);
}

}  // namespace engine::ui
