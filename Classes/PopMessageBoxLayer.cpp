/*
 * Collects the parts of a message box first and arranges them later. The create functions and
 * setters only store the backgrounds, a menu with its buttons, the labels, the margins and a
 * handler; the first onEnter picks one background by the content size and attaches the rest to it.
 * Everything therefore has to be set before the box enters the scene. The box holds its own
 * reference to each stored part, and the destructor gives those back. A press travels from the
 * menu item to buttonCallback and on to the target's handler, which has to take the box down.
 */
#include "PopMessageBoxLayer.h"

#include "QZGeometry.h"
#include "engine/scene/Director.h"
#include "engine/scene/ImageMenuItem.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"

namespace {

constexpr const char* kTipBackground = "data/imgs/popuplayer/bg.png";
constexpr const char* kTipButtonNormal = "data/imgs/popuplayer/pop_button1.png";
constexpr const char* kTipButtonSelected = "data/imgs/popuplayer/pop_button2.png";
constexpr std::uint8_t kBoxDimAlpha = 100;

// Swaps a retained member: retain the new one first so handing in the same object is safe.
template <typename T>
void swapRetained(T*& member, T* next) {
    // Handing in the current object leaves its count alone. Passing null just gives up the
    // reference, which is how the destructor uses it.
    if (member == next) return;
    if (next) next->retain();
    if (member) member->release();
    member = next;
}

// Taken from the design size and not from the box's content size, which serves only to choose and
// size the background.
engine::Vec2 designCentre() {
    const engine::Size& design = engine::Director::shared().designSize();
    return engine::Vec2(design.width / 2, design.height / 2);
}

}  // namespace

PopMessageBoxLayer* PopMessageBoxLayer::create() {
    PopMessageBoxLayer* layer = new PopMessageBoxLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    return engine::autoreleased(layer);
}

bool PopMessageBoxLayer::init() {
    if (!QZPopLayer::init()) return false;
    // A size of (0, 0) is the mark for a plain sprite background that onEnter() looks for. Setting
    // another size later, as createTipLayer does, switches the box to the nine-slice.
    setContentSize(engine::Size(0, 0));
    addChild(engine::ColorLayer::create(engine::Rgba(0, 0, 0, kBoxDimAlpha)));
    engine::Menu* menu = engine::Menu::create();
    // With the menu at its parent's origin, item positions worked out from the background's size
    // can be used unchanged.
    menu->setPosition(0, 0);
    setMenuButton(menu);
    return true;
}

PopMessageBoxLayer::~PopMessageBoxLayer() {
    // Null releases each reference and clears the member. The setters are virtual, but inside a
    // destructor these calls reach this class's versions, not an override in a subclass.
    setMenuButton(nullptr);
    setSpriteBackGround(nullptr);
    setSprite9BackGround(nullptr);
    setLabelTitle(nullptr);
    setLabelContentText(nullptr);
}

PopMessageBoxLayer* PopMessageBoxLayer::createBackGround(const std::string& image) {
    PopMessageBoxLayer* box = create();
    if (!box) return nullptr;
    // The image is loaded in both forms because the choice is made only in onEnter(), when the
    // content size is final. The form not chosen gets no parent from the layout and lives through
    // the reference held here.
    box->setSpriteBackGround(engine::Sprite::create(image));
    box->setSprite9BackGround(engine::NineSlice::create(image));
    return box;
}

PopMessageBoxLayer* PopMessageBoxLayer::createTipLayer(QZString* title, QZString* content,
                                                       QZString* button1, QZString* button2,
                                                       engine::Object* target, CallbackFunc func) {
    PopMessageBoxLayer* box = createBackGround(kTipBackground);
    if (!box) return nullptr;
    // The non-zero size selects the nine-slice. With the margins 100 and 260 given below, the text
    // area becomes 600 - 2 x 100 = 400 wide and 350 - 260 = 90 high.
    box->setContentSize(engine::Size(600, 350));
    box->setTitle(title ? title->getString() : std::string(), 28);
    box->setContentText(content ? content->getString() : std::string(), 26, 100, 260);
    box->setCallbackFunc(target, func);
    box->addButton(kTipButtonNormal, kTipButtonSelected,
                   button1 ? button1->getString() : std::string(), 0);
    // A null first caption still gives a button, with empty text; a null second caption gives no
    // button at all.
    if (button2) box->addButton(kTipButtonNormal, kTipButtonSelected, button2->getString(), 1);
    return box;
}

PopMessageBoxLayer* PopMessageBoxLayer::showTip(engine::Node* parent, const std::string& content) {
    if (!parent) return nullptr;
    PopMessageBoxLayer* box = createTipLayer(QZString::create("提示"), QZString::create(content),
                                             QZString::create("确定"), nullptr, nullptr, nullptr);
    if (!box) return nullptr;
    // The box can be its own target only once it exists, so it is created without one and gets its
    // handler here. The target is not retained, so this makes no reference cycle.
    box->setCallbackFunc(box, messageBoxHandler(&PopMessageBoxLayer::closeTip));
    parent->addChild(box, kPopLayerZOrder);
    return box;
}

void PopMessageBoxLayer::closeTip(engine::Node*) {
    // Leaving the parent may drop the last reference; `keep` holds the box until this function
    // returns.
    engine::Retained<PopMessageBoxLayer> keep(this);
    removeFromParent(true);
}

void PopMessageBoxLayer::onEnter() {
    QZPopLayer::onEnter();
    if (laidOut_) return;  // re-entering (added again) keeps the layout it has
    // Set before any work: the nodes attached below get a parent and must not be added a second
    // time.
    laidOut_ = true;

    engine::Size backgroundSize;
    const engine::Size& size = getContentSize();
    if (size.width == 0 && size.height == 0) {
        // A background is a precondition in both branches, since the buttons and labels become its
        // children; without one nothing is attached.
        if (!spriteBackGround_) return;
        spriteBackGround_->setPosition(designCentre());
        addChild(spriteBackGround_, 0, 0);
        background_ = spriteBackGround_;
        backgroundSize = spriteBackGround_->getTexture()
                             ? spriteBackGround_->getTexture()->getContentSize()
                             : spriteBackGround_->getContentSize();
    } else {
        if (!sprite9BackGround_) return;
        sprite9BackGround_->setContentSize(size);
        sprite9BackGround_->setPosition(designCentre());
        addChild(sprite9BackGround_, 0, 0);
        background_ = sprite9BackGround_;
        backgroundSize = size;
    }

    if (menu_) {
        background_->addChild(menu_);
        const auto& items = menu_->getChildren();
        // The + 1 leaves the same gap at both edges and keeps the division valid for an empty
        // menu. One button lands at 1/2 of the width, two at 1/3 and 2/3: in the 600 x 350 box
        // that is x = 200 and 400, at a height of 0.2 x 350 = 70.
        const float step = static_cast<float>(1.0 / static_cast<double>(items.size() + 1));
        for (std::size_t i = 0; i < items.size(); ++i) {
            items[i]->setPosition(
                QZVec2RateMake(background_, step * static_cast<float>(i + 1), 0.2f));
        }
    }
    if (labelTitle_) {
        labelTitle_->setPosition(QZVec2RateMake(background_, 0.5f, 0.85f));
        background_->addChild(labelTitle_);
    }
    if (labelContentText_) {
        labelContentText_->setPosition(QZVec2RateMake(background_, 0.5f, 0.5f));
        // The side margin is taken off twice and the top margin once, while the label itself stays
        // centred on the background.
        float w = backgroundSize.width - 2.0f * static_cast<float>(contentMargin_);
        float h = backgroundSize.height - static_cast<float>(contentMarginTop_);
        // Unsigned like the layout engine's text box; a margin wider than the box leaves
        // the text unwrapped rather than wrapping it into a huge box.
        unsigned uw = w > 0 ? static_cast<unsigned>(w) : 0u;
        unsigned uh = h > 0 ? static_cast<unsigned>(h) : 0u;
        labelContentText_->setDimensions(
            engine::Size(static_cast<float>(uw), static_cast<float>(uh)));
        labelContentText_->setHorizontalAlignment(engine::TextHAlign::Left);
        background_->addChild(labelContentText_);
    }
}

void PopMessageBoxLayer::setTitle(const std::string& text, int fontSize) {
    engine::TextLabel* label =
        engine::TextLabel::create(text, "", static_cast<float>(fontSize), engine::Size(),
                                  engine::TextHAlign::Left, engine::TextVAlign::Top);
    // When the label cannot be made, the title set earlier stays in place.
    if (!label) return;
    label->setTextColor(engine::Rgba(255, 255, 255, 255));
    label->enableOutline(engine::Rgba(0, 0, 0, 255), 2);
    setLabelTitle(label);
}

// The margins are only stored here; onEnter() turns them into the text area, so a call after the
// layout has no effect on the wrapping.
void PopMessageBoxLayer::setContentText(const std::string& text, int fontSize, int margin,
                                        int marginTop) {
    engine::TextLabel* label = engine::TextLabel::create(text, "", static_cast<float>(fontSize));
    if (label) label->setTextColor(engine::Rgba(0, 0, 0, 255));
    setLabelContentText(label);
    contentMargin_ = margin;
    contentMarginTop_ = marginTop;
}

// The target is a bare pointer, so it has to outlive the box or be replaced by null first. It must
// really be of the class whose method went through messageBoxHandler, because nothing checks that
// when the handler is called.
void PopMessageBoxLayer::setCallbackFunc(engine::Object* target, CallbackFunc func) {
    callbackTarget_ = target;
    callbackFunc_ = func;
}

// Add buttons before the box enters: the centre position given here is provisional, and onEnter()
// spreads the items the menu holds at that moment. They run from left to right in the order of
// adding; the tag only tells the handler which one was pressed.
bool PopMessageBoxLayer::addButton(const std::string& normalImage, const std::string& selectedImage,
                                   const std::string& text, int tag) {
    engine::ImageMenuItem* item = engine::ImageMenuItem::create(
        normalImage, selectedImage,
        [this](engine::ImageMenuItem* pressed) { buttonCallback(pressed); });
    if (!item) return false;
    item->setTag(tag);
    item->setPosition(designCentre());
    engine::TextLabel* label = engine::TextLabel::create(text, "", 28);
    if (label) {
        label->setTextColor(engine::Rgba(255, 255, 255, 255));
        label->enableOutline(engine::Rgba(0, 0, 0, 255), 2);
        const engine::Size& itemSize = item->getContentSize();
        label->setPosition(itemSize.width / 2, itemSize.height / 2);
        item->addChild(label);
    }
    if (menu_) menu_->addChild(item);
    return true;
}

void PopMessageBoxLayer::buttonCallback(engine::Node* sender) {
    if (!callbackTarget_ || !callbackFunc_) return;
    // The handler closes the box; keep it alive until the frame ends so nothing below this
    // call runs on a freed box.
    retain();
    autorelease();
    (callbackTarget_->*callbackFunc_)(sender);
}

// Like the setters below, this changes only the retained member. Nodes that onEnter() has already
// attached stay where they are.
void PopMessageBoxLayer::setMenuButton(engine::Menu* menu) {
    swapRetained(menu_, menu);
}
void PopMessageBoxLayer::setSpriteBackGround(engine::Sprite* sprite) {
    swapRetained(spriteBackGround_, sprite);
}
void PopMessageBoxLayer::setSprite9BackGround(engine::NineSlice* sprite) {
    swapRetained(sprite9BackGround_, sprite);
}
void PopMessageBoxLayer::setLabelTitle(engine::TextLabel* label) {
    swapRetained(labelTitle_, label);
}
void PopMessageBoxLayer::setLabelContentText(engine::TextLabel* label) {
    swapRetained(labelContentText_, label);
}
