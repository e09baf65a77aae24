// Image menu items inside a pop-up: pressed look, activation on release inside, and the
// menu's place in the touch order between the pop-up and its buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

std::vector<std::uint8_t> pixels(int w, int h) {
    return std::vector<std::uint8_t>(std::size_t(w) * std::size_t(h) * 4, 255);
}

// A scene with a layer that hears every touch, and over it a swallowing pop-up holding a
// background picture, a menu and one 100 x 40 button centred at (200, 300).
struct MenuTest : ::testing::Test {
    Harness harness;
    std::vector<std::string> events;
    Layer* base = nullptr;
    Layer* popup = nullptr;
    Menu* menu = nullptr;
    ImageMenuItem* item = nullptr;

    TouchListener* claimAll(const std::string& who) {
        TouchListener* l = TouchListener::create();
        l->setSwallowTouches(true);
        l->onBegan = [this, who](const Touch&) {
            events.push_back(who);
            return true;
        };
        return l;
    }

    void SetUp() override {
        TextureCache::shared().addTextureFromPixels("test/normal.png", 100, 40, pixels(100, 40));
        TextureCache::shared().addTextureFromPixels("test/selected.png", 100, 40, pixels(100, 40));
        TextureCache::shared().addTextureFromPixels("test/disabled.png", 100, 40, pixels(100, 40));
        TextureCache::shared().addTextureFromPixels("test/bg.png", 640, 960, pixels(640, 960));
        Scene* scene = Scene::create();
        base = Layer::create();
        scene->addChild(base);
        InputDispatcher::shared().addTouchListener(claimAll("base"), base);
        popup = Layer::create();
        base->addChild(popup, 10000000);
        InputDispatcher::shared().addTouchListener(claimAll("popup"), popup);
        Sprite* background = Sprite::create("test/bg.png");
        background->setAnchorPoint(Vec2(0, 0));
        popup->addChild(background);
        menu = Menu::create();
        background->addChild(menu);
        item = ImageMenuItem::create(
            "test/normal.png", "test/selected.png", "test/disabled.png",
            [this](ImageMenuItem* i) { events.push_back("item " + std::to_string(i->getTag())); });
        item->setTag(1);
        item->setPosition(200, 300);
        menu->addChild(item);
        Director::shared().runFirstScene(scene);
        harness.stepFrame();
    }
    void TearDown() override { TextureCache::shared().purge(); }
};

TEST_F(MenuTest, ReleaseInsideActivatesWithThePressedLookInBetween) {
    EXPECT_EQ(item->getContentSize(), Size(100, 40));
    harness.touchDown(Vec2(240, 315));
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(item->getSelectedImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    EXPECT_TRUE(events.empty());  // nothing yet, and the pop-up below never asked
    harness.touchUp(Vec2(240, 315));
    EXPECT_EQ(events, (std::vector<std::string>{"item 1"}));
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(item->getNormalImage()->isVisible());
}

TEST_F(MenuTest, SlidingOffTheButtonOrMissingItDoesNotActivate) {
    harness.touchDown(Vec2(200, 300));
    harness.touchMove(Vec2(400, 300));
    EXPECT_FALSE(item->isSelected());
    harness.touchUp(Vec2(400, 300));
    EXPECT_TRUE(events.empty());

    // A touch beside the button is the pop-up's, which swallows it: the layer below hears
    // nothing.
    harness.touchDown(Vec2(500, 800));
    harness.touchUp(Vec2(500, 800));
    EXPECT_EQ(events, (std::vector<std::string>{"popup"}));

    // A disabled button shows so and lets the touch through to the pop-up.
    events.clear();
    item->setEnabled(false);
    EXPECT_TRUE(item->getDisabledImage()->isVisible());
    harness.touchDown(Vec2(200, 300));
    harness.touchUp(Vec2(200, 300));
    EXPECT_EQ(events, (std::vector<std::string>{"popup"}));
}

TEST_F(MenuTest, ACallbackMayCloseThePopUpThatHoldsItsMenu) {
    // The message box shape: item -> menu -> background -> box, removed from the callback.
    item->setCallback([this](ImageMenuItem* i) {
        events.push_back("close");
        i->getParent()->getParent()->getParent()->removeFromParent();
    });
    harness.touchDown(Vec2(200, 300));
    harness.touchUp(Vec2(200, 300));
    EXPECT_EQ(events, (std::vector<std::string>{"close"}));
    EXPECT_TRUE(base->getChildren().empty());
    harness.touchDown(Vec2(200, 300));
    harness.touchUp(Vec2(200, 300));
    EXPECT_EQ(events, (std::vector<std::string>{"close", "base"}));
}

}  // namespace
