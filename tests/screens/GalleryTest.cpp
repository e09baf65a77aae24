/*
 * Checks the gallery popup, which lists the owned heroes and the unlocked bosses, previews the
 * selected one and saves the choice of hero. SetUp() prepares the owned heroes and the saved
 * player before it shows the menu, and openGallery() then opens the popup and waits until it has
 * settled. Tests tap rows and compare the mark, description and preview with the expected records,
 * and the choice with what a newly created player store reports. A choice also has to reach the
 * menu behind the popup once the gallery closes.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "Enemy.h"
#include "EnemyBLL.h"
#include "GameLayer.h"
#include "MainMenuLayer.h"
#include "PlayRole.h"
#include "PopMessageBoxLayer.h"
#include "PopRoleLayer.h"
#include "RoleBLL.h"
#include "ScreenTestSupport.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

namespace {

using engine::ui::Button;

// The current hero is the middle one of three owned, so a gallery that simply marked its first or
// last row would fail.
class GalleryTest : public ScreenTest {
protected:
    // The order matters: the base resets the game's singletons, then heroes and player are stored,
    // and only then is the menu shown, since it displays the current hero.
    void SetUp() override {
        ScreenTest::SetUp();
        // Owned: heroes at table positions 0, 2 and 4; the current one is position 2's.
        RoleBLL* roles = RoleBLL::create();
        std::vector<RoleModel*> all;
        roles->getAllRole(all);
        // Position 0 is not bought here but is expected among the rows, so the table has to hold
        // it as owned from the start.
        for (int i : {2, 4}) roles->setBuyRole(i);
        // Values are copied out of the records, so the tests do not depend on how long the store
        // behind these pointers lives.
        ids_ = {all[0]->RoleID, all[2]->RoleID, all[4]->RoleID};
        descs_ = {all[0]->Desc, all[2]->Desc, all[4]->Desc};
        setSavedPlayer(77, 8, ids_[1]);
        show(MainMenuLayer::createScene());
    }

    // 50 frames take the panel past its 48-frame drop and the preview past its growth. The result
    // is null if no gallery opened, which callers check before using it.
    PopRoleLayer* openGallery() {
        EXPECT_TRUE(press("Button_juese_anniou"));
        step(50);
        return find<PopRoleLayer>();
    }
    // Lists the rows in child order. A child that is no button stays in as null instead of being
    // skipped, so the size still matches the list and the null shows up in the checks.
    static std::vector<Button*> rows(PopRoleLayer* g) {
        std::vector<Button*> out;
        for (engine::Node* n : g->getList()->getInnerContainer()->getChildren())
            out.push_back(dynamic_cast<Button*>(n));
        return out;
    }
    // Looks only at direct children for a sprite with the tick picture; a sprite without a texture
    // is passed over.
    static bool marked(engine::Node* row) {
        for (engine::Node* c : row->getChildren())
            if (auto* s = dynamic_cast<engine::Sprite*>(c))
                if (s->getTexture() && s->getTexture()->getPath() == "data/imgs/duihao_tubiao.png")
                    return true;
        return false;
    }
    // Hits the row at a tenth of its width and half its height: a row 400 wide starting at x 100
    // is tapped at x 140.
    void tapRow(Button* row) {
        const engine::Rect r = row->getWorldRect();
        // Left of centre: clear of the pictures, which take no touches anyway.
        tap(engine::Vec2(r.origin.x + r.size.width * 0.1f, r.origin.y + r.size.height / 2));
    }
    static void unlockBosses(std::initializer_list<int> indices) {
        EnemyBLL* bosses = EnemyBLL::create();
        for (int i : indices) bosses->setUnLockEnemy(i);
    }
    // Clears the flag on each record and saves once, so that stores created later start from no
    // unlocked boss. It has to run before unlockBosses(), whose unlocks it would otherwise wipe
    // out.
    static void lockAllBosses() {
        EnemyBLL* bosses = EnemyBLL::create();
        EnemyModelBLL& t = bosses->modelBLL();
        for (int i = 0; i < t.getModelSize(); ++i) t.getModel(i)->IsUnLock = 0;
        ASSERT_TRUE(bosses->saveData());
    }

    // Hero ids in the order of the gallery's rows; index 1 is the current hero at the start of
    // each test.
    std::vector<int> ids_;
    // Descriptions, index for index with ids_.
    std::vector<std::string> descs_;
};

TEST_F(GalleryTest, OwnedHeroesWithTheMarkOnTheCurrentOne) {
    PopRoleLayer* g = openGallery();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getLocalZOrder(), 10000000);
    EXPECT_EQ(findIn<engine::ui::Text>(widget("Label_jinbi", g))->getString(), "77");
    EXPECT_EQ(findIn<engine::ui::Text>(widget("Label_zuanshi", g))->getString(), "8");
    EXPECT_TRUE(g->getRoleTab()->isHighlighted());
    const auto r = rows(g);
    ASSERT_EQ(r.size(), 3u);
    const float top = g->getList()->getInnerContainerSize().height;
    for (std::size_t i = 0; i < r.size(); ++i) {
        ASSERT_NE(r[i], nullptr);
        EXPECT_EQ(r[i]->getTag(), static_cast<int>(i));
        // Rows are 80 apart and the first is centred 40 below the top: in a container 240 high
        // they sit at 200, 120 and 40.
        EXPECT_FLOAT_EQ(r[i]->getPositionY(), top - 40 - 80.0f * i);
        EXPECT_EQ(marked(r[i]), i == 1) << i;
    }
    // Three rows of 80 need 240, but the container is never lower than the visible list.
    EXPECT_EQ(g->getList()->getInnerContainerSize().height,
              std::max(240.0f, g->getList()->getContentSize().height));
    EXPECT_EQ(g->getDescLabel()->getString(), descs_[1]);
    // The current hero grows from 0.1 to 2.0 in the preview frame.
    auto* hero = findIn<PlayRole>(g->getPreviewFrame());
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getModel()->RoleID, ids_[1]);
    EXPECT_FLOAT_EQ(hero->getScale(), 2.0f);
    EXPECT_EQ(g->getPreviewFrame()->getChildrenCount(), 1u);
}

TEST_F(GalleryTest, ChoosingAHeroSavesItAndTheMenuShowsItWhenTheGalleryCloses) {
    PopRoleLayer* g = openGallery();
    ASSERT_NE(g, nullptr);
    // The current hero's own row saves the same id again and replays the preview.
    tapRow(rows(g)[1]);
    EXPECT_EQ(savedRole(), ids_[1]);
    ASSERT_NE(findIn<PlayRole>(g->getPreviewFrame()), nullptr);
    // The tap restarts the growth from 0.1, so a scale still near 2.0 would mean that the old
    // preview was left standing.
    EXPECT_LT(findIn<PlayRole>(g->getPreviewFrame())->getScale(), 0.3f);
    tapRow(rows(g)[2]);
    EXPECT_EQ(savedRole(), ids_[2]) << "saved at once";
    EXPECT_TRUE(marked(rows(g)[2]));
    EXPECT_FALSE(marked(rows(g)[1]));
    EXPECT_EQ(g->getDescLabel()->getString(), descs_[2]);
    auto* preview = findIn<PlayRole>(g->getPreviewFrame());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->getModel()->RoleID, ids_[2]);
    EXPECT_LT(preview->getScale(), 0.3f) << "the new preview grows again";
    // The growth takes 0.3 s, which is 18 frames.
    step(18);
    EXPECT_FLOAT_EQ(preview->getScale(), 2.0f);

    // The use button only clicks.
    const std::size_t before = clicks();
    ASSERT_TRUE(press("Button_shiyong", g));
    EXPECT_EQ(clicks(), before + 1);
    EXPECT_EQ(savedRole(), ids_[2]);

    // The gallery is a popup inside the menu's scene, so this pointer stays good after it closes.
    auto* menu = find<MainMenuLayer>();
    ASSERT_TRUE(press("Button_exit_anniou", g));
    EXPECT_EQ(find<PopRoleLayer>(), nullptr) << "the menu removed the gallery";
    ASSERT_NE(menu->getHero(), nullptr);
    EXPECT_EQ(menu->getHero()->getModel()->RoleID, ids_[2]);
    EXPECT_EQ(menu->getHero()->getParent(), menu->getWorldLayer());
    EXPECT_EQ(menu->getHero()->getLocalZOrder(), 10000000);

    // Reopened, the gallery keeps the choice.
    g = openGallery();
    EXPECT_TRUE(marked(rows(g)[2]));
}

TEST_F(GalleryTest, AChoiceThatCannotBeSavedIsNotMadeAndSaysSo) {
    PopRoleLayer* g = openGallery();
    ASSERT_NE(g, nullptr);
    // The player file's place is taken by a directory: every save of it fails.
    std::filesystem::remove(sandbox(PlayerModel::kFileName));
    std::filesystem::create_directories(sandbox(PlayerModel::kFileName));
    tapRow(rows(g)[2]);
    auto* box = findIn<PopMessageBoxLayer>(g);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getLabelContentText()->getString(), "进度无法保存，英雄未能更换！");
    // The mark must follow what was saved, not what was tapped.
    EXPECT_FALSE(marked(rows(g)[2]));
    // Its button closes it.
    const engine::Node* ok = box->getMenuButton()->getChildren()[0];
    tap(ok->convertToWorldSpace(
        engine::Vec2(ok->getContentSize().width / 2, ok->getContentSize().height / 2)));
    EXPECT_EQ(findIn<PopMessageBoxLayer>(g), nullptr);
}

TEST_F(GalleryTest, BossTabListsTheUnlockedBossesAndPreviewsTheSelectedOne) {
    // Locks everything first, so the list holds exactly the three bosses unlocked next, whatever
    // the data started with.
    lockAllBosses();
    unlockBosses({0, 3, 5});
    // Copies: the store that reads them goes with the frame.
    std::vector<EnemyModel> unlocked;
    {
        std::vector<EnemyModel*> records;
        EnemyBLL::create()->getUnLockEnemy(records);
        for (const EnemyModel* m : records) unlocked.push_back(*m);
    }
    ASSERT_EQ(unlocked.size(), 3u);

    PopRoleLayer* g = openGallery();
    ASSERT_TRUE(press("Button_boss_xinxi", g));
    EXPECT_TRUE(g->getEnemyTab()->isHighlighted());
    EXPECT_FALSE(g->getRoleTab()->isHighlighted());
    auto r = rows(g);
    ASSERT_EQ(r.size(), 3u);
    // The selection is a position in the list of unlocked bosses, not in the whole table: 2 means
    // the third unlocked one.
    EXPECT_EQ(g->getSelectedEnemy(), 0);
    auto* boss = findIn<Enemy>(g->getPreviewFrame());
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->getModel()->BossID, unlocked[0].BossID);
    step(20);
    EXPECT_FLOAT_EQ(boss->getScale(), 0.5f);
    EXPECT_EQ(g->getDescLabel()->getString(), std::string(unlocked[0].Desc));

    tapRow(r[2]);
    EXPECT_EQ(g->getSelectedEnemy(), 2);
    boss = findIn<Enemy>(g->getPreviewFrame());
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->getModel()->BossID, unlocked[2].BossID);
    EXPECT_EQ(g->getDescLabel()->getString(), std::string(unlocked[2].Desc));
    EXPECT_EQ(g->getPreviewFrame()->getChildrenCount(), 1u);

    // Back to the heroes: the container never shrank, so the three hero rows still start
    // at the top of it.
    const float tall = g->getList()->getInnerContainerSize().height;
    ASSERT_TRUE(press("Button_juese_xinxi", g));
    EXPECT_FLOAT_EQ(g->getList()->getInnerContainerSize().height, tall);
    EXPECT_NE(findIn<PlayRole>(g->getPreviewFrame()), nullptr);
}

// Both previews start at a tenth of their size in the middle of the frame; the boss only
// stands there (no volleys, no patrol), and closing without a change brings the same hero
// back behind the menu as a new node.
TEST_F(GalleryTest, PreviewsGrowFromATenthAtTheFrameCentreAndTheBossDoesNotFight) {
    auto* menu = find<MainMenuLayer>();
    const PlayRole* before = menu->getHero();
    ASSERT_NE(before, nullptr);
    PopRoleLayer* g = openGallery();
    ASSERT_NE(g, nullptr);
    engine::Node* frame = g->getPreviewFrame();
    // In the frame's own coordinates, which are those of the previews as its children.
    const engine::Vec2 centre(frame->getContentSize().width / 2,
                              frame->getContentSize().height / 2);
    EXPECT_EQ(findIn<PlayRole>(frame)->getPosition(), centre);
    EXPECT_EQ(findIn<PlayRole>(frame)->getLocalZOrder(), 10000000);

    ASSERT_TRUE(press("Button_boss_xinxi", g));
    auto* boss = findIn<Enemy>(frame);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->getParent(), frame);
    EXPECT_EQ(boss->getLocalZOrder(), 10000000);
    EXPECT_GE(boss->getScale(), 0.1f);
    EXPECT_LT(boss->getScale(), 0.2f) << "starts at a tenth (the tap's frame took a step)";
    // With the tap's own frame this makes 17 of the 18 frames, so the boss must still be short of
    // full size; the next step completes it.
    step(16);
    EXPECT_LT(boss->getScale(), 0.5f) << "0.3 s to full size";
    step(1);
    EXPECT_FLOAT_EQ(boss->getScale(), 0.5f);
    step(600);  // ten seconds: a fighting boss would have fired and moved by now
    EXPECT_EQ(boss->getPosition(), centre);
    EXPECT_TRUE(boss->getBullets().empty());
    EXPECT_FLOAT_EQ(boss->getScale(), 0.5f);

    ASSERT_TRUE(press("Button_exit_anniou", g));
    ASSERT_EQ(find<PopRoleLayer>(), nullptr);
    const PlayRole* after = menu->getHero();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->getModel()->RoleID, ids_[1]) << "no change, the same hero";
    EXPECT_EQ(after->getParent(), menu->getWorldLayer());
    // The middle of the 640 by 960 screen.
    EXPECT_EQ(after->getPosition(), engine::Vec2(320, 480));
}

// With no boss met yet the boss tab shows an empty list and an empty frame.
TEST_F(GalleryTest, BossTabWithNoUnlockedBossIsEmpty) {
    lockAllBosses();
    PopRoleLayer* g = openGallery();
    ASSERT_TRUE(g->getUnlockedEnemies().empty());
    ASSERT_TRUE(press("Button_boss_xinxi", g));
    EXPECT_TRUE(rows(g).empty());
    EXPECT_EQ(g->getPreviewFrame()->getChildrenCount(), 0u);
    // The current hero's description was shown before the tab changed, so it has to be cleared and
    // not left over.
    EXPECT_EQ(g->getDescLabel()->getString(), "");
    EXPECT_EQ(engine::assertionCount(), 0);
    // Half a second more with nothing selected, to run the frame updates on an empty list and
    // preview.
    step(30);
}

}  // namespace
