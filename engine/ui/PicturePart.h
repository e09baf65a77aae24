#pragma once

#include <string>

#include "engine/scene/NineSlice.h"
#include "engine/scene/Node.h"

namespace engine::ui {

// A widget's picture: a sprite stretched to a size, or a nine-slice sized to it. It is
// not a child of the widget, so it never shows up in lookups or dumps.
class PicturePart {
public:
    // An empty path clears the picture.
    void load(const std::string& path, bool scale9, const CapInsets& insets, bool useInsets);
    void clear();
    bool empty() const { return !node_; }
    const std::string& path() const { return path_; }
    // The picture's own pixel size (zero when empty).
    Size naturalSize() const;
    // Covers the rectangle (0, 0, size) of the widget, scaled by `zoom` about its centre.
    void fit(const Size& size, float zoom = 1);
    Node* node() const { return node_.get(); }

private:
    std::string path_;
    Retained<Node> node_;
    bool scale9_ = false;
};

}  // namespace engine::ui
