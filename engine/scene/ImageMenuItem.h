#pragma once

#include <functional>
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

// A button of a Menu drawn from pictures: normal, selected (while a finger is on it) and
// disabled. The callback runs when a touch that began on the item ends on it.
class ImageMenuItem : public Node {
public:
    using Callback = std::function<void(ImageMenuItem* item)>;

    static ImageMenuItem* create(const std::string& normalImage, const std::string& selectedImage,
                                 Callback callback = nullptr);
    // An empty path means no picture for that look (the normal one stands in).
    static ImageMenuItem* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage, Callback callback);

    bool initWithImages(const std::string& normalImage, const std::string& selectedImage,
                        const std::string& disabledImage, Callback callback);

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    void select();
    void unselect();
    // Runs the callback if the item is enabled.
    void activate();

    // The world point lies on the item's content rectangle.
    bool containsWorldPoint(const Vec2& worldPoint) const;

    Sprite* getNormalImage() const { return normal_; }
    Sprite* getSelectedImage() const { return selectedImage_; }
    Sprite* getDisabledImage() const { return disabled_; }

protected:
    ImageMenuItem() = default;

private:
    void updateLook();
    Sprite* addImage(const std::string& path);

    // Children of this item, so not retained separately.
    Sprite* normal_ = nullptr;
    Sprite* selectedImage_ = nullptr;
    Sprite* disabled_ = nullptr;
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

}  // namespace engine
