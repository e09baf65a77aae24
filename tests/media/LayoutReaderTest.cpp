/*
 * Checks the layout reader and the widgets it builds, with no window and no picture files. The
 * fixture puts plain pictures of known size into the shared texture cache, so the sizes the tests
 * expect follow from those numbers. Most tests load one popup layout, hang it in the running
 * scene, send touches to the shared dispatcher and compare what listeners recorded. Director,
 * dispatcher, search paths and log settings are shared by the whole process, so the fixture resets
 * them around each test. A frame has to run before a touch is sent, because draw order decides
 * which listener is asked first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Files.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/AtlasText.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Length of one frame in seconds; 240 such frames make the four seconds the scroll test waits for
// inertia to settle.
constexpr float kStep = 1.0f / 60.0f;

// Stores an opaque white picture under the path a layout would name. The cache takes four bytes
// per pixel, so the 100 x 50 button picture needs 20000 bytes, all 255.
void seedPicture(const std::string& key, int w, int h) {
    TextureCache::shared().addTextureFromPixels(
        key, w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h * 4), 255));
}

// Gives each test a running empty scene and the seeded pictures, with helpers to load the popup,
// send taps and record widget events.
class LayoutReaderTest : public ::testing::Test {
protected:
    // The pictures go in before any layout is loaded, since widgets take their natural size from
    // them. The dispatcher is reset before the scene starts, so a listener left by an earlier test
    // cannot hear this one's touches.
    void SetUp() override {
        Files::shared().addSearchPath(DEMONSKY_FIXTURE_DIR);
        seedPicture("ui/btn.png", 100, 50);
        seedPicture("ui/bar.png", 200, 20);
        seedPicture("ui/bg.png", 640, 960);
        seedPicture("ui/digits.png", 110, 20);
        InputDispatcher::shared().reset();
        scene_ = Scene::create();
        Director::shared().runFirstScene(scene_);
    }
    // The malformed-layout test turns log quiet on and leaves it on, also when an ASSERT ends it
    // early, so this is where normal logging comes back.
    void TearDown() override {
        setLogSink({});
        setLogQuiet(false);
        Director::shared().reset();
        InputDispatcher::shared().reset();
        Files::shared().clearSearchPaths();
    }

    // A layer under the layout with its own swallowing listener, as the game's screens have.
    Layer* addLayerWithListener(int z, int* heard) {
        // The listener is tied to the layer, so its place among other listeners follows the
        // layer's z. It claims each touch by returning true and counts it through heard, which has
        // to outlive the listener.
        Layer* layer = Layer::create();
        scene_->addChild(layer, z);
        TouchListener* l = TouchListener::create();
        l->setSwallowTouches(true);
        l->onBegan = [heard](const Touch&) {
            ++*heard;
            return true;
        };
        InputDispatcher::shared().addTouchListener(l, layer);
        return layer;
    }
    // Hands back the loaded root even when it is null. EXPECT is used because ASSERT cannot be
    // used in a function that returns a value; the null check keeps addChild from getting a null
    // child.
    Widget* loadInto(Node* parent) {
        Widget* root = LayoutReader::load("ui/popup.ExportJson");
        EXPECT_NE(root, nullptr);
        if (root) parent->addChild(root);
        return root;
    }
    void frame() { Director::shared().frame(kStep, renderer_); }
    // Presses and releases at one point with the same touch id, which is what a button needs to
    // report Ended.
    void tap(const Vec2& p) {
        frame();  // draw order decides who is asked first
        InputDispatcher::shared().dispatchTouch(TouchPhase::Began, 1, p);
        InputDispatcher::shared().dispatchTouch(TouchPhase::Ended, 1, p);
    }
    // Appends each event to out in order of arrival. The listener keeps the bare pointer, so the
    // vector has to live as long as touches can still reach the widget.
    static void record(Widget* w, std::vector<TouchEventType>* out) {
        w->addTouchEventListener([out](Widget*, TouchEventType t) { out->push_back(t); });
    }

    Scene* scene_ = nullptr;
    NullRenderer renderer_;
};

// The root is never added to a scene here: names, sizes and the tree can be checked without a
// frame.
TEST_F(LayoutReaderTest, BuildsTheTreeAndFindsWidgetsByNameAtAnyDepth) {
    Widget* root = LayoutReader::load("ui/popup.ExportJson");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getDescription(), "Panel");
    EXPECT_EQ(root->getName(), "Panel_root");
    // The root must not take touches, or empty space in a popup would never fall through to the
    // layer beneath it.
    EXPECT_FALSE(root->isTouchEnabled());

    Button* ok = root->findByName<Button>("Button_ok");  // three levels down
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->getTag(), 7);
    EXPECT_EQ(ok->getContentSize(), Size(100, 50));
    EXPECT_EQ(ok->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(ok->isTouchEnabled());
    EXPECT_EQ(ok->getTitleText(), "OK");
    EXPECT_EQ(root->findByName("Panel_box")->getAnchorPoint(), Vec2(0, 0));
    // Nine-sliced pictures take the given size, or the picture's own without one.
    EXPECT_EQ(root->findByName("Button_wide")->getContentSize(), Size(300, 60));
    EXPECT_EQ(root->findByName("Image_frame")->getContentSize(), Size(100, 50));

    // Missing names and the wrong kind both give null.
    EXPECT_EQ(root->findByName("Button_missing"), nullptr);
    EXPECT_EQ(root->findByName<ImageView>("Button_ok"), nullptr);

    auto* atlas = root->findByName<AtlasText>("Atlas_score");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getGlyphCount(), 4u);  // 'x' is not in the atlas
    // Four known glyphs fill 40 points, 10 each, so the character without a glyph takes up no
    // width.
    EXPECT_EQ(atlas->getContentSize(), Size(40, 20));
    EXPECT_EQ(root->findByName<Text>("Label_gold")->getString(), "0");

    // A scroll view's children live in its inner container, which starts at the top.
    auto* list = root->findByName<ScrollView>("ScrollView_list");
    ASSERT_NE(list, nullptr);
    Node* row = root->findByName("Button_row");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getParent(), list->getInnerContainer());
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 600));
    // The window is 300 high and the inner container 600, so lining up their tops puts the
    // container's bottom at 300 - 600 = -300.
    EXPECT_FLOAT_EQ(list->getInnerContainer()->getPositionY(), -300);
    // Through a plain node pointer too, as a screen that only knows a Node would call it.
    static_cast<Node*>(list)->removeAllChildren();
    EXPECT_EQ(list->getInnerContainer()->getChildrenCount(), 0u);
    EXPECT_EQ(list->getChildrenCount(), 1u);  // the inner container stays
    // The arguments after the child are z order 0 and tag 3; looking up tag 3 in the inner
    // container proves that addChild forwards there too.
    list->addChild(Button::create("ui/btn.png"), 0, 3);
    EXPECT_NE(list->getInnerContainer()->getChildByTag(3), nullptr);
}

// Runs each bad layout through the reader and asks for three things: a null result, exactly one
// log line, and in that line both the source name and the detail at fault.
TEST_F(LayoutReaderTest, MissingOrMalformedLayoutsLogOneLineAndGiveNoTree) {
    struct Case {
        const char* name;
        std::string text;     // empty: load the file `name`
        const char* mention;  // the log line names this
    };
    // Builds 100 panels nested around one innermost panel, then closes each level and the outer
    // object. The JSON is well formed, so depth is the only thing left to refuse.
    std::string deep = R"({"type":"layout","root":)";
    for (int i = 0; i < 100; ++i) deep += R"({"kind":"Panel","children":[)";
    deep += R"({"kind":"Panel"})";
    for (int i = 0; i < 100; ++i) deep += "]}";
    deep += "}";
    // Rows with text are parsed from the string and use name only as a label; rows with empty text
    // load name as a file. The tag 1e30 is a valid JSON number but far beyond any 64-bit integer,
    // so it has to be refused and not converted.
    const std::vector<Case> cases = {
        {"too-deep", deep, "nested"},
        {"ui/truncated.ExportJson", "", "truncated"},
        {"ui/unknown_kind.ExportJson", "", "Slider"},
        {"ui/nowhere.ExportJson", "", "nowhere"},
        {"no-normal", R"({"type":"layout","root":{"kind":"Button","name":"Button_x"}})",
         "Button_x"},
        {"bad-children", R"({"type":"layout","root":{"kind":"Panel","children":{}}})", "children"},
        {"wrong-type", R"({"type":"armature","armatures":[]})", "layout"},
        {"bad-position", R"({"type":"layout","root":{"kind":"Panel","position":"middle"}})",
         "position"},
        {"huge-tag", R"({"type":"layout","root":{"kind":"Panel","tag":1e30}})", "tag"},
    };
    setLogQuiet(true);
    for (const Case& c : cases) {
        // A fresh list for each case, so the count of one line is per case and not a running
        // total.
        std::vector<std::string> lines;
        setLogSink([&](const std::string& l) { lines.push_back(l); });
        Widget* w = c.text.empty() ? LayoutReader::load(c.name)
                                   : LayoutReader::loadFromString(c.text, c.name);
        // The sink holds a reference to lines, which dies at the end of this pass. It is removed
        // before the checks because a failing ASSERT leaves the test at once.
        setLogSink({});
        EXPECT_EQ(w, nullptr) << c.name;
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_NE(lines[0].find(c.name), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.mention), std::string::npos) << lines[0];
    }
}

// Follows one button through a full tap, a press that slides off, and touches it must ignore,
// comparing both its look and the exact order of its events.
TEST_F(LayoutReaderTest, ButtonActsOnlyWhenTheTouchEndsInsideIt) {
    Widget* root = loadInto(scene_);
    Button* ok = root->findByName<Button>("Button_ok");
    std::vector<TouchEventType> events;
    record(ok, &events);
    const Vec2 centre(320, 400), outside(320, 200);

    // The touches below go straight to the dispatcher and not through tap(), so the frame that
    // settles draw order has to be run by hand.
    frame();
    auto& input = InputDispatcher::shared();
    input.dispatchTouch(TouchPhase::Began, 1, centre);
    EXPECT_EQ(ok->getLook(), Button::Look::Pressed);
    input.dispatchTouch(TouchPhase::Ended, 1, centre);
    EXPECT_EQ(ok->getLook(), Button::Look::Normal);
    EXPECT_EQ(events, (std::vector<TouchEventType>{TouchEventType::Began, TouchEventType::Ended}));

    events.clear();
    input.dispatchTouch(TouchPhase::Began, 1, centre);
    input.dispatchTouch(TouchPhase::Moved, 1, outside);
    EXPECT_EQ(ok->getLook(), Button::Look::Normal);  // slid off: no longer pressed
    input.dispatchTouch(TouchPhase::Ended, 1, outside);
    // The release outside arrives as Canceled, not Ended, so a handler that acts on Ended does
    // nothing for a press that slid away.
    EXPECT_EQ(events, (std::vector<TouchEventType>{TouchEventType::Began, TouchEventType::Moved,
                                                   TouchEventType::Canceled}));

    events.clear();
    tap(outside);  // begun elsewhere: the button hears nothing
    // Each obstacle is undone before the next is set, so each tap is blocked by one cause alone:
    // disabled, hidden, then hidden through its parent panel.
    ok->setEnabled(false);
    tap(centre);
    ok->setEnabled(true);
    ok->setVisible(false);
    tap(centre);
    ok->setVisible(true);
    root->findByName("Panel_box")->setVisible(false);  // hidden with its ancestor
    tap(centre);
    EXPECT_TRUE(events.empty());

    // Highlighted is a look, not a press.
    ok->setHighlighted(true);
    EXPECT_EQ(ok->getLook(), Button::Look::Pressed);
    ok->setHighlighted(false);
    EXPECT_EQ(ok->getLook(), Button::Look::Normal);
}

// Loads the same layout twice, under a menu layer and under a popup layer far above it, so two
// identical buttons share one spot. Lookups start from each copy's own root, so the shared name
// still finds the right one.
TEST_F(LayoutReaderTest, PopUpButtonsWinOverTheLayerBelowWhileThePopUpSwallowsTheRest) {
    int menuHeard = 0, popupHeard = 0;
    Layer* menu = addLayerWithListener(0, &menuHeard);
    Widget* menuLayout = loadInto(menu);
    std::vector<TouchEventType> menuButton, popupButton;
    record(menuLayout->findByName("Button_ok"), &menuButton);

    Layer* popup = addLayerWithListener(10000000, &popupHeard);
    Widget* popupLayout = loadInto(popup);
    record(popupLayout->findByName("Button_ok"), &popupButton);

    tap(Vec2(320, 400));  // on the pop-up's button (the menu's one lies beneath it)
    EXPECT_EQ(popupButton.back(), TouchEventType::Ended);
    EXPECT_EQ(popupHeard, 0);
    EXPECT_TRUE(menuButton.empty());
    EXPECT_EQ(menuHeard, 0);

    tap(Vec2(600, 100));  // elsewhere: the pop-up layer takes it, the menu hears nothing
    EXPECT_EQ(popupHeard, 1);
    EXPECT_EQ(menuHeard, 0);

    // With the pop-up gone, the same taps reach the menu; its layout root takes no touches,
    // so empty space falls through to the layer.
    popup->removeFromParent();
    // tap() draws a frame first, so this touch is routed by the tree as it is after the removal.
    tap(Vec2(320, 400));
    EXPECT_EQ(menuButton.back(), TouchEventType::Ended);
    tap(Vec2(600, 100));
    EXPECT_EQ(menuHeard, 1);
}

// The handler takes the tree out of the scene while its own button is still delivering the event,
// so the button has to survive until that call returns.
TEST_F(LayoutReaderTest, HandlerMayRemoveTheWholeTreeOnRelease) {
    Widget* root = loadInto(scene_);
    int calls = 0;
    root->findByName("Button_ok")->addTouchEventListener([&](Widget* sender, TouchEventType t) {
        ++calls;
        if (t == TouchEventType::Ended) {
            // Climbs from the sender to the node directly below the scene, so the handler needs no
            // pointer to the layout root.
            Node* top = sender;
            while (top->getParent() != scene_) top = top->getParent();
            top->removeFromParent(true);
        }
    });
    tap(Vec2(320, 400));
    frame();  // the pool lets the tree go
    // One call for Began and one for Ended; the second tap at the same spot must not add a third.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
    tap(Vec2(320, 400));
    EXPECT_EQ(calls, 2);
}

TEST_F(LayoutReaderTest, ProgressBarClampsItsPercentAndCutsItsPicture) {
    struct Case {
        float set, percent;
    };
    const Case cases[] = {{-20, 0},   {0, 0},     {37.5f, 37.5f},
                          {100, 100}, {150, 100}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    ProgressBar* bar = ProgressBar::create("ui/bar.png");
    for (const Case& c : cases) {
        bar->setPercent(c.set);
        EXPECT_FLOAT_EQ(bar->getPercent(), c.percent) << c.set;
        // The picture is 200 wide, so each percent shows 2 points: 37.5 gives 75. Out-of-range
        // values clamp first, so 150 gives 200, and NaN counts as 0.
        EXPECT_FLOAT_EQ(bar->getShownRect().size.width, 2 * c.percent) << c.set;
        EXPECT_EQ(bar->getContentSize(), Size(200, 20));  // the widget keeps its full size
    }
    bar->setPercent(25);
    EXPECT_FLOAT_EQ(bar->getShownRect().minX(), 0);
    bar->setDirection(ProgressDirection::RightToLeft);
    // A quarter of 200 is 50 points; filled from the right, the shown part starts at 200 - 50 =
    // 150.
    EXPECT_FLOAT_EQ(bar->getShownRect().minX(), 150);

    Widget* root = LayoutReader::load("ui/popup.ExportJson");
    auto* hp = root->findByName<ProgressBar>("ProgressBar_hp");
    EXPECT_FLOAT_EQ(hp->getPercent(), 40);
    EXPECT_EQ(hp->getDirection(), ProgressDirection::RightToLeft);
}

TEST_F(LayoutReaderTest, ScrollViewDragsFromARowCancelsItsTapAndClipsHiddenRows) {
    Widget* root = loadInto(scene_);
    auto* list = root->findByName<ScrollView>("ScrollView_list");
    std::vector<TouchEventType> row, far;
    record(root->findByName("Button_row"), &row);
    record(root->findByName("Button_far"), &far);

    // Button_far sits in the inner container below the window: not touchable there.
    tap(Vec2(120, 360));
    EXPECT_TRUE(far.empty());

    frame();
    auto& input = InputDispatcher::shared();
    // The drag starts on Button_row, so the row hears Began before the list takes the touch over
    // as a scroll.
    input.dispatchTouch(TouchPhase::Began, 1, Vec2(120, 880));
    input.dispatchTouch(TouchPhase::Moved, 1, Vec2(120, 885));  // within the slop: still a tap
    EXPECT_TRUE(list->getScrollOffset() == 0);
    input.dispatchTouch(TouchPhase::Moved, 1, Vec2(120, 900));
    input.dispatchTouch(TouchPhase::Moved, 1, Vec2(120, 950));
    // Scrolling is measured from 900, where the drag passed the slop, not from the first press at
    // 880: 950 - 900 = 50.
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 50);
    frame();
    input.dispatchTouch(TouchPhase::Ended, 1, Vec2(120, 950));
    EXPECT_EQ(row.back(), TouchEventType::Canceled);
    // Canceled being last is not enough; the row must not have seen Ended at any time, or the drag
    // would also count as a tap.
    EXPECT_EQ(std::count(row.begin(), row.end(), TouchEventType::Ended), 0);

    // Inertia carries it on, never past the bottom once it settles.
    const float released = list->getScrollOffset();
    for (int i = 0; i < 240; ++i) frame();
    EXPECT_GT(list->getScrollOffset(), released);
    EXPECT_LE(list->getScrollOffset(), list->getMaxScrollOffset());
    list->jumpToTop();
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 0);

    // A taller inner container keeps the top in view.
    list->setInnerContainerSize(Size(200, 900));
    // The bottom moves down to 300 - 900 = -600 so that the top stays put, and the list can now
    // scroll by the 600 points that do not fit.
    EXPECT_FLOAT_EQ(list->getInnerContainer()->getPositionY(), 300 - 900);
    EXPECT_FLOAT_EQ(list->getMaxScrollOffset(), 600);
}

}  // namespace
