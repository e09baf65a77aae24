#pragma once

#include <string>

#include "engine/ui/PicturePart.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// One picture. Its size is the picture's unless nine-slicing is on, which stretches the
// picture to whatever size is set.
class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& path);
    std::string getDescription() const override { return "ImageView"; }

    void loadTexture(const std::string& path);
    const std::string& getTexturePath() const { return picture_.path(); }
    void setScale9Enabled(bool on);
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(const CapInsets& insets);

    void setContentSize(const Size& s) override;
    void draw(Renderer& renderer, const Transform2D& toWorld) override;

protected:
    ImageView() = default;

private:
    void reload();

    PicturePart picture_;
    std::string path_;
    bool scale9_ = false;
    bool useInsets_ = false;
    CapInsets insets_;
};

}  // namespace engine::ui
