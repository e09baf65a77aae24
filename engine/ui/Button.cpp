/*
 * Shows one of three pictures according to the button's state, with an optional title over it.
 * Paths, insets and the nine-slice flag are kept so that reload can build the pictures again;
 * relayout then fits them to the content size, tints the normal one and centres the title. Setters
 * that change size or state finish with relayout, while draw only picks the part getLook names,
 * falling back to the normal picture where the wanted one is empty.
 */
#include "engine/ui/Button.h"

namespace engine::ui {

namespace {

// Without a pressed picture a press darkens the normal one and swells it a little.
const Rgb kPressedTint(191, 191, 191);
constexpr float kPressedZoom = 1.1f;
const Rgb kDisabledTint(128, 128, 128);

}  // namespace

Button* Button::create() {
    return finishCreate(new Button());
}

Button* Button::create(const std::string& normal, const std::string& pressed,
                       const std::string& disabled) {
    Button* b = create();
    if (b) b->loadTextures(normal, pressed, disabled);
    return b;
}

bool Button::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled) {
    normalPath_ = normal;
    pressedPath_ = pressed;
    disabledPath_ = disabled;
    reload();
    // A nine-slice keeps the size it was given; until it has one, the picture's own.
    if (!scale9_ || getContentSize() == Size()) Widget::setContentSize(normal_.naturalSize());
    relayout();
}

void Button::reload() {
    normal_.load(normalPath_, scale9_, insets_, useInsets_);
    pressed_.load(pressedPath_, scale9_, insets_, useInsets_);
    disabled_.load(disabledPath_, scale9_, insets_, useInsets_);
}

void Button::setScale9Enabled(bool on) {
    if (on == scale9_) return;
    scale9_ = on;
    reload();
    // Switching nine-slice off gives up any size that was set and returns to the picture's own.
    if (!scale9_ || getContentSize() == Size()) Widget::setContentSize(normal_.naturalSize());
    relayout();
}

void Button::setCapInsets(const CapInsets& insets) {
    insets_ = insets;
    // The insets are stored even while nine-slice is off; setScale9Enabled reloads with them
    // later.
    useInsets_ = true;
    if (scale9_) {
        reload();
        relayout();
    }
}

void Button::setContentSize(const Size& s) {
    Widget::setContentSize(s);
    relayout();
}

Button::Look Button::getLook() const {
    // The order matters: a disabled button that is also pressed or highlighted still shows as
    // disabled.
    if (!isEnabled()) return Look::Disabled;
    if (isPressed() || bright_ == BrightStyle::Highlight) return Look::Pressed;
    return Look::Normal;
}

void Button::relayout() {
    const Size size = getContentSize();
    const Look look = getLook();
    // Only a finger enlarges: a highlighted button left untouched gets the tint at scale 1. With a
    // pressed picture of its own neither applies.
    const bool zoom = look == Look::Pressed && pressed_.empty() && isPressed();
    normal_.fit(size, zoom ? kPressedZoom : 1.0f);
    pressed_.fit(size);
    disabled_.fit(size);
    // The colour is set on every pass, so a return to the normal look replaces the last tint with
    // Rgb().
    if (Node* n = normal_.node()) {
        n->setColor(look == Look::Pressed && pressed_.empty()     ? kPressedTint
                    : look == Look::Disabled && disabled_.empty() ? kDisabledTint
                                                                  : Rgb());
    }
    if (title_) title_->setPosition(size.width * 0.5f, size.height * 0.5f);
}

void Button::onPressStateChanged() {
    relayout();
}

void Button::setBrightStyle(BrightStyle style) {
    bright_ = style;
    relayout();
}

void Button::setEnabled(bool on) {
    Widget::setEnabled(on);
    relayout();
}

TextLabel* Button::ensureTitle() {
    if (!title_) {
        title_.reset(TextLabel::create("", "", 24));
        if (title_) {
            title_->setAnchorPoint(Vec2(0.5f, 0.5f));
            // The title is drawn as a part and relayout is what places it, so a new label would
            // stay off centre until the next change without this call.
            relayout();
        }
    }
    return title_.get();
}

void Button::setTitleText(const std::string& text) {
    // No label is made just to hold nothing. An existing one is kept with an empty text, which
    // draw skips, so its font, size and colour survive for the next title.
    if (text.empty() && !title_) return;
    if (TextLabel* t = ensureTitle()) t->setString(text);
}

std::string Button::getTitleText() const {
    return title_ ? title_->getString() : std::string();
}

void Button::setTitleFontName(const std::string& fontPath) {
    if (TextLabel* t = ensureTitle()) t->setFontPath(fontPath);
}

void Button::setTitleFontSize(float size) {
    if (TextLabel* t = ensureTitle()) t->setFontSize(size);
}

void Button::setTitleColor(const Rgb& color) {
    if (TextLabel* t = ensureTitle()) t->setTextColor(Rgba(color, 255));
}

void Button::enableTitleOutline(const Rgb& color, float width) {
    if (TextLabel* t = ensureTitle()) {
        if (width > 0) {
            t->enableOutline(Rgba(color, 255), width);
        } else {
            t->disableOutline();
        }
    }
}

void Button::draw(Renderer& renderer, const Transform2D& toWorld) {
    switch (getLook()) {
        case Look::Disabled:
            drawPart(disabled_.empty() ? normal_.node() : disabled_.node(), renderer, toWorld);
            break;
        case Look::Pressed:
            drawPart(pressed_.empty() ? normal_.node() : pressed_.node(), renderer, toWorld);
            break;
        case Look::Normal:
            drawPart(normal_.node(), renderer, toWorld);
            break;
    }
    if (title_ && !title_->getString().empty()) drawPart(title_.get(), renderer, toWorld);
}

}  // namespace engine::ui
