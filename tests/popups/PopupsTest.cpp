// The pop-up base, the message box, the wait overlay, the game-over screen and the two
// interval actions it animates with, driven through the harness like a player would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../NodeQuery.h"
#include "../data/DataTestEnv.h"
#include "PlayerBLL.h"
#include "PopLoseLayer.h"
#include "PopMessageBoxLayer.h"
#include "PopWaitLayer.h"
#include "QZDynamicLabel.h"
#include "QZSounds.h"
#include "QZUILoadingBarFromTo.h"
#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/platform/Harness.h"
#include "engine/platform/sdl/SdlImage.h"
#include "engine/platform/sdl/SdlText.h"
#include "engine/scene/Director.h"
#include "engine/scene/ImageMenuItem.h"
#include "engine/scene/Menu.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/BitmapText.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/Text.h"

using engine::Vec2;

namespace {

// A running scene with a catch-all touch listener underneath everything, so a test can
// tell whether a touch leaked through a pop-up.
class PopupTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // The real decoder and rasteriser go in before any node is made, since the tests compare
        // picture sizes and tap buttons whose places come from the loaded pictures.
        engine::sdl::installImageDecoder();
        engine::sdl::installTextRasterizer();
        harness_ = std::make_unique<engine::Harness>();
        scene_ = engine::Scene::create();
        engine::Director::shared().runFirstScene(scene_);
        ground_ = engine::Layer::create();
        scene_->addChild(ground_, 0);
        auto* listener = engine::TouchListener::create();
        // The listener claims and swallows what reaches it. It is bound to ground_, and the
        // pop-ups are added as children of ground_, so a touch should arrive here only when no
        // pop-up took it.
        listener->setSwallowTouches(true);
        listener->onBegan = [this](const engine::Touch&) {
            ++groundTouches_;
            return true;
        };
        engine::InputDispatcher::shared().addTouchListener(listener, ground_);
        harness_->stepFrame();
    }
    void TearDown() override {
        // The harness goes first, while the environment that DataTest set up is still standing.
        harness_.reset();
        DataTest::TearDown();
    }

    // Press and release happen at one point with no frame in between, so a button's handler has
    // already run when this returns and the tests can check its effect at once.
    void tap(const Vec2& p) {
        harness_->touchDown(p);
        harness_->touchUp(p);
    }
    // Takes the middle of the node's own content box and maps it to world space, so a node that is
    // nested, moved or scaled is still hit in its centre.
    static Vec2 centreOf(const engine::Node* node) {
        return node->convertToWorldSpace(
            Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
    }
    // The overload is picked by the pointer's static type: ui buttons land here and use their
    // world rectangle, menu items use the one above.
    static Vec2 centreOf(const engine::ui::Widget* widget) {
        engine::Rect r = widget->getWorldRect();
        return Vec2(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
    }

    std::unique_ptr<engine::Harness> harness_;
    engine::Scene* scene_ = nullptr;
    engine::Layer* ground_ = nullptr;
    int groundTouches_ = 0;
};

// ---- the two interval actions ----------------------------------------------------------

using CountUpAndBar = PopupTest;

TEST_F(CountUpAndBar, CountUpTruncatesTowardZeroAndEndsExactlyOnItsEndValue) {
    struct Case {
        // The shown number is from + trunc((to - from) * t): the step is truncated, not the sum.
        // For 5 to -5 at 0.25 the step -2.5 becomes -2 and the text is 3; truncating the sum 2.5
        // would show 2.
        int from, to;
        float t;
        const char* expected;
    };
    const Case steps[] = {
        {0, 3, 0.5f, "1"},    // 1.5 truncated
        {0, -3, 0.5f, "-1"},  // -1.5 truncated toward zero, not down
        {5, -5, 0.25f, "3"},  // 5 + trunc(-2.5)
        {7, 7, 0.6f, "7"},   {0, 57, 0.0f, "0"}, {0, 57, 1.0f, "57"}, {10, 0, 1.0f, "0"},
    };
    for (const Case& c : steps) {
        auto* label = engine::TextLabel::create("x", "", 20);
        auto* count = QZDynamicLabel::create(0.1f, c.from, c.to);
        // Here the action is driven by hand, without a running node: first the target, then a
        // progress t between 0 and 1.
        count->startWithTarget(label);
        EXPECT_EQ(label->getString(), "x") << "the start alone leaves the text alone";
        count->update(c.t);
        EXPECT_EQ(label->getString(), c.expected) << c.from << " -> " << c.to << " at " << c.t;
    }

    // Run for real at 60 Hz: 0 -> 57 over 0.1 s never passes 57 and lands on it.
    auto* text = engine::ui::Text::create("0", "", 20);
    // The label has to be in the running scene for the harness's frames to step its action.
    ground_->addChild(text);
    text->runAction(QZDynamicLabel::create(0.1f, 0, 57));
    std::vector<int> shown;
    for (int i = 0; i < 8; ++i) {
        harness_->stepFrame();
        shown.push_back(std::stoi(text->getString()));
    }
    // Values that never fall and end on 57 cannot have passed 57 on the way.
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_GE(shown[i], shown[i - 1]);
    // Index 4 is the fifth step: 5/60 s of 0.1 s is 0.83, so about 47 is showing. The first frame
    // already moves the count; if it merely started the action, 57 would come one step later.
    EXPECT_LT(shown[4], 57);
    EXPECT_EQ(shown[5], 57) << "six steps of 1/60 s make 0.1 s";
    EXPECT_EQ(shown.back(), 57);
}

TEST_F(CountUpAndBar, CountUpReachesEveryTextKindAndLeavesOtherNodesAlone) {
    auto* bitmap = engine::ui::BitmapText::create();
    auto* sprite = engine::Sprite::create();
    // The sprite has no text to set. The action must pass over it without raising an assertion,
    // which the zero count below confirms.
    for (engine::Node* target :
         {static_cast<engine::Node*>(bitmap), static_cast<engine::Node*>(sprite)}) {
        auto* count = QZDynamicLabel::create(1, 0, 12);
        count->startWithTarget(target);
        count->update(1);
    }
    EXPECT_EQ(bitmap->getString(), "12");
    EXPECT_EQ(engine::assertionCount(), 0);

    // Reversing swaps the two ends and keeps the duration, while the clone keeps the ends in their
    // order.
    auto* reversed = QZDynamicLabel::create(0.5f, 10, 0)->reverse();
    EXPECT_EQ(reversed->getFrom(), 0);
    EXPECT_EQ(reversed->getTo(), 10);
    EXPECT_FLOAT_EQ(reversed->getDuration(), 0.5f);
    auto* copy = QZDynamicLabel::create(0.5f, 10, 0)->clone();
    EXPECT_EQ(copy->getFrom(), 10);
    EXPECT_EQ(copy->getTo(), 0);
}

TEST_F(CountUpAndBar, BarStartsAtOnceEndsOnItsValueAndThenRunsWhatFollows) {
    // The bar begins at 37 so that the jump to 100 on starting the action can be told from a bar
    // that was full already.
    auto* bar = engine::ui::ProgressBar::create("data/ui/img/fuhuo_tiao.png", 37);
    ground_->addChild(bar);
    int calledOnFrame = -1;
    int frame = 0;
    // The callback captures frame by reference, so frame must be the variable declared outside the
    // loops. It then records the number of the step during which it ran.
    bar->runAction(
        engine::Sequence::create({QZUILoadingBarFromTo::create(10, 100, 0),
                                  engine::Call::create([&] { calledOnFrame = frame; })}));
    EXPECT_FLOAT_EQ(bar->getPercent(), 100) << "the bar jumps to its start when the action starts";
    for (frame = 1; frame <= 300; ++frame) harness_->stepFrame();
    // 300 steps of 1/60 s are 5 of the 10 seconds, half the way from 100 to 0.
    EXPECT_NEAR(bar->getPercent(), 50, 0.01);
    // The first loop left frame at 301, so this one runs steps 301 to 599 and leaves frame at 600,
    // the number the callback sees in the single step below.
    for (; frame <= 599; ++frame) harness_->stepFrame();
    EXPECT_GT(bar->getPercent(), 0);
    EXPECT_EQ(calledOnFrame, -1);
    harness_->stepFrame();  // frame 600: t = 1
    EXPECT_FLOAT_EQ(bar->getPercent(), 0);
    EXPECT_EQ(calledOnFrame, 600) << "the callback runs on the step the bar reaches its end";

    auto* action = QZUILoadingBarFromTo::create(3, 100, 0);
    auto* copy = action->clone();
    EXPECT_FLOAT_EQ(copy->getFrom(), 100);
    EXPECT_FLOAT_EQ(copy->getTo(), 0);
    EXPECT_FLOAT_EQ(copy->getDuration(), 3);
    // This action has no reverse: the call returns null, counts one assertion and logs it, so a
    // caller has to expect null. The count of 1 also shows that nothing earlier in the test
    // asserted.
    EXPECT_EQ(action->reverse(), nullptr);
    EXPECT_EQ(engine::assertionCount(), 1);
    EXPECT_TRUE(logged("reverse() not supported in QZUILoadingBarFromTo"));
}

// ---- message box -----------------------------------------------------------------------

class BoxHandler : public engine::Object {
public:
    void onButton(engine::Node* button) {
        // The tag is read before the box is removed, because removing the box may destroy the
        // button that was passed in.
        tags.push_back(button->getTag());
        // The box is three levels up: item, menu, background, box.
        button->getParent()->getParent()->getParent()->removeFromParent(true);
    }
    std::vector<int> tags;
};

using MessageBox = PopupTest;

TEST_F(MessageBox, ButtonsSpreadOverTheBackgroundWithTitleAndWrappedContent) {
    BoxHandler handler;
    struct Case {
        const char* second;
        std::vector<float> xs;
    };
    // With n buttons on the 600-wide background, button i stands at 600 * (i + 1) / (n + 1): one
    // at 300, two at 200 and 400. A null second caption leaves a single button.
    const Case cases[] = {{nullptr, {300}}, {"确定", {200, 400}}};
    for (const Case& c : cases) {
        auto* box = PopMessageBoxLayer::createTipLayer(
            QZString::create("提示"), QZString::create("确定退出游戏?"), QZString::create("取消"),
            c.second ? QZString::create(c.second) : nullptr, &handler,
            PopMessageBoxLayer::messageBoxHandler(&BoxHandler::onButton));
        ASSERT_NE(box, nullptr);
        ground_->addChild(box, kPopLayerZOrder);

        auto* background = dynamic_cast<engine::NineSlice*>(box->getBackGround());
        ASSERT_NE(background, nullptr) << "a sized box stretches the nine-slice";
        // The background carries tag 0 and is the box's child; the title and menu hang below it,
        // which is why the positions that follow are relative to its 600 x 350 area.
        EXPECT_EQ(background, box->getChildByTag(0));
        EXPECT_EQ(background->getContentSize(), engine::Size(600, 350));
        EXPECT_EQ(background->getPosition(), Vec2(320, 480));
        const auto& items = box->getMenuButton()->getChildren();
        ASSERT_EQ(items.size(), c.xs.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i]->getTag(), static_cast<int>(i));
            EXPECT_NEAR(items[i]->getPositionX(), c.xs[i], 1e-3);
            EXPECT_FLOAT_EQ(items[i]->getPositionY(), 70);
        }
        EXPECT_EQ(box->getLabelTitle()->getParent(), background);
        // Centred across, and at 85% of the height: 350 * 0.85 = 297.5. The content sits in the
        // exact middle, at half of 600 and half of 350.
        EXPECT_EQ(box->getLabelTitle()->getPosition(), Vec2(300, 297.5f));
        engine::TextLabel* content = box->getLabelContentText();
        EXPECT_EQ(content->getPosition(), Vec2(300, 175));
        EXPECT_EQ(content->getDimensions(), engine::Size(400, 90));
        EXPECT_EQ(content->getHorizontalAlignment(), engine::TextHAlign::Left);
        EXPECT_EQ(content->getString(), "确定退出游戏?");

        // The right-most button closes the box through the handler, with its tag.
        handler.tags.clear();
        tap(centreOf(items.back()));
        ASSERT_EQ(handler.tags.size(), 1u);
        // The expected tag comes from c.xs because items refers to the children of a box that the
        // tap has just removed; it must not be used after that.
        EXPECT_EQ(handler.tags[0], static_cast<int>(c.xs.size()) - 1);
        EXPECT_TRUE(childrenOf<PopMessageBoxLayer>(ground_).empty());
    }
    // The taps on the buttons were spent on the box and did not fall through to the layer beneath.
    EXPECT_EQ(groundTouches_, 0);
}

TEST_F(MessageBox, SwallowsStrayTouchesAndStaysWithoutAHandler) {
    auto* box =
        PopMessageBoxLayer::createTipLayer(QZString::create("提示"), QZString::create("内容"),
                                           QZString::create("确定"), nullptr, nullptr, nullptr);
    ground_->addChild(box, kPopLayerZOrder);
    harness_->stepFrame();
    tap(Vec2(20, 20));    // off the box
    tap(Vec2(320, 480));  // on the box, off its button
    EXPECT_EQ(groundTouches_, 0) << "nothing reaches the layer beneath";
    // Neither a target nor a method was given, so the press has nothing to call and must simply do
    // nothing.
    tap(centreOf(box->getMenuButton()->getChildren()[0]));
    EXPECT_EQ(box->getParent(), ground_) << "no handler: the box stays";

    // Left at content size (0, 0), the plain sprite is the background at its picture's size.
    auto* plain = PopMessageBoxLayer::createBackGround("data/imgs/popuplayer/bg.png");
    plain->addButton("data/imgs/popuplayer/pop_button1.png", "data/imgs/popuplayer/pop_button2.png",
                     "OK", 0);
    ground_->addChild(plain, kPopLayerZOrder);
    // No size was passed when this box was created, so the picture is used unstretched as a plain
    // Sprite, not as a NineSlice.
    auto* sprite = dynamic_cast<engine::Sprite*>(plain->getBackGround());
    ASSERT_NE(sprite, nullptr);
    ASSERT_FALSE(sprite->getTexture()->isPlaceholder());
    const engine::Size picture = sprite->getTexture()->getContentSize();
    EXPECT_EQ(sprite->getContentSize(), picture);
    // A lone button lands in the middle here as well, now measured on the picture's own width.
    EXPECT_NEAR(plain->getMenuButton()->getChildren()[0]->getPositionX(), picture.width / 2, 1e-3);
}

// ---- wait overlay ----------------------------------------------------------------------

TEST_F(PopupTest, WaitOverlayAddsAndRemovesInPairsAndSwallowsTouches) {
    PopWaitLayer::removeWaitLayer(ground_);  // none there: nothing happens
    EXPECT_TRUE(childrenOf<PopWaitLayer>(ground_).empty());
    PopWaitLayer::addWaitLayer(ground_);
    // Two overlapping waits put up two overlays. Each removal takes one away, so the screen stays
    // blocked until the last wait has ended.
    PopWaitLayer::addWaitLayer(ground_);
    auto overlays = childrenOf<PopWaitLayer>(ground_);
    ASSERT_EQ(overlays.size(), 2u);
    EXPECT_EQ(overlays[0]->getTag(), PopWaitLayer::kTag);
    EXPECT_EQ(overlays[0]->getLocalZOrder(), kPopLayerZOrder);
    tap(Vec2(100, 100));
    EXPECT_EQ(groundTouches_, 0);
    PopWaitLayer::removeWaitLayer(ground_);
    EXPECT_EQ(childrenOf<PopWaitLayer>(ground_).size(), 1u);
    tap(Vec2(100, 100));
    EXPECT_EQ(groundTouches_, 0);
    PopWaitLayer::removeWaitLayer(ground_);
    EXPECT_TRUE(childrenOf<PopWaitLayer>(ground_).empty());
    // The same tap now reaches the ground, which proves that the earlier zeros were the overlays'
    // doing and not a dead spot.
    tap(Vec2(100, 100));
    EXPECT_EQ(groundTouches_, 1);
}

// ---- game-over screen ------------------------------------------------------------------

class GameOver : public PopupTest {
protected:
    // The total is worked out here, not by the screen: kills * 1000 + coins + combo * 1000, so 3,
    // 57 and 12 give 3000 + 57 + 12000 = 15057. The data is set before the screen is added to the
    // running scene. The last opened screen is kept in lose, which press() and tipShown() search.
    PopLoseLayer* open(int kills, int coins, int combo, int revivals) {
        PopLoseLayer* pop = PopLoseLayer::create();
        EXPECT_NE(pop, nullptr);
        pop->setCallback([this](engine::Object* from, std::int32_t code) {
            codes.push_back(code);
            // Compared when a button is pressed, by which time lose has been assigned; the screen
            // must name itself as the sender.
            EXPECT_EQ(from, lose);
        });
        pop->setData(kills, coins, combo, kills * 1000 + coins + combo * 1000, revivals);
        ground_->addChild(pop, kPopLayerZOrder);
        lose = pop;
        return pop;
    }
    // Writes the balances to the player file. It has to come before open() and the press, so that
    // the purchase starts from these amounts.
    void setBalances(int gold, int diamond) {
        PlayerBLL* player = PlayerBLL::create();
        player->getPlayerModel()->Gold = gold;
        player->getPlayerModel()->Diamond = diamond;
        ASSERT_TRUE(player->saveData());
    }
    // Makes a new PlayerBLL on each call, so the result reflects what was saved and not a model
    // that someone still holds in memory.
    static PlayerModel onDisk() { return *PlayerBLL::create()->getPlayerModel(); }
    void press(const char* button) {
        auto* b = lose->getRoot()->findByName<engine::ui::Button>(button);
        // A failed ASSERT returns from this helper and not from the test, which carries on with
        // the failure recorded.
        ASSERT_NE(b, nullptr) << button;
        tap(centreOf(b));
    }
    // An empty string stands for "no tip", which lets the case tables use \"\" for a payment that
    // went through. With several boxes, the newest one is read.
    std::string tipShown() {
        auto boxes = childrenOf<PopMessageBoxLayer>(lose);
        if (boxes.empty()) return std::string();
        return boxes.back()->getLabelContentText()->getString();
    }
    // Drop-in 0.8 s + bar 3 s + four counts of 0.1 s, and the cup's 0.2 s pulse.
    void runResults() { harness_->stepFrames(60 * 5); }

    std::vector<int> codes;
    PopLoseLayer* lose = nullptr;
};

TEST_F(GameOver, FirstRevivalCostsThirtyGoldAndLaterOnesTwiceTheRevivalsInGems) {
    struct Case {
        int revivals, gold, diamond;
        bool paid;
        const char* cost;
        int goldAfter, diamondAfter;
        const char* tip;
    };
    // The exact amount is enough: 30 gold, or 4 gems after two revivals. One currency does not
    // stand in for the other: 29 gold with 500 gems is refused, and so is 1 gem with 1000 gold.
    // After three revivals the price is 2 * 3 = 6, leaving 4 of 10.
    const Case cases[] = {
        {0, 30, 0, true, "X30", 0, 0, ""},
        {0, 95, 3, true, "X30", 65, 3, ""},
        {0, 29, 500, false, "X30", 29, 500, "您的金币不足，无法复活！"},
        {2, 0, 4, true, "X4", 0, 0, ""},
        {1, 1000, 1, false, "X2", 1000, 1, "您的钻石不足，无法复活！"},
        {3, 0, 10, true, "X6", 0, 4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "revivals " << c.revivals << " gold " << c.gold << " gems " << c.diamond);
        setBalances(c.gold, c.diamond);
        // The list belongs to the fixture and would still hold the previous case's code.
        codes.clear();
        PopLoseLayer* pop = open(3, 57, 12, c.revivals);
        EXPECT_EQ(pop->getReliveCostText()->getString(), c.cost);
        EXPECT_EQ(pop->getGoldIcon()->isVisible(), c.revivals == 0);
        EXPECT_EQ(pop->getGemIcon()->isVisible(), c.revivals != 0);
        // 30 frames are 0.5 s of the 0.8 s drop-in, so the button is still moving; press() works
        // out its centre at that moment.
        harness_->stepFrames(30);  // mid drop-in: the revival is on offer from the start
        press("Button_manxuefuhuo");
        // Code 4 reports a paid revival. A refused one must report nothing at all, or the opener
        // would revive the player for free.
        EXPECT_EQ(codes, c.paid ? std::vector<int>{4} : std::vector<int>{});
        EXPECT_EQ(tipShown(), c.tip);
        PlayerModel saved = onDisk();
        EXPECT_EQ(saved.Gold, c.goldAfter);
        EXPECT_EQ(saved.Diamond, c.diamondAfter);
        EXPECT_EQ(pop->getParent(), ground_) << "the pop-up waits for its opener";
        if (!c.paid) {
            // The box closes on its button and the screen carries on.
            auto* box = childrenOf<PopMessageBoxLayer>(pop).back();
            tap(centreOf(box->getMenuButton()->getChildren()[0]));
            EXPECT_TRUE(childrenOf<PopMessageBoxLayer>(pop).empty());
        }
        // The screen does not remove itself, so the test must; otherwise the next case would open
        // on top of this one.
        pop->removeFromParent(true);
        harness_->stepFrame();
    }
    EXPECT_EQ(groundTouches_, 0);
}

TEST_F(GameOver, ARevivalWhosePaymentCannotBeSavedIsNotGiven) {
    setBalances(100, 0);
    // The player file's place is taken by a directory: reads fall back to the seed and
    // every save fails.
    std::filesystem::remove(sandbox(PlayerModel::kFileName));
    std::filesystem::create_directories(sandbox(PlayerModel::kFileName));
    const int seedGold = onDisk().Gold;
    // With less than 30 gold the revival would be refused for its price, and the failing save
    // would not be tried.
    ASSERT_GE(seedGold, 30);
    PopLoseLayer* pop = open(0, 0, 0, 0);
    harness_->stepFrames(60);
    press("Button_manxuefuhuo");
    EXPECT_TRUE(codes.empty()) << "no revival without its payment saved";
    EXPECT_TRUE(logged("could not be saved"));
    // Reads fall back to the seed while the directory is in the way, so an unchanged amount here
    // goes together with the empty codes: nothing was sold.
    EXPECT_EQ(onDisk().Gold, seedGold);
    // And the player is told, in the game's tip box.
    ASSERT_FALSE(childrenOf<PopMessageBoxLayer>(pop).empty());
    EXPECT_EQ(childrenOf<PopMessageBoxLayer>(pop).back()->getLabelContentText()->getString(),
              "复活失败，进度无法保存，未扣除任何费用！");
}

TEST_F(GameOver, ResultsCountUpThenTheRevivalIsMissed) {
    setBalances(1000, 1000);
    PopLoseLayer* pop = open(3, 57, 12, 0);
    EXPECT_EQ(pop->getScore(), 15057);
    // The layout's root stands at (0, 0); on entering it is lifted 320 points and drops back.
    const Vec2 place(0, 0);
    EXPECT_EQ(pop->getRoot()->getPosition(), Vec2(0, 320));
    // Taken before the pulse starts, so the end value can be compared with the layout's own scale
    // instead of an assumed 1.
    const float cupScale = pop->getCup()->getScaleX();
    harness_->stepFrames(48);  // 0.8 s
    EXPECT_EQ(pop->getRoot()->getPosition(), place);
    EXPECT_FLOAT_EQ(pop->getReliveBar()->getPercent(), 100);
    // 90 frames are 1.5 s, half of the bar's 3 s. The counters still show 0 and the cup is hidden,
    // because the results wait until the time to revive has run out.
    harness_->stepFrames(90);
    EXPECT_NEAR(pop->getReliveBar()->getPercent(), 50, 1);
    EXPECT_EQ(pop->getKillsText()->getString(), "0");
    EXPECT_TRUE(pop->getCanRelive());
    EXPECT_FALSE(pop->getCup()->isVisible());
    // About 2.1 s remain: 1.5 s of bar, four counts of 0.1 s and the 0.2 s pulse. The 5 s run
    // covers that with room to spare.
    runResults();
    EXPECT_FLOAT_EQ(pop->getReliveBar()->getPercent(), 0);
    EXPECT_EQ(pop->getKillsText()->getString(), "3");
    EXPECT_EQ(pop->getCoinsText()->getString(), "57");
    EXPECT_EQ(pop->getComboText()->getString(), "12");
    EXPECT_EQ(pop->getScoreText()->getString(), "15057");
    EXPECT_TRUE(pop->getCup()->isVisible());
    EXPECT_FLOAT_EQ(pop->getCup()->getScaleX(), cupScale) << "the pulse ends where it began";
    EXPECT_TRUE(pop->getButtonBacking()->isVisible());
    EXPECT_FALSE(pop->getCanRelive());
    auto* recorder = engine::Audio::shared().recorder();
    ASSERT_NE(recorder, nullptr);
    // The cup's sound is played once for the whole run of results, not once per counter.
    EXPECT_EQ(recorder->countOf(engine::AudioRequest::Effect, QZSound::kCup), 1);

    // The balance of 1000 would cover the price, so the closed time window is the one reason for
    // this refusal.
    press("Button_manxuefuhuo");
    EXPECT_TRUE(codes.empty());
    EXPECT_EQ(tipShown(), "您已错过最佳复活时间！");
    EXPECT_EQ(onDisk().Gold, 1000) << "a late press takes nothing";
}

TEST_F(GameOver, ContinueAndBackReportAtAnyMomentAndMusicPausesForItsLife) {
    auto* recorder = engine::Audio::shared().recorder();
    ASSERT_NE(recorder, nullptr);
    // Music has to be playing before the screen opens, or there would be nothing to pause and
    // resume.
    recorder->playMusic(QZSound::kBattleMusic, true);
    const struct {
        // 2 frames fall in the drop-in, 120 (2 s) while the bar is running, and 400 (6.7 s) after
        // the results are complete.
        int framesBefore;
        const char* button;
        int code;
    } cases[] = {{2, "Button_jixuyouxi_anniou", 3},
                 {2, "Button_fanhui_yoxui", 1},
                 {120, "Button_fanhui_yoxui", 1},
                 {400, "Button_jixuyouxi_anniou", 3}};
    for (const auto& c : cases) {
        codes.clear();
        PopLoseLayer* pop = open(0, 0, 0, 0);
        EXPECT_TRUE(recorder->musicPaused());
        harness_->stepFrames(c.framesBefore);
        // Ranking and sharing only click.
        press("Button_paihangbang_anniou");
        press("Button_fenxiang");
        EXPECT_TRUE(codes.empty());
        press(c.button);
        // Exactly one code arrives per press: 3 for continue and 1 for back, whatever stage the
        // screen has reached.
        EXPECT_EQ(codes, std::vector<int>{c.code}) << c.button << " after " << c.framesBefore;
        // Only the 400-frame case is long enough for the counters to have run; from 0 to 0 they
        // must end on \"0\".
        if (c.framesBefore > 300) {
            EXPECT_EQ(pop->getScoreText()->getString(), "0");
        }
        pop->removeFromParent(true);
        harness_->stepFrame();
        EXPECT_FALSE(recorder->musicPaused()) << "destroying the screen resumes the music";
    }
    // Without a callback the buttons only click.
    PopLoseLayer* silent = PopLoseLayer::create();
    // Built by hand because open() would install a callback. That is also why lose has to be set
    // here, before press() looks for the button.
    silent->setData(0, 0, 0, 0, 0);
    ground_->addChild(silent, kPopLayerZOrder);
    lose = silent;
    codes.clear();
    press("Button_jixuyouxi_anniou");
    EXPECT_TRUE(codes.empty());
    EXPECT_EQ(groundTouches_, 0);
}

}  // namespace
