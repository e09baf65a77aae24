// The battle's impact feedback as the player sees it: the lightning measured on rendered
// frames, the kill hits' flash, hit-stop and readable bursts, a hero hit and a defeat.
#include <algorithm>
#include <cmath>
#include <memory>

#include "../GameTestSupport.h"
#include "../NodeQuery.h"
#include "AppDelegate.h"
#include "Enemy.h"
#include "GameBLL.h"
#include "GameLayer.h"
#include "GameUILayer.h"
#include "PlayRole.h"
#include "QZRecordText.h"
#include "engine/armature/Armature.h"
#include "engine/core/Random.h"
#include "engine/platform/Harness.h"
#include "engine/platform/Settings.h"
#include "engine/platform/sdl/SdlOffscreen.h"
#include "engine/render/Texture.h"
#include "engine/scene/BitmapTextLabel.h"
#include "engine/scene/Burst.h"
#include "engine/scene/Director.h"
#include "engine/scene/Juice.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/BitmapText.h"
#include "engine/ui/ImageView.h"

namespace {

// Mean relative luminance of a frame (sRGB decoded to linear light, Rec. 709 weights), on
// every fourth pixel each way.
double meanLuminance(const std::vector<std::uint8_t>& rgba, int w, int h) {
    // The exponent only matters above the dark end: a channel of 128 is 0.502 encoded but about
    // 0.216 in linear light, while 0 and 255 stay 0 and 1. Averaging the encoded bytes would
    // overstate every grey in between.
    auto lin = [](int c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    double sum = 0;
    int n = 0;
    // A 640 by 960 frame gives 160 * 240 = 38400 samples. Both sizes must be above zero, or the
    // final division has no samples to divide by.
    for (int y = 0; y < h; y += 4)
        for (int x = 0; x < w; x += 4) {
            // Pixels are read as tightly packed rows of four bytes, red first. The cast makes the
            // whole product std::size_t rather than int.
            const std::size_t i = (std::size_t(y) * w + x) * 4;
            sum += 0.2126 * lin(rgba[i]) + 0.7152 * lin(rgba[i + 1]) + 0.0722 * lin(rgba[i + 2]);
            ++n;
        }
    return sum / n;
}

}  // namespace

// Samples one frame before the strike and 45 after it, then bounds the largest change between
// neighbours, the height of the peak and the return to the start. The software target lets the
// brightness be measured on real pixels without a window.
TEST_F(BattleTest, LightningEasesSoNoFrameJumpsMoreThanThirtyPercentInBrightness) {
    keepAloft_ = true;
    startBattle();
    ASSERT_NE(boss(), nullptr);
    auto target = engine::sdl::SdlOffscreen::create(640, 960, engine::Size(640, 960),
                                                    engine::sdl::SdlOffscreen::Kind::Software);
    ASSERT_TRUE(target);
    auto& director = engine::Director::shared();
    // Each call advances the game by exactly one frame interval and reads back what that frame
    // drew, so neighbouring samples are one frame apart. Calling it for any other purpose would
    // skip a frame of the effect.
    auto render = [&] {
        target->beginFrame();
        director.frame(director.frameInterval(), target->renderer());
        return meanLuminance(target->readPixels(), 640, 960);
    };
    // The sample taken before the strike is the baseline for both the peak and the ending.
    std::vector<double> lum{render()};
    hero()->attackLightning(boss());
    for (int i = 0; i < 45; ++i) lum.push_back(render());
    // From here on this number hides the fixture's step() helper. Samples of 0.10, 0.35 and 0.20
    // give changes of 0.25 and 0.15, so it ends at 0.25; falls count as much as rises.
    double step = 0;
    for (std::size_t i = 1; i < lum.size(); ++i)
        step = std::max(step, std::abs(lum[i] - lum[i - 1]));
    const double peak = *std::max_element(lum.begin(), lum.end());
    EXPECT_LE(step, 0.3) << "largest luminance step between two frames";
    // Together with the limit of 0.3 a frame, a rise of more than 0.4 has to be spread over at
    // least two frames.
    EXPECT_GT(peak - lum[0], 0.4) << "the strike still lights the screen";
    EXPECT_NEAR(lum.back(), lum[0], 0.05) << "and it is over";
}

// Calls the kill hit directly thirty times, without touches or a transformation, and checks the
// boss right after each hit and again seven frames later.
TEST_F(BattleTest, KillHitsFlashTheBossHoldEveryFifthAndKeepSixBurstsAtMost) {
    keepAloft_ = true;
    startBattle();
    Enemy* b = boss();
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->getArmature(), nullptr);
    // Enough health that the boss outlasts the thirty hits; a defeat brings its own hold and
    // shake, which would spoil the checks.
    b->setCurrHp(1000000);
    for (int hit = 1; hit <= 30; ++hit) {
        bll()->enemyBeingAttack(hero());
        EXPECT_EQ(b->getArmature()->getFlashFrames(), 1) << "hit " << hit;
        // Hits 5, 10, 15, 20, 25 and 30 hold the pose and shake; the other twenty-four must do
        // neither.
        EXPECT_EQ(b->getArmature()->isPoseHeld(), hit % 5 == 0) << "hit " << hit;
        EXPECT_EQ(engine::Juice::shared().isShaking(), hit % 5 == 0) << "hit " << hit;
        std::size_t bursts = 0;
        // Whatever hangs on the boss besides its armature counts as a burst, so a new kind of
        // child node would use up part of the limit of six.
        for (engine::Node* c : b->getChildren()) bursts += c != b->getArmature();
        EXPECT_LE(bursts, 6u) << "hit " << hit;
        step(7);  // the shake of a fifth hit is over before the next
        EXPECT_EQ(b->getArmature()->getFlashFrames(), 0) << "one frame of white";
    }
    EXPECT_EQ(bll()->getComboHits(), 30);
}

TEST_F(BattleTest, AHeroHitShakesReddensTheEdgesAndPulsesTheLives) {
    keepAloft_ = true;
    startBattle();
    const int lives = hero()->getHpCurr();
    // Called directly, so the reaction is checked without steering a bullet onto the hero.
    hero()->die();
    ASSERT_EQ(hero()->getHpCurr(), lives - 1);
    // Read before any frame has run, while the shake is still at its full strength.
    EXPECT_FLOAT_EQ(engine::Juice::shared().currentAmplitude(), 5);
    ASSERT_NE(hud()->getHurtPicture(), nullptr);
    EXPECT_TRUE(hud()->getHurtPicture()->isVisible());
    step(3);
    EXPECT_GT(hud()->getLifeLabel()->getScaleX(), 1.1f) << "the number pulses";
    // Thirteen frames have now passed, about 0.217 s at 60 a second: beyond the 9 frames of the
    // shake and the 12 of the red edges.
    step(10);
    EXPECT_FALSE(engine::Juice::shared().isShaking()) << "0.15 s";
    EXPECT_FALSE(hud()->getHurtPicture()->isVisible()) << "0.2 s";
    EXPECT_FLOAT_EQ(hud()->getLifeLabel()->getScaleX(), 1.0f);
}

TEST_F(BattleTest, ADefeatShakesHoldsAndBlowsTheBossUpWithItsCoinsWorth) {
    keepAloft_ = true;
    startBattle();
    Enemy* b = boss();
    ASSERT_NE(b, nullptr);
    // Keeps the boss alive after the battle lets go of it, because its armature is read again at
    // the very end.
    engine::Retained<Enemy> held(b);
    // Seeded just before the defeat. A change that draws more random numbers between here and the
    // coin roll can change how many coins fall.
    engine::Random::shared().seed(3);  // a roll that drops coins
    // Setting the health starts no defeat by itself; a following frame notices it, hence the
    // stepping until the boss is leaving.
    b->setCurrHp(0);
    while (!b->isLeaving()) step(1);
    // 8 points, one frame of its 15 already drawn.
    EXPECT_NEAR(engine::Juice::shared().currentAmplitude(), 8 * 14 / 15.0f, 1e-3);
    EXPECT_TRUE(b->getArmature()->isPoseHeld());
    EXPECT_TRUE(hero()->getArmature()->isPoseHeld());
    auto blasts = childrenOf<engine::Armature>(world());
    const auto blast = std::find_if(blasts.begin(), blasts.end(), [](engine::Armature* a) {
        return a->getArmatureData()->name == "baozha_donghua";
    });
    ASSERT_NE(blast, blasts.end());
    // Held because its size is read for forty more frames, in which the scene may drop it.
    engine::Retained<engine::Armature> explosion(*blast);
    auto bursts = childrenOf<engine::Burst>(world());
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_GE(bursts[0]->getLiveCount(), 12u);
    auto worth = childrenOf<engine::BitmapTextLabel>(hud());
    const auto plus = std::find_if(worth.begin(), worth.end(), [](engine::BitmapTextLabel* l) {
        return !l->getString().empty() && l->getString()[0] == '+';
    });
    ASSERT_NE(plus, worth.end());
    int coins = 0;
    // The expected text is built from the coins really on the map, so it follows the seeded roll:
    // three coins must read \"+3\".
    for (const auto& p : world()->getToolsList()) coins += p->getOType() == CollisionBase::Gold;
    EXPECT_EQ((*plus)->getString(), "+" + std::to_string(coins));
    // At its height the explosion is half as wide again as the boss's drawing.
    engine::Texture* drawing = engine::TextureCache::shared().get("data/guge/boss01/normal.png");
    float widest = 0;
    for (int i = 0; i < 40; ++i) {
        // The explosion changes size as it plays, so the largest width of forty frames is kept;
        // the first is measured before stepping. A drawing 200 wide would need at least 300.
        widest = std::max(widest, explosion->getBoundingBox().size.width);
        step(1);
    }
    EXPECT_GE(widest, 1.5f * float(drawing->getWidth()));
    // Forty frames are well past the 15 of the shake, and the boss's pose must be released by then
    // too.
    EXPECT_FALSE(engine::Juice::shared().isShaking());
    EXPECT_FALSE(b->getArmature()->isPoseHeld());
}

class ReduceMotionTest : public GameTest {};

TEST_F(ReduceMotionTest, TheDesktopSettingTonesTheShakesDown) {
    for (int on : {0, 1}) {
        engine::Settings::shared().setInt(AppDelegate::kReduceMotionKey, on);
        // The setting is written out before the relaunch, so the new app can find it when it
        // starts.
        ASSERT_TRUE(engine::Settings::shared().flush());
        // The harness holds a plain pointer to the app, so it has to go before the app is
        // replaced.
        harness_.reset();
        app_ = std::make_unique<AppDelegate>();
        harness_ = std::make_unique<engine::Harness>(app_.get());
        ASSERT_TRUE(harness_->launch());
        EXPECT_EQ(engine::Juice::shared().reducedMotion(), on == 1);
        engine::Juice::shared().shake(9, 0.2f);
        // Reduced motion leaves a third of the requested strength, 3 of 9.
        EXPECT_FLOAT_EQ(engine::Juice::shared().currentAmplitude(), on ? 3.0f : 9.0f);
    }
}

TEST_F(BattleTest, TheAirDriftsBehindTheActorsAndTheAvatarShowsTheBossOnStage) {
    keepAloft_ = true;
    startBattle();
    ASSERT_NE(boss(), nullptr);
    auto* avatar = hud()->getLayoutRoot()->findByName<engine::ui::ImageView>("Image_nuqi_touxiang");
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->getTexturePath(), QZRecordText(boss()->getModel()->HeadPath));

    engine::Node* air = world()->getAmbientLayer();
    ASSERT_NE(air, nullptr);
    const auto& layers = world()->getChildren();
    // A position in the child list stands for the drawing order: earlier children are drawn first
    // when their z-orders agree with the list.
    const auto at = [&](engine::Node* n) { return std::find(layers.begin(), layers.end(), n); };
    EXPECT_LT(at(air), at(world()->getMapNode())) << "drawn behind the map and its actors";
    EXPECT_LT(at(air), at(hero()));
    const engine::Vec2 start = air->getPosition();
    const float mapStart = world()->getMapPosition().x;
    step(60);
    const engine::Vec2 moved = air->getPosition() - start;
    EXPECT_GT(std::hypot(moved.x, moved.y), 10.0f) << "a second of drift";
    // Only the sideways movement is compared, because the upward or downward drift has no
    // counterpart in the scrolling ground.
    EXPECT_LT(std::abs(moved.x), std::abs(world()->getMapPosition().x - mapStart))
        << "slower than the ground";
    // Forty more seconds, looked at once a second. The offset has to stay within one 640 by 960
    // screen, above -640 and -960 and never over 0, however long the battle lasts.
    for (int i = 0; i < 60 * 40; i += 60) {
        step(60);
        EXPECT_LE(air->getPositionX(), 0.0f);
        EXPECT_GT(air->getPositionX(), -640.0f);
        EXPECT_LE(air->getPositionY(), 0.0f);
        EXPECT_GT(air->getPositionY(), -960.0f);
    }
}
