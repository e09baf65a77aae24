#pragma once

#include <string>

#include "engine/ui/PicturePart.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// A plain container with an optional background colour and picture, optionally clipping
// its children to its rectangle.
class Panel : public Widget {
public:
    static Panel* create();
    bool init() override;
    std::string getDescription() const override { return "Panel"; }

    void setBackgroundColor(const Rgba& color);
    void clearBackgroundColor() { hasColor_ = false; }
    bool hasBackgroundColor() const { return hasColor_; }
    const Rgba& getBackgroundColor() const { return color_; }
    // Stretched to the panel's size; nine-sliced when `scale9`. An empty path removes it.
    void setBackgroundImage(const std::string& path, bool scale9 = false,
                            const CapInsets* insets = nullptr);
    const std::string& getBackgroundImage() const { return background_.path(); }

    void setClippingEnabled(bool on) { clip_ = on; }
    bool isClippingEnabled() const { return clip_; }
    bool clipsChildren() const override { return clip_; }

    void setContentSize(const Size& s) override;
    void visit(Renderer& renderer, const Transform2D& parentToWorld) override;
    void draw(Renderer& renderer, const Transform2D& toWorld) override;

protected:
    Panel() = default;

private:
    bool hasColor_ = false;
    Rgba color_;
    PicturePart background_;
    bool clip_ = false;
};

// The layout reader's name for a plain container.
using Layout = Panel;

}  // namespace engine::ui
