#pragma once

#include <string>

#include "QZPopLayer.h"
#include "QZString.h"

namespace engine {
class Menu;
class NineSlice;
class Node;
class Sprite;
class TextLabel;
}  // namespace engine

// A message box with a title, a wrapped content text and one or two buttons. The buttons
// call `callbackFunc` on `callbackTarget` with the pressed item (tag 0 first button, 1 the
// second); the handler closes the box itself: the box is the item's parent's parent's
// parent (item, menu, background, box).
class PopMessageBoxLayer : public QZPopLayer {
public:
    // A member function of the target taking the pressed button. Make one from any class's
    // member with messageBoxHandler(&MyLayer::onBox).
    using CallbackFunc = void (engine::Object::*)(engine::Node*);
    template <typename T>
    static CallbackFunc messageBoxHandler(void (T::*func)(engine::Node*)) {
        return static_cast<CallbackFunc>(func);
    }

    static PopMessageBoxLayer* create();
    // A box whose background is `image` (a plain sprite when the box's content size stays
    // (0, 0), a nine-slice of the content size otherwise).
    static PopMessageBoxLayer* createBackGround(const std::string& image);
    // The standard 600 x 350 box. `button2` null makes a one-button box. Autoreleased, not
    // yet added to a parent: the caller adds it to itself at kPopLayerZOrder.
    static PopMessageBoxLayer* createTipLayer(QZString* title, QZString* content, QZString* button1,
                                              QZString* button2, engine::Object* target,
                                              CallbackFunc func);

    // The standard one-button tip ("提示", `content`, "确定") added to `parent` at
    // kPopLayerZOrder; its button closes it. Null when it cannot be made.
    static PopMessageBoxLayer* showTip(engine::Node* parent, const std::string& content);

    bool init() override;
    ~PopMessageBoxLayer() override;
    // Lays the box out: background, buttons spread at (i + 1) / (n + 1) of its width, title
    // and content.
    void onEnter() override;

    void setTitle(const std::string& text, int fontSize);
    void setContentText(const std::string& text, int fontSize, int margin, int marginTop);
    void setCallbackFunc(engine::Object* target, CallbackFunc func);
    bool addButton(const std::string& normalImage, const std::string& selectedImage,
                   const std::string& text, int tag);
    // Calls the handler when both target and function are set; never closes the box.
    void buttonCallback(engine::Node* sender);
    // showTip's handler: closes this box.
    void closeTip(engine::Node* button);

    virtual engine::Menu* getMenuButton() const { return menu_; }
    virtual void setMenuButton(engine::Menu* menu);
    virtual engine::Sprite* getSpriteBackGround() const { return spriteBackGround_; }
    virtual void setSpriteBackGround(engine::Sprite* sprite);
    virtual engine::NineSlice* getSprite9BackGround() const { return sprite9BackGround_; }
    virtual void setSprite9BackGround(engine::NineSlice* sprite);
    virtual engine::TextLabel* getLabelTitle() const { return labelTitle_; }
    virtual void setLabelTitle(engine::TextLabel* label);
    virtual engine::TextLabel* getLabelContentText() const { return labelContentText_; }
    virtual void setLabelContentText(engine::TextLabel* label);

    int getContentMargin() const { return contentMargin_; }
    int getContentMarginTop() const { return contentMarginTop_; }
    // The background in use once the box is on screen (null before).
    engine::Node* getBackGround() const { return background_; }

protected:
    PopMessageBoxLayer() = default;

private:
    int contentMargin_ = 0;
    int contentMarginTop_ = 0;
    engine::Object* callbackTarget_ = nullptr;  // not retained
    CallbackFunc callbackFunc_ = nullptr;
    engine::Menu* menu_ = nullptr;                    // retained
    engine::Sprite* spriteBackGround_ = nullptr;      // retained
    engine::NineSlice* sprite9BackGround_ = nullptr;  // retained
    engine::TextLabel* labelTitle_ = nullptr;         // retained
    engine::TextLabel* labelContentText_ = nullptr;   // retained
    engine::Node* background_ = nullptr;              // the chosen one, a child
    bool laidOut_ = false;
};
