/*
 * Launches the game under a frame-stepping harness, gives tests access to the running battle, and
 * clears state that would leak from one test to the next. BattleTest::SetUp resets the singletons,
 * creates the application, then the harness that drives it, and launches. TearDown goes the other
 * way. The reset is also registered as a harness hook during static initialization, so harness
 * resets outside these fixtures run it too.
 */
#include "GameTestSupport.h"

#include "DiamondBLL.h"
#include "Enemy.h"
#include "EnemyFearState.h"
#include "GameBLL.h"
#include "GameLayer.h"
#include "GameUILayer.h"
#include "GoldBLL.h"
#include "PlayRole.h"
#include "PlayerBLL.h"
#include "PopLoseLayer.h"
#include "PopMessageBoxLayer.h"
#include "QZSystem.h"
#include "RoleDieState.h"
#include "SoundBLL.h"
#include "ToolsBLL.h"
#include "engine/audio/Audio.h"
#include "engine/core/Random.h"
#include "engine/platform/sdl/SdlImage.h"
#include "engine/scene/TextLabel.h"

namespace {
// What the app hands the engine at launch, for the tests that build the game's screens and
// labels without launching it.
class GameSetUp : public ::testing::Environment {
public:
    void SetUp() override { engine::TextLabel::setDefaultFont(AppDelegate::kSystemFont); }
};
// Registered before main runs the tests; GoogleTest takes ownership of the environment, so nothing
// here deletes it.
[[maybe_unused]] ::testing::Environment* const kGameSetUp =
    ::testing::AddGlobalTestEnvironment(new GameSetUp);
}  // namespace

void resetGameSingletons() {
    GameBLL::resetProcessState();
    QZSystem::destroyInstance();
    DiamondBLL::destoryInstance();
    GoldBLL::destoryInstance();
    ToolsBLL::destoryInstance();
    SoundBLL::destroyInstance();
    // The clock is shared by all bosses: 1 s left over from one test would cut the next 3 s fright
    // to 2 s.
    EnemyFearState::setFearClock(0);
}

int effectsPlayed(const std::string& path) {
    int n = 0;
    for (const auto& r : engine::Audio::shared().recorder()->requests())
        if (r.kind == engine::AudioRequest::Effect && r.path == path) ++n;
    return n;
}

namespace {
// Every harness reset (each test's harness, built and torn down) clears the game's state too.
const bool kRegistered = [] {
    engine::Harness::addResetHook("game singletons", resetGameSingletons);
    return true;
}();
}  // namespace

void GameTest::TearDown() {
    // The harness was given a raw pointer to the application, so it has to go before app_ does.
    harness_.reset();
    resetGameSingletons();
    app_.reset();
    DataTest::TearDown();
}

void GameTest::step(int frames) {
    harness_->stepFrames(frames);
}

void GameTest::tap(const engine::Vec2& at) {
    harness_->touchDown(at);
    harness_->touchUp(at);
}

int GameTest::savedGold() const {
    PlayerBLL* p = PlayerBLL::create();
    // -1 marks a missing record, which a saved balance of 0 could not.
    return p && p->getPlayerModel() ? p->getPlayerModel()->Gold : -1;
}

int GameTest::savedDiamond() const {
    PlayerBLL* p = PlayerBLL::create();
    return p && p->getPlayerModel() ? p->getPlayerModel()->Diamond : -1;
}

void BattleTest::SetUp() {
    DataTest::SetUp();
    engine::sdl::installImageDecoder();
    resetGameSingletons();
    app_ = std::make_unique<AppDelegate>();
    // Has to be set before launch, which goes straight into the battle.
    app_->setStartBattle(1);
    harness_ = std::make_unique<engine::Harness>(app_.get());
    ASSERT_TRUE(harness_->launch());
    step(1);
}

void BattleTest::launchBattle(int battlefield) {
    QZSystem::getInstance()->sendEvent(QZEventGame, engine::Integer::create(battlefield));
    step(1);
}

GameBLL* BattleTest::bll() const {
    // Can be null; the getters below pass that on as null instead of dereferencing it.
    return GameBLL::peekInstance();
}
PlayRole* BattleTest::hero() const {
    return bll() ? bll()->getCurrPlayRole() : nullptr;
}
Enemy* BattleTest::boss() const {
    return bll() ? bll()->getCurrEnemy() : nullptr;
}
GameLayer* BattleTest::world() const {
    return bll() ? bll()->getGameLayer() : nullptr;
}
GameUILayer* BattleTest::hud() const {
    return bll() ? bll()->getGameUI() : nullptr;
}

void BattleTest::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        // Checked before every frame, so one long step can lift the hero several times: at 299 it
        // goes to 700, at 300 it is left alone. Acceleration is zeroed so the old fall does not
        // carry on from the new height. stepUntil gets the same help, as it calls this override.
        if (keepAloft_ && hero() && hero()->getPositionY() < 300) {
            hero()->setPositionY(700);
            hero()->setAcceleration(0);
        }
        harness_->stepFrame();
    }
}

void BattleTest::startBattle() {
    harness_->touchDown(engine::Vec2(320, 480));
    harness_->touchUp(engine::Vec2(320, 480));
    // 12 frames at 60 a second cover the 0.2 s of smoke.
    step(12);
}

void BattleTest::setSavedMoney(int gold, int diamond) {
    PlayerBLL* p = PlayerBLL::create();
    // A failed assert leaves only this helper; the calling test carries on.
    ASSERT_TRUE(p && p->getPlayerModel());
    p->getPlayerModel()->Gold = gold;
    p->getPlayerModel()->Diamond = diamond;
    ASSERT_TRUE(p->saveData());
}

PopLoseLayer* BattleTest::losePopup() const {
    // Without a HUD the answer is null, so this can be polled from stepUntil. Only direct children
    // are searched.
    if (!hud()) return nullptr;
    for (engine::Node* child : hud()->getChildren())
        if (auto* pop = dynamic_cast<PopLoseLayer*>(child)) return pop;
    return nullptr;
}

PopMessageBoxLayer* BattleTest::tipOn(engine::Node* parent) const {
    // Accepts null, so tipOn(losePopup()) works before the game-over screen exists.
    if (!parent) return nullptr;
    for (engine::Node* child : parent->getChildren())
        if (auto* box = dynamic_cast<PopMessageBoxLayer*>(child)) return box;
    return nullptr;
}

void BattleTest::loseTheBattle() {
    ASSERT_NE(hero(), nullptr);
    hero()->setHpCurr(1);
    hero()->die();
    ASSERT_TRUE(hero()->getFSM()->isInState(RoleDieState::instance()));
    // 1.2 s of spin and slide, 0.5 s of rest, then "gameLose".
    const int frames = stepUntil([this] { return losePopup() != nullptr; }, 200);
    // The 1.7 s take about 102 frames, so the limit of 200 leaves nearly double. The pop-up is
    // checked rather than the count, because stepUntil also returns 200 when it appears on the
    // very last frame.
    ASSERT_NE(losePopup(), nullptr) << "no game-over screen after " << frames << " frames";
}
