// The hero inside a running battle: falling, the low-fall death, bullet hits, invincibility,
// death, and the game-over screen with score and banking.

#include "../GameTestSupport.h"
#include "BulletBase.h"
#include "Enemy.h"
#include "GameBLL.h"
#include "GameLayer.h"
#include "GameStateRun.h"
#include "GameUILayer.h"
#include "PlayRole.h"
#include "PopLoseLayer.h"
#include "PopMessageBoxLayer.h"
#include "RoleDieState.h"
#include "RoleFlyState.h"
#include "RoleInvincibleState.h"
#include "engine/audio/Audio.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/BitmapText.h"

namespace {
std::string livesShown(GameUILayer* hud) {
    return hud->getLifeLabel() ? hud->getLifeLabel()->getString() : "";
}
}  // namespace

TEST_F(BattleTest, HeroFallsFasterEachFrameAndALowFallCostsALife) {
    startBattle();
    // The jump is over 0.31 s after the touch; from then on the fall grows by 0.7 a frame.
    stepUntil([this] { return !hero()->getIsJump(); }, 60);
    std::vector<float> drops;
    float y = hero()->getPositionY();
    for (int i = 0; i < 4; ++i) {
        step(1);
        drops.push_back(y - hero()->getPositionY());
        y = hero()->getPositionY();
    }
    EXPECT_NEAR(drops[0], 0.0f, 1e-4);
    EXPECT_NEAR(drops[1], 0.7f, 1e-4);
    EXPECT_NEAR(drops[2], 1.4f, 1e-4);
    EXPECT_NEAR(drops[3], 2.1f, 1e-4);

    const int lives = hero()->getHpCurr();
    ASSERT_GT(lives, 1);
    stepUntil([this] { return hero()->getPositionY() < 60; }, 600);
    step(1);
    EXPECT_EQ(hero()->getHpCurr(), lives - 1);
    EXPECT_TRUE(hero()->getFSM()->isInState(RoleInvincibleState::instance()));
    EXPECT_EQ(livesShown(hud()), std::to_string(lives - 1));
    // Invincible for the 2 s blink: lying low costs nothing more until it ends.
    step(110);
    EXPECT_EQ(hero()->getHpCurr(), lives - 1);
    step(15);
    EXPECT_EQ(hero()->getHpCurr(), lives - 2);
}

TEST_F(BattleTest, VisibleBulletHitsOnceThenInvincibilityThenDeath) {
    startBattle();
    ASSERT_NE(boss(), nullptr);
    const int lives = hero()->getHpCurr();
    // Two bullets of one volley, both steered onto the hero in the same frame.
    boss()->launch3(hero());
    ASSERT_GE(boss()->getBullets().size(), 2u);
    BulletBase* a = boss()->getBullets()[0].get();
    BulletBase* b = boss()->getBullets()[1].get();
    a->stopAllActions();
    b->stopAllActions();
    const engine::Vec2 on = hero()->getPosition();
    a->setPosition(on);
    b->setPosition(on);
    hero()->setPosition(on);
    bll()->collision();
    EXPECT_FALSE(a->isVisible());
    EXPECT_FALSE(b->isVisible());
    EXPECT_EQ(hero()->getHpCurr(), lives - 1);
    EXPECT_TRUE(hero()->getFSM()->isInState(RoleInvincibleState::instance()));

    // A hidden bullet does nothing; a visible one during the blink costs nothing.
    a->setVisible(true);
    bll()->collision();
    EXPECT_EQ(hero()->getHpCurr(), lives - 1);
    EXPECT_FALSE(a->isVisible());

    // With one life left the next hit is death: no hit sound, the death state, the end. A
    // hidden bullet (cleared by lightning, or already spent) over the flying hero costs nothing.
    hero()->getFSM()->changeState(RoleFlyState::instance());
    hero()->setHpCurr(1);
    b->setPosition(hero()->getPosition());
    bll()->collision();
    EXPECT_EQ(hero()->getHpCurr(), 1) << "a hidden bullet hit the hero";
    EXPECT_TRUE(hero()->getFSM()->isInState(RoleFlyState::instance()));
    b->setVisible(true);
    b->setPosition(hero()->getPosition());
    bll()->collision();
    EXPECT_EQ(hero()->getHpCurr(), 0);
    EXPECT_TRUE(hero()->getFSM()->isInState(RoleDieState::instance()));
    EXPECT_EQ(livesShown(hud()), "0");
    EXPECT_TRUE(bll()->isUpdateScheduled());
    stepUntil([this] { return losePopup() != nullptr; }, 200);
    ASSERT_NE(losePopup(), nullptr);
    EXPECT_FALSE(bll()->isUpdateScheduled());
    EXPECT_TRUE(bll()->getFSM()->isInState(GameStateRun::instance()));
    EXPECT_EQ(losePopup()->getLocalZOrder(), 10000000);
}

TEST_F(BattleTest, GameOverShowsScoreAndBanksEachCoinOnceAcrossARevival) {
    setSavedMoney(100, 10);
    startBattle();
    bll()->setAddGold(57);
    for (int i = 0; i < 3; ++i) bll()->putMoney(nullptr);  // three bosses down (no coins)
    hero()->setAttackNum(11);
    bll()->enemyBeingAttack(hero());  // the twelfth kill hit of the battle
    EXPECT_EQ(bll()->getComboHits(), 12);

    loseTheBattle();
    PopLoseLayer* pop = losePopup();
    EXPECT_EQ(pop->getKillCount(), 3);
    EXPECT_EQ(pop->getCoinCount(), 57);
    EXPECT_EQ(pop->getComboCount(), 12);
    EXPECT_EQ(pop->getScore(), 15057);
    EXPECT_EQ(pop->getReliveCount(), 0);
    EXPECT_EQ(pop->getReliveCost(), 30);
    EXPECT_EQ(savedGold(), 157);

    // The first revival is paid in gold; the battle resumes where it stopped.
    pop->reliveButtonOnTouch(nullptr, engine::ui::TouchEventType::Ended);
    EXPECT_EQ(savedGold(), 127);
    EXPECT_EQ(losePopup(), nullptr);
    EXPECT_EQ(bll()->getReviveCount(), 1);
    EXPECT_TRUE(bll()->isUpdateScheduled());
    EXPECT_EQ(hero()->getHpCurr(), hero()->getHpInit());
    EXPECT_EQ(hero()->getPosition(), engine::Vec2(40, 480));

    // Three more coins, then the second loss: the screen shows the battle's 60, the
    // record gains only the 3 not banked yet, and the next revival costs 2 gems.
    step(90);
    bll()->setAddGold(60);
    loseTheBattle();
    pop = losePopup();
    EXPECT_EQ(pop->getCoinCount(), 60);
    EXPECT_EQ(pop->getReliveCount(), 1);
    EXPECT_EQ(pop->getReliveCost(), 2);
    EXPECT_EQ(savedGold(), 130);
    EXPECT_EQ(bll()->getBankedGold(), 60);

    pop->reliveButtonOnTouch(nullptr, engine::ui::TouchEventType::Ended);
    EXPECT_EQ(savedDiamond(), 8);
    EXPECT_EQ(savedGold(), 130);
    EXPECT_EQ(bll()->getReviveCount(), 2);
}

// A lost battle stands still and silent under the game-over screen: the boss's patrol, its
// bullets, the pickups and the effects are actions, which stopping the battle's update alone
// does not stop, and a trip to the background and back does not bring the music back.
TEST_F(BattleTest, TheLostBattleStandsStillAndSilentUnderTheGameOverScreenUntilARevival) {
    setSavedMoney(100, 10);
    startBattle();
    keepAloft_ = true;
    stepUntil([this] { return !boss()->getBullets().empty(); }, 600);  // a volley in flight
    step(10);
    loseTheBattle();
    auto positions = [this] {
        std::vector<std::pair<engine::Node*, engine::Vec2>> all;
        std::vector<engine::Node*> open{world()};
        while (!open.empty()) {
            engine::Node* n = open.back();
            open.pop_back();
            all.emplace_back(n, n->getPosition());
            for (engine::Node* c : n->getChildren()) open.push_back(c);
        }
        return all;
    };
    const auto atLoss = positions();
    const engine::Vec2 bossAtLoss = boss()->getPosition();
    auto* recorder = engine::Audio::shared().recorder();
    EXPECT_TRUE(recorder->musicPaused());
    step(60);
    harness_->sendToBackground();
    harness_->bringToForeground();
    EXPECT_TRUE(recorder->musicPaused()) << "back from the background under the game-over screen";
    step(60);
    EXPECT_TRUE(positions() == atLoss) << "something of the lost battle moved";

    losePopup()->reliveButtonOnTouch(nullptr, engine::ui::TouchEventType::Ended);
    step(30);
    EXPECT_FALSE(recorder->musicPaused());
    EXPECT_NE(boss()->getPosition(), bossAtLoss) << "the revived battle moves on";
}

TEST_F(BattleTest, RevivalRefusedWithEachMessageBox) {
    struct Case {
        const char* name;
        int gold, diamond, revivalsBefore;
        bool late;
        const char* text;
    };
    const Case cases[] = {
        {"gold short", 29, 100, 0, false, "您的金币不足，无法复活！"},
        {"gems short", 1000, 1, 1, false, "您的钻石不足，无法复活！"},
        {"too late", 1000, 100, 0, true, "您已错过最佳复活时间！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        launchBattle(1);
        startBattle();
        for (int i = 0; i < c.revivalsBefore; ++i) {
            setSavedMoney(1000, 100);
            loseTheBattle();
            losePopup()->reliveButtonOnTouch(nullptr, engine::ui::TouchEventType::Ended);
            ASSERT_EQ(losePopup(), nullptr);
        }
        setSavedMoney(c.gold, c.diamond);
        loseTheBattle();
        PopLoseLayer* pop = losePopup();
        if (c.late) step(60 * 5);  // the bar has emptied and the cup is shown
        pop->reliveButtonOnTouch(nullptr, engine::ui::TouchEventType::Ended);
        PopMessageBoxLayer* box = tipOn(pop);
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->getLabelContentText(), nullptr);
        EXPECT_EQ(box->getLabelContentText()->getString(), c.text);
        EXPECT_EQ(savedGold(), c.gold);
        EXPECT_EQ(savedDiamond(), c.diamond);
        EXPECT_EQ(losePopup(), pop);
        EXPECT_EQ(bll()->getReviveCount(), c.revivalsBefore);
        EXPECT_FALSE(bll()->isUpdateScheduled());
    }
}
