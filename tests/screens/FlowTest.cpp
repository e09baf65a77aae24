/*
 * Plays through the game's screens with taps, key presses and counted frames, then checks which
 * screen, popup, setting or sound results. A test enters either through launch(), which starts the
 * whole application on the logo, or through show(), which puts up one scene directly. From there
 * step() and stepUntil() advance the frames, and find() looks nodes up in the running scene. A
 * pointer found before a scene switch belongs to the old scene, so it has to be looked up again
 * afterwards. Timings are exact frame counts at 60 frames a second, so two seconds are 120 frames.
 */
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BaseLayer.h"
#include "CartoonLayer.h"
#include "GameBLL.h"
#include "GameLayer.h"
#include "GameLogoLayer.h"
#include "MainMenuLayer.h"
#include "PlayRole.h"
#include "PopGiftLayer.h"
#include "PopGoodLuckLayer.h"
#include "PopLoseLayer.h"
#include "PopMessageBoxLayer.h"
#include "PopRoleLayer.h"
#include "PopStoreLayer.h"
#include "QZSounds.h"
#include "ScreenTestSupport.h"
#include "SoundBLL.h"
#include "engine/audio/Audio.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"

namespace {

// Adds to the shared fixture a frame count up to a given screen and a count of comic pages on
// show; both look the screen up afresh at every call, so they hold across scene switches.
class FlowTest : public ScreenTest {
protected:
    // Frames until the running scene holds a T; fails after `limit`.
    template <typename T>
    int framesUntil(int limit) {
        // The result is the number of frames stepped, which lets tests add it to the frames they
        // stepped before, as in 89 + 31 = 120.
        return stepUntil([] { return find<T>() != nullptr; }, limit);
    }
    // Returns 0 when no comic is running, because the loop condition tests the pointer first. A
    // test that expects 1 therefore also proves that the comic is still there.
    int visiblePages() {
        auto* comic = find<CartoonLayer>();
        int n = 0;
        for (std::size_t i = 0; comic && i < comic->getPageCount(); ++i)
            n += comic->getPage(i)->isVisible() ? 1 : 0;
        return n;
    }
};

TEST_F(FlowTest, LogoScrollsThenLeadsToTheComicAfterTwoSeconds) {
    launch();
    GameLogoLayer* logo = find<GameLogoLayer>();
    ASSERT_NE(logo, nullptr) << "the application starts on the logo";
    ASSERT_EQ(logo->getTiles().size(), 2u);
    const float h = logo->getTileHeight();
    ASSERT_GT(h, 960.0f) << "two tiles must cover the screen";
    // The second tile stands exactly one tile height up, so the pair scrolls without a gap.
    EXPECT_EQ(logo->getTiles()[1]->getPositionY(), h);
    // Read after the frame that launch() runs itself, so the scroll is measured from here and not
    // from zero.
    const float y0 = logo->getScrollContainer()->getPositionY();
    step(59);
    // The container moves down 2.5 points a frame: 59 frames make 147.5 points.
    EXPECT_FLOAT_EQ(logo->getScrollContainer()->getPositionY(), y0 - 59 * 2.5f);
    EXPECT_EQ(logo->getTiles()[0]->getPositionY(), 0.0f) << "no tile recycled yet";
    EXPECT_EQ(logo->getLogo()->getOpacity(), 255) << "still for the first second";
    step(30);
    EXPECT_LT(logo->getLogo()->getOpacity(), 160) << "then fading";
    // The switch lands two seconds (120 frames) after the logo entered, and only then.
    const int frames = framesUntil<CartoonLayer>(200);
    // 59 and 30 frames have been stepped above, so the comic has to appear after exactly 31 more.
    EXPECT_EQ(89 + frames, 120);
    ASSERT_NE(find<CartoonLayer>(), nullptr);
    EXPECT_EQ(find<GameLogoLayer>(), nullptr);
}

TEST_F(FlowTest, LogoRecyclesTheBottomTileOnceItHasLeftTheScreen) {
    show(GameLogoLayer::createScene());
    GameLogoLayer* logo = find<GameLogoLayer>();
    ASSERT_NE(logo, nullptr);
    // Holds a reference of its own, so the layer stays valid for the whole hand-driven loop
    // whatever the scene does.
    engine::Retained<GameLogoLayer> keep(logo);
    const float h = logo->getTileHeight();
    engine::Sprite* bottom = logo->getTiles().front();
    // Drive the update by hand: the scene itself leaves after two seconds.
    int n = 0;
    // The cap ends the loop if no tile is ever recycled. A tile taller than 960 points needs more
    // than 384 updates at 2.5 points each, well below 2000 but far beyond the 120 frames the scene
    // lasts.
    while (logo->getTiles().front() == bottom && n < 2000) {
        logo->update(1 / 60.f);
        ++n;
    }
    // The container's y falls below zero as it scrolls, so the sign is turned to get a distance.
    const float scrolled = -logo->getScrollContainer()->getPositionY();
    EXPECT_GT(scrolled, h) << "recycled once wholly below the screen";
    // One update earlier the scroll was 2.5 points less and must not yet have passed the tile.
    // With a height of 1000, update 400 reaches exactly 1000 and recycles nothing; update 401
    // reaches 1002.5 and does.
    EXPECT_LE(scrolled - 2.5f, h) << "and on the first frame it is";
    EXPECT_EQ(logo->getTiles().back(), bottom);
    // The other tile still sits at h inside the container, so the recycled one goes on top of it
    // at 2h; the container itself is not moved back.
    EXPECT_EQ(bottom->getPositionY(), 2 * h);
}

TEST_F(FlowTest, ComicShowsAPageEveryTwoSecondsThenTheMenu) {
    launch();
    ASSERT_EQ(framesUntil<CartoonLayer>(200), 120);
    auto* comic = find<CartoonLayer>();
    ASSERT_NE(comic, nullptr);
    ASSERT_EQ(comic->getPageCount(), 6u);
    EXPECT_EQ(engine::Audio::shared().recorder()->currentMusic(), QZSound::kMenuMusic);
    // The first page is already up when the comic enters, so the count starts at 1 and not at 0.
    EXPECT_EQ(visiblePages(), 1);
    // Stops one frame short of the two seconds, so that the single step below pins the page turn
    // to frame 120 exactly.
    step(119);
    EXPECT_EQ(visiblePages(), 1);
    step(1);
    EXPECT_EQ(visiblePages(), 2);
    // Twelve seconds after it entered, the menu runs.
    const int frames = framesUntil<MainMenuLayer>(800);
    // Six pages of 120 frames each make 720; 120 of them were stepped above, which leaves 600.
    EXPECT_EQ(120 + frames, 720);
    EXPECT_NE(find<MainMenuLayer>(), nullptr);
}

TEST_F(FlowTest, SixTapsShowEveryPageAndTheSeventhOpensTheMenu) {
    launch();
    framesUntil<CartoonLayer>(200);
    // One page is up on entry, so five taps bring the count to six while the comic still runs. The
    // next tap finds no page left and leads to the menu.
    for (int i = 0; i < 5; ++i) tap(engine::Vec2(100, 500));
    EXPECT_EQ(visiblePages(), 6);
    EXPECT_EQ(find<MainMenuLayer>(), nullptr);
    tap(engine::Vec2(100, 500));
    // The scene switch takes effect in the frame after the tap's, so one more step is needed
    // before looking for the menu.
    step(1);
    EXPECT_NE(find<MainMenuLayer>(), nullptr);
}

TEST_F(FlowTest, SkipButtonOpensTheMenuAtOnceWithAClick) {
    launch();
    framesUntil<CartoonLayer>(200);
    // The recorder's count keeps growing, so only the difference across the press is meaningful.
    const std::size_t before = clicks();
    ASSERT_TRUE(press("Button_tiaoguo"));
    // The comic is still the running scene here, as the switch waits for the next frame; that is
    // why its pages can still be counted.
    EXPECT_EQ(visiblePages(), 1) << "the skip tap does not also turn the page";
    step(1);
    EXPECT_NE(find<MainMenuLayer>(), nullptr);
    EXPECT_EQ(clicks(), before + 1);
}

// A layout with only two pages ends the comic after them instead of reading past them.
TEST_F(FlowTest, ComicWithFewerPagesEndsAfterItsLast) {
    // The shortened layout goes into a directory of its own under the same relative path as the
    // real one, so the search order alone decides which of the two is read.
    const std::string over = dir_ + "/override/";
    std::filesystem::create_directories(over + "data/ui");
    const std::string layout = R"({"type": "layout", "root": {"kind": "Panel", "children": [
        {"kind": "ImageView", "name": "Image_manhua1", "image": "data/ui/img/manhua_1.png",
         "visible": false},
        {"kind": "ImageView", "name": "Image_manhua2", "image": "data/ui/img/manhua_2.png",
         "visible": false}]}})";
    writeFile(over + "data/ui/emomanhua_1.ExportJson",
              std::vector<std::uint8_t>(layout.begin(), layout.end()));
    engine::Files& files = engine::Files::shared();
    // Copied before the list is cleared, because the old paths are added back below.
    const std::vector<std::string> paths = files.searchPaths();
    // The override has to be searched before the normal paths, so the list is emptied and rebuilt
    // with it in front; added last, it would lose to the real layout.
    files.clearSearchPaths();
    files.addSearchPath(over);
    for (const auto& p : paths) files.addSearchPath(p);

    show(CartoonLayer::createScene());
    auto* comic = find<CartoonLayer>();
    ASSERT_NE(comic, nullptr);
    EXPECT_EQ(comic->getPageCount(), 2u);
    EXPECT_TRUE(logged("comic pages"));
    // More taps than there are pages, so the later ones arrive after the last page; the assertion
    // count below shows that none of them tripped an engine check.
    for (int i = 0; i < 5; ++i) tap(engine::Vec2(100, 500));
    step(1);
    EXPECT_NE(find<MainMenuLayer>(), nullptr) << "the third tap already leaves";
    EXPECT_EQ(engine::assertionCount(), 0);
}

TEST_F(FlowTest, MenuPlayStartsABattleOnTheMenusBattlefield) {
    show(MainMenuLayer::createScene());
    auto* menu = find<MainMenuLayer>();
    ASSERT_NE(menu, nullptr);
    // Read before the press, since the menu is gone once the battle runs.
    const int field = menu->getBattlefieldId();
    EXPECT_GE(field, 1);
    EXPECT_LE(field, 3);
    // The battlefield scrolls behind the menu with the chosen hero in the middle.
    const float x0 = menu->getWorldLayer()->getMapPosition().x;
    step(10);
    // The world moves left by 2.5 points a frame, so ten frames make 25.
    EXPECT_FLOAT_EQ(menu->getWorldLayer()->getMapPosition().x, x0 - 25.0f);
    ASSERT_NE(menu->getHero(), nullptr);
    EXPECT_EQ(menu->getHero()->getParent(), menu->getWorldLayer());
    ASSERT_TRUE(press("Button_paly_anniou"));
    step(1);
    ASSERT_NE(GameBLL::peekInstance(), nullptr);
    EXPECT_EQ(find<MainMenuLayer>(), nullptr);
    EXPECT_EQ(GameBLL::peekInstance()->getGameLayer()->getBattlefieldId(), field);
}

TEST_F(FlowTest, SoundToggleHoldsItsSettingsAndLookAcrossARestart) {
    show(MainMenuLayer::createScene());
    auto* menu = find<MainMenuLayer>();
    ASSERT_NE(menu->getSoundButton(), nullptr);
    // The highlighted look stands for muted, so a fresh start has to show the plain one.
    EXPECT_FALSE(menu->getSoundButton()->isHighlighted());
    engine::Settings& settings = engine::Settings::shared();
    engine::Audio& audio = engine::Audio::shared();
    ASSERT_TRUE(press("Button_shengyin_anniou"));
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(settings.getInt("musicVol", -1), 0);
    EXPECT_EQ(settings.getInt("effectVol", -1), 0);
    EXPECT_EQ(settings.getInt("kFirstRunSoundSet"), 1);
    EXPECT_EQ(settings.getInt("kFirstSoundRunSoundSet"), 1);
    EXPECT_EQ(audio.musicVolume(), 0.0f);
    EXPECT_EQ(audio.effectsVolume(), 0.0f);
    EXPECT_TRUE(menu->getSoundButton()->isHighlighted());

    // A restart: the settings come back from their file, the engine starts at full volume.
    resetGameSingletons();
    settings.reload();
    // The press above left the engine at volume 0. Without raising it again, the check for silence
    // below would pass even if the new menu ignored the stored setting.
    audio.setMusicVolume(1.0f);
    audio.setEffectsVolume(1.0f);
    show(MainMenuLayer::createScene());
    // The scene was replaced, so the earlier pointer must not be used any more.
    menu = find<MainMenuLayer>();
    EXPECT_TRUE(menu->getSoundButton()->isHighlighted()) << "muted look at once";
    EXPECT_EQ(audio.musicVolume(), 0.0f) << "the menu music starts silent";

    ASSERT_TRUE(press("Button_shengyin_anniou"));
    EXPECT_EQ(settings.getInt("musicVol", -1), 1);
    EXPECT_EQ(settings.getInt("effectVol", -1), 1);
    EXPECT_EQ(audio.musicVolume(), 1.0f);
    EXPECT_EQ(audio.effectsVolume(), 1.0f);
    EXPECT_FALSE(menu->getSoundButton()->isHighlighted());
}

TEST_F(FlowTest, ASoundSettingThatCannotBeSavedSaysSo) {
    // The settings file's place is taken by a directory: it cannot be written.
    std::filesystem::create_directories(engine::Files::shared().writablePath() + "settings.txt");
    engine::Settings::shared().reload();
    show(MainMenuLayer::createScene());
    auto* menu = find<MainMenuLayer>();
    ASSERT_TRUE(press("Button_shengyin_anniou"));
    // Searched under the menu and not the whole scene, which also shows that the message belongs
    // to it.
    auto* box = findIn<PopMessageBoxLayer>(menu);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getLabelContentText()->getString(), "设置无法保存，下次启动将恢复原设置！");
    EXPECT_TRUE(menu->getSoundButton()->isHighlighted()) << "it holds for this run";
}

// The back key asks to leave the game only on a layer named for it.
TEST_F(FlowTest, ExitConfirmationOnANamedBaseLayer) {
    engine::Scene* s = engine::Scene::create();
    BaseLayer* layer = BaseLayer::create();
    s->addChild(layer);
    show(s);
    harness_->pressKey(6);
    EXPECT_EQ(findIn<PopMessageBoxLayer>(layer), nullptr) << "an unnamed layer only logs";
    EXPECT_TRUE(logged("Key with keycode 6 pressed"));

    // The name alone turns the back key from a logged event into a question; the layer is
    // otherwise unchanged.
    layer->setGameLayerName("MainMapScene");
    harness_->pressKey(7);
    EXPECT_EQ(findIn<PopMessageBoxLayer>(layer), nullptr) << "not the back key";
    harness_->pressKey(6);
    auto* box = findIn<PopMessageBoxLayer>(layer);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getLocalZOrder(), 10000000);
    EXPECT_EQ(box->getLabelContentText()->getString(), "确定退出游戏?");
    // Taps an item of the box by its tag, 0 to cancel and 1 to confirm. tap() takes world
    // coordinates, so the item's centre is converted first: an item of 100 by 40 is hit at its
    // local point (50, 20). The ASSERT leaves only this lambda, not the test.
    const auto tapItem = [&](int tag) {
        engine::Node* item = box->getMenuButton()->getChildByTag(tag);
        ASSERT_NE(item, nullptr);
        tap(item->convertToWorldSpace(
            engine::Vec2(item->getContentSize().width / 2, item->getContentSize().height / 2)));
    };
    step(1);
    tapItem(0);  // "取消"
    EXPECT_EQ(findIn<PopMessageBoxLayer>(layer), nullptr);
    EXPECT_FALSE(engine::Director::shared().hasEnded());
    harness_->pressKey(6);
    // Cancelling removed the first box, so the second key press builds another one that has to be
    // looked up.
    box = findIn<PopMessageBoxLayer>(layer);
    ASSERT_NE(box, nullptr);
    step(1);
    tapItem(1);  // "确定"
    EXPECT_TRUE(engine::Director::shared().hasEnded());
}

TEST_F(FlowTest, MenuExitEndsTheGameAtOnceWithoutABox) {
    show(MainMenuLayer::createScene());
    const std::size_t before = clicks();
    ASSERT_TRUE(press("Button_tuichu_1"));
    EXPECT_TRUE(engine::Director::shared().hasEnded());
    // Unlike the other menu buttons, this one plays no click.
    EXPECT_EQ(clicks(), before);
    EXPECT_EQ(findIn<PopMessageBoxLayer>(scene()), nullptr);
}

TEST_F(FlowTest, MenuButtonsOpenTheirPopupsAndTheOthersOnlyClick) {
    show(MainMenuLayer::createScene());
    auto* menu = find<MainMenuLayer>();
    for (const char* name : {"Button_shezhi_anniou", "Button_guanyu_anniou",
                             "Button_paihangbang_anniou", "Button_fenxiang"}) {
        const std::size_t before = clicks();
        ASSERT_TRUE(press(name));
        EXPECT_EQ(clicks(), before + 1) << name;
        // The menu has two children while no popup is open, so a third would be a popup.
        EXPECT_EQ(menu->getChildrenCount(), 2u) << name << " opens nothing";
    }
    const int gold = savedGold();
    ASSERT_TRUE(press("choujiang"));
    auto* wheel = find<PopGoodLuckLayer>();
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->getLocalZOrder(), 10000000);
    // The panel drops in from 320 points above its place.
    EXPECT_GT(wheel->getRoot()->getPositionY(), 200.0f) << "starts high";
    // The drop takes 48 frames; 50 leave the panel at rest, so the presses below hit the buttons
    // at their final places.
    step(50);
    EXPECT_FLOAT_EQ(wheel->getRoot()->getPositionY(), 0.0f);
    // The popup is passed as the root of the search, so a button of the same name elsewhere in the
    // scene cannot be pressed by mistake.
    ASSERT_TRUE(press("Button_goumai_1", wheel));
    ASSERT_TRUE(press("Button_goumai_2", wheel));
    ASSERT_TRUE(press("Button_exit_anniou", wheel));
    EXPECT_EQ(find<PopGoodLuckLayer>(), nullptr);

    ASSERT_TRUE(press("libao"));
    auto* gift = find<PopGiftLayer>();
    ASSERT_NE(gift, nullptr);
    step(50);
    // Pressed repeatedly, so that a grant on a later press would show in the gold as well.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(press("Button_lijilingqu", gift));
    ASSERT_TRUE(press("Button_exit_anniou", gift));
    EXPECT_EQ(find<PopGiftLayer>(), nullptr);
    EXPECT_EQ(savedGold(), gold) << "neither grants anything";
    // The menu's buttons work again at once.
    ASSERT_TRUE(press("Button_shangcheng_anniou"));
    EXPECT_NE(find<PopStoreLayer>(), nullptr);
}

// Every pop-up of the menu sits above it at z 10000000 over a full-screen black at alpha 125,
// and its panel drops from 320 points above its place, overshoots with the elastic ease and
// lands exactly on its place at 0.8 s (frame 48).
TEST_F(FlowTest, MenuPopupsDropInOverTheDimmedMenu) {
    show(MainMenuLayer::createScene());
    auto* menu = find<MainMenuLayer>();
    ASSERT_NE(menu, nullptr);
    // The popup and its panel are functions and not pointers, because neither exists until the
    // button of its case has been pressed.
    struct Case {
        const char* button;
        std::function<engine::Node*()> popup;
        std::function<engine::Node*()> root;
    };
    const Case cases[] = {
        {"Button_shangcheng_anniou", [] { return find<PopStoreLayer>(); },
         [] { return find<PopStoreLayer>()->getRoot(); }},
        {"Button_juese_anniou", [] { return find<PopRoleLayer>(); },
         [] { return find<PopRoleLayer>()->getRoot(); }},
        {"choujiang", [] { return find<PopGoodLuckLayer>(); },
         [] { return find<PopGoodLuckLayer>()->getRoot(); }},
        {"libao", [] { return find<PopGiftLayer>(); },
         [] { return find<PopGiftLayer>()->getRoot(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(press(c.button));
        engine::Node* pop = c.popup();
        ASSERT_NE(pop, nullptr);
        EXPECT_EQ(pop->getParent(), menu);
        EXPECT_EQ(pop->getLocalZOrder(), 10000000);
        auto* dim = findIn<engine::ColorLayer>(pop);
        ASSERT_NE(dim, nullptr);
        EXPECT_EQ(dim->getParent(), pop);
        EXPECT_EQ(dim->getOpacity(), 125);
        // The channels cannot be negative, so a sum of 0 means that each of them is 0.
        EXPECT_EQ(dim->getColor().r + dim->getColor().g + dim->getColor().b, 0);
        EXPECT_EQ(dim->getContentSize().width, 640.0f);
        EXPECT_EQ(dim->getContentSize().height, 960.0f);
        engine::Node* root = c.root();
        const engine::Vec2 place(0, 0);
        // The tap's frame already took the drop's first step out of 48.
        EXPECT_EQ(root->getPositionX(), place.x);
        EXPECT_GT(root->getPositionY(), 200.0f);
        EXPECT_LT(root->getPositionY(), 320.0f);
        float lowest = root->getPositionY();
        // The tap's frame was step 1 and this loop takes steps 2 to 47, so the single step after
        // it is the 48th, at 0.8 s. The lowest point is tracked because the overshoot is over by
        // then.
        for (int f = 2; f < 48; ++f) {
            step(1);
            lowest = std::min(lowest, root->getPositionY());
        }
        EXPECT_LT(lowest, 0.0f) << "the elastic ease overshoots its place";
        EXPECT_NE(root->getPosition(), place) << "not there before 0.8 s";
        step(1);
        EXPECT_EQ(root->getPosition(), place);
        step(30);
        EXPECT_EQ(root->getPosition(), place) << "and stays";
        // The popup covers the menu, so it has to go before the next case can press its button.
        pop->removeFromParent(true);
        step(1);
    }
}

TEST_F(FlowTest, GameOverBackReachesTheMenu) {
    show(MainMenuLayer::createScene());
    ASSERT_TRUE(press("Button_paly_anniou"));
    step(1);
    ASSERT_NE(GameBLL::peekInstance(), nullptr);
    tap(engine::Vec2(320, 480));  // the first touch starts the battle; then the hero falls
    // stepUntil() gives back the limit when the condition never came true, so a result below 3600
    // means that the battle was lost within a minute.
    ASSERT_LT(stepUntil([] { return find<PopLoseLayer>() != nullptr; }, 60 * 60), 60 * 60);
    // "Back" shows once the revival offer has run out and the results are counted up.
    const auto backShown = [] {
        auto* b = widget("Button_fanhui_yoxui");
        // The button must be visible through all its parents and accept touches, as a press on it
        // any earlier would do nothing.
        return b && b->isVisibleInTree() && b->isTouchEnabled();
    };
    ASSERT_LT(stepUntil(backShown, 60 * 20), 60 * 20);
    step(30);
    ASSERT_TRUE(press("Button_fanhui_yoxui"));
    step(1);
    EXPECT_NE(find<MainMenuLayer>(), nullptr);
    EXPECT_EQ(find<PopLoseLayer>(), nullptr);
    EXPECT_FALSE(engine::Audio::shared().recorder()->musicPaused()) << "the menu resumes the music";
}

}  // namespace
