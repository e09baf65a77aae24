// The router, the back key with its exit confirmation, background and foreground, and the
// HUD's small contracts.

#include <set>

#include "GameBLL.h"
#include "GameLayer.h"
#include "GameStatePause.h"
#include "GameUILayer.h"
#include "PlayRole.h"
#include "PopLoseLayer.h"
#include "PopMessageBoxLayer.h"
#include "QZSystem.h"
#include "engine/audio/Audio.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/scene/BitmapTextLabel.h"
#include "engine/scene/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Streak.h"
#include "engine/scene/TextLabel.h"
#include "tests/GameTestSupport.h"

namespace {
// Counts the requests of one kind that the recorder still holds, so an expected total of 1 also
// says that no earlier step of the test made such a request.
int requests(engine::AudioRequest::Kind kind) {
    int n = 0;
    for (const auto& r : engine::Audio::shared().recorder()->requests())
        if (r.kind == kind) ++n;
    return n;
}
// Gives null when the box or its button menu is missing, so callers can pass the result of tipOn()
// straight in. Tag 0 is the cancelling button and tag 1 the confirming one.
engine::Node* buttonWithTag(PopMessageBoxLayer* box, int tag) {
    return box && box->getMenuButton() ? box->getMenuButton()->getChildByTag(tag) : nullptr;
}
}  // namespace

// Each event without a battlefield makes the router draw one. Were the two equally likely, 40
// draws would all agree about twice in 2^40 runs, so the set comparison can demand that both ids
// turn up as well as that no third one does.
TEST_F(BattleTest, GameEventDrawsBattlefieldOneOrTwoUnlessGivenOne) {
    std::set<int> seen;
    for (int i = 0; i < 40; ++i) {
        QZSystem::getInstance()->sendEvent(QZEventGame, nullptr);
        step(1);
        seen.insert(bll()->getBattlefieldId());
        // The layer and the battle logic each hold the id, and both must come from the same draw.
        EXPECT_EQ(world()->getBattlefieldId(), bll()->getBattlefieldId());
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2}));

    // A given battlefield is used as it is, without a draw.
    engine::Random::shared().seed(5);
    // Detects a hidden draw through the generator's state: after seeding with 5, the first raw
    // number following the event must equal the first one after seeding with 5 again. It is taken
    // before step(1), so that numbers drawn by a running frame cannot disturb the comparison.
    QZSystem::getInstance()->sendEvent(QZEventGame, engine::Integer::create(3));
    const std::uint32_t next = engine::Random::shared().nextRaw();
    engine::Random::shared().seed(5);
    EXPECT_EQ(engine::Random::shared().nextRaw(), next);
    step(1);
    EXPECT_EQ(bll()->getBattlefieldId(), 3);
}

// Comparing pointers shows that neither the scene nor the battle was rebuilt. The two steps give a
// switch that only takes effect on a later frame the time to show.
TEST_F(BattleTest, UnknownEventsChangeNothing) {
    engine::Scene* running = engine::Director::shared().runningScene();
    GameBLL* battle = bll();
    for (int event : {4, 5, 99, -1}) QZSystem::getInstance()->sendEvent(QZEvent(event), nullptr);
    step(2);
    EXPECT_EQ(engine::Director::shared().runningScene(), running);
    EXPECT_EQ(bll(), battle);
}

// Runs through the codes the game-over screen reports: 2 and 5 only close it, 3 starts another
// battle, 1 leaves the battle scene.
TEST_F(BattleTest, GameOverCodesRouteOrJustClose) {
    startBattle();
    loseTheBattle();
    // Codes without a meaning close the screen and change nothing else.
    for (int code : {2, 5}) {
        PopLoseLayer* pop = losePopup();
        ASSERT_NE(pop, nullptr);
        GameBLL* battle = bll();
        hud()->popLayerCallback(pop, code);
        step(1);
        EXPECT_EQ(losePopup(), nullptr);
        EXPECT_EQ(bll(), battle);
        EXPECT_EQ(bll()->getReviveCount(), 0);
        // The first round has closed the screen while the battle stays lost, so gameLose() must
        // put up another for code 5. After code 5 none is needed, because a new battle is launched
        // next.
        if (code == 2) {
            bll()->gameLose(hero());
            ASSERT_NE(losePopup(), nullptr);
        }
    }
    // "Play again" after a battle on battlefield 3: a new battle on 1 or 2.
    launchBattle(3);
    // Starting from battlefield 3 makes the check below telling: a 1 or 2 afterwards can only come
    // from a new draw, not from the old id being carried over.
    startBattle();
    loseTheBattle();
    GameBLL* lost = bll();
    hud()->popLayerCallback(losePopup(), 3);
    step(1);
    EXPECT_NE(bll(), lost);
    EXPECT_TRUE(bll()->getBattlefieldId() == 1 || bll()->getBattlefieldId() == 2);
    EXPECT_TRUE(bll()->getFSM()->getCurrState() != nullptr);

    // "Back": the running scene is replaced.
    startBattle();
    loseTheBattle();
    engine::Scene* battleScene = engine::Director::shared().runningScene();
    hud()->popLayerCallback(losePopup(), 1);
    step(1);
    EXPECT_NE(engine::Director::shared().runningScene(), battleScene);
}

// Two conditions must meet before the box appears: the layer has a name and the key is the back
// key. The test breaks one at a time, then meets both under two different names.
TEST_F(BattleTest, BackKeyAsksToLeaveOnlyOnANamedLayer) {
    // The world layer has no name: the key is only logged.
    harness_->pressKey(engine::kKeyBack);
    EXPECT_TRUE(logged("Key with keycode 6 pressed"));
    EXPECT_EQ(tipOn(world()), nullptr);

    // With the name set, the neighbouring key code must still open nothing, so the name alone is
    // not enough.
    world()->setGameLayerName("MainMapScene");
    harness_->pressKey(engine::kKeyBack + 1);
    EXPECT_EQ(tipOn(world()), nullptr);

    harness_->pressKey(engine::kKeyBack);
    PopMessageBoxLayer* box = tipOn(world());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getLocalZOrder(), 10000000);
    EXPECT_EQ(box->getLabelTitle()->getString(), "提示");
    EXPECT_EQ(box->getLabelContentText()->getString(), "确定退出游戏?");
    step(1);
    // "取消" closes it and play goes on.
    world()->messageBoxCallback(buttonWithTag(box, 0));
    // Checked without a step in between: the callback itself takes the box off the layer.
    EXPECT_EQ(tipOn(world()), nullptr);
    EXPECT_FALSE(engine::Director::shared().hasEnded());

    world()->setGameLayerName("GameMainLayer");
    harness_->pressKey(engine::kKeyBack);
    box = tipOn(world());
    ASSERT_NE(box, nullptr);
    step(1);
    world()->messageBoxCallback(buttonWithTag(box, 1));
    EXPECT_TRUE(engine::Director::shared().hasEnded());
}

TEST_F(BattleTest, BackgroundStopsTheBattleAndForegroundResumesIt) {
    startBattle();
    const float mapX = world()->getMapPosition().x;
    const float pickup = GameBLL::getToolsTimer();
    const std::uint64_t frames = harness_->frameCount();
    harness_->sendToBackground();
    EXPECT_EQ(requests(engine::AudioRequest::PauseMusic), 1);
    step(120);
    EXPECT_EQ(harness_->frameCount(), frames);
    EXPECT_EQ(world()->getMapPosition().x, mapX);
    EXPECT_EQ(GameBLL::getToolsTimer(), pickup);
    harness_->bringToForeground();
    EXPECT_EQ(requests(engine::AudioRequest::ResumeMusic), 1);
    step(1);
    EXPECT_FLOAT_EQ(world()->getMapPosition().x, mapX - 2.5f);
}

// Hiding the counter also resets its text: showHitNum(false, 0) leaves "0" behind, so the old 7 is
// gone.
TEST_F(BattleTest, HudHitCounterHintAndStreak) {
    hud()->showHitNum(true, 7);
    EXPECT_TRUE(hud()->getHitPicture()->isVisible());
    EXPECT_EQ(hud()->getHitLabel()->getString(), "7");
    hud()->showHitNum(false, 0);
    EXPECT_FALSE(hud()->getHitPicture()->isVisible());
    EXPECT_EQ(hud()->getHitLabel()->getString(), "0");

    hud()->showTouchScreen(false);  // none shown: nothing happens
    hud()->showTouchScreen(true);
    hud()->showTouchScreen(true);
    // Showing the hint twice must not stack two nodes under one tag. getChildByTag() returns a
    // single node and could not reveal a second, hence the count over the children.
    int hints = 0;
    for (engine::Node* child : hud()->getChildren())
        if (child->getTag() == GameUILayer::kTouchScreenTag) ++hints;
    EXPECT_EQ(hints, 1);
    hud()->showTouchScreen(false);
    EXPECT_EQ(hud()->getChildByTag(GameUILayer::kTouchScreenTag), nullptr);

    // With the flag clear, moves leave the streak where it is.
    hud()->setStreakShow(false);
    // Taken before the touch goes down, so neither the press nor the move may shift the streak.
    const engine::Vec2 at = hud()->getStreak()->getPosition();
    harness_->touchDown(engine::Vec2(100, 100));
    harness_->touchMove(engine::Vec2(200, 300));
    EXPECT_EQ(hud()->getStreak()->getPosition(), at);
}

// The pause state stops the director as a whole, so the world stands still although the harness
// goes on stepping. backState() returns to the state before it, and the next step scrolls by
// exactly one update, with nothing caught up for the 30 paused ones.
TEST_F(BattleTest, PauseStateHoldsTheWholeDirector) {
    startBattle();
    const float mapX = world()->getMapPosition().x;
    bll()->getFSM()->changeState(GameStatePause::instance());
    EXPECT_TRUE(engine::Director::shared().isPaused());
    step(30);
    EXPECT_EQ(world()->getMapPosition().x, mapX);
    bll()->getFSM()->backState();
    EXPECT_FALSE(engine::Director::shared().isPaused());
    step(1);
    EXPECT_FLOAT_EQ(world()->getMapPosition().x, mapX - 2.5f);
}
