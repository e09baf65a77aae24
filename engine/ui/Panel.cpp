/*
 * Draws a container's own rectangle, a flat colour quad with an optional picture over it, and
 * leaves the children to Widget::visit. With clipping on, visit wraps that whole traversal in a
 * renderer clip, so the panel and its children are cut alike. The picture has no layout of its
 * own, so it is refitted whenever it is loaded or the panel changes size.
 */
#include "engine/ui/Panel.h"

#include "engine/render/Renderer.h"

namespace engine::ui {

Panel* Panel::create() {
    return finishCreate(new Panel());
}

bool Panel::init() {
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2(0, 0));
    return true;
}

void Panel::setBackgroundColor(const Rgba& color) {
    color_ = color;
    hasColor_ = true;
}

void Panel::setBackgroundImage(const std::string& path, bool scale9, const CapInsets* insets) {
    // Null insets pass a default value plus a false flag, so the nine-slice is created from the
    // path alone.
    background_.load(path, scale9, insets ? *insets : CapInsets(), insets != nullptr);
    background_.fit(getContentSize());
}

void Panel::setContentSize(const Size& s) {
    Widget::setContentSize(s);
    background_.fit(s);
}

void Panel::visit(Renderer& renderer, const Transform2D& parentToWorld) {
    if (!clip_ || !isVisible()) {
        Widget::visit(renderer, parentToWorld);
        return;
    }
    // This transform serves the clip rectangle alone; Widget::visit still gets the parent's
    // transform. Every pushClip needs its popClip, or later siblings would stay clipped.
    const Transform2D toWorld = getNodeToParentTransform().then(parentToWorld);
    renderer.pushClip(toWorld.applyToRect(Rect(Vec2(), getContentSize())));
    Widget::visit(renderer, parentToWorld);
    renderer.popClip();
}

void Panel::draw(Renderer& renderer, const Transform2D& toWorld) {
    if (hasColor_) {
        const Size s = getContentSize();
        // Colour alpha and displayed opacity multiply as fractions of 255, so 128 with 128 gives
        // 64.
        const std::uint8_t alpha =
            static_cast<std::uint8_t>(color_.a * getDisplayedOpacity() / 255);
        const Rgb tint = getDisplayedColor();
        const Rgba c(static_cast<std::uint8_t>(color_.r * tint.r / 255),
                     static_cast<std::uint8_t>(color_.g * tint.g / 255),
                     static_cast<std::uint8_t>(color_.b * tint.b / 255), alpha);
        const Vec2 p[4] = {toWorld.apply(Vec2(0, 0)), toWorld.apply(Vec2(s.width, 0)),
                           toWorld.apply(Vec2(s.width, s.height)),
                           toWorld.apply(Vec2(0, s.height))};
        const Vertex v[4] = {{p[0].x, p[0].y, 0, 1, c},
                             {p[1].x, p[1].y, 1, 1, c},
                             {p[2].x, p[2].y, 1, 0, c},
                             {p[3].x, p[3].y, 0, 0, c}};
        // Split along BR-TL, as Armature explains.
        static const std::uint16_t kQuad[6] = {0, 1, 3, 1, 2, 3};
        if (alpha > 0) renderer.drawTriangles(nullptr, v, 4, kQuad, 6, BlendMode::Normal);
    }
    drawPart(background_.node(), renderer, toWorld);
}

}  // namespace engine::ui
