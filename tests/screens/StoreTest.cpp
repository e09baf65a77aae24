/*
 * Drives the in-game store from outside: each test sets a saved balance, opens the store from the
 * main menu, taps a row's buy button and compares what the rows and labels show with what the save
 * files hold. The fixture starts with the main menu on screen, and its helpers read a row by what
 * hangs below it: a buy button, a price label or a mark sprite. Rows are fetched again after a
 * purchase or a tab change, not kept. Refusals are checked through the tip box, which hangs below
 * the store layer, and through byte comparison of the files. To imitate a restart, a test closes
 * the store, resets the game singletons and reads or opens everything anew.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "../NodeQuery.h"
#include "MainMenuLayer.h"
#include "PopMessageBoxLayer.h"
#include "PopStoreLayer.h"
#include "PurchaseJournal.h"
#include "RoleBLL.h"
#include "ScreenTestSupport.h"
#include "ToolsBLL.h"
#include "engine/scene/BitmapTextLabel.h"
#include "engine/scene/Burst.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

namespace {

using engine::ui::Button;

class StoreTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The base set-up has to run first; the menu then replaces the logo sequence as the
        // starting point, because the store is opened from a menu button.
        show(MainMenuLayer::createScene());
    }

    // Returns null when the store did not appear. Googletest's ASSERT macros need a void function,
    // so this uses EXPECT and leaves the null check to the caller.
    PopStoreLayer* openStore() {
        EXPECT_TRUE(press("Button_shangcheng_anniou"));
        step(50);  // the 0.8 s drop-in
        return find<PopStoreLayer>();
    }
    void closeStore() {
        // The search starts at the store layer, so a widget of the same name elsewhere in the menu
        // scene cannot be tapped instead.
        ASSERT_TRUE(press("Button_exit_anniou", find<PopStoreLayer>()));
        step(1);
        ASSERT_EQ(find<PopStoreLayer>(), nullptr);
    }

    // The rows of the list, top first.
    static std::vector<engine::Node*> rows(PopStoreLayer* store) {
        // A snapshot of the child pointers in list order. Take a new one after anything that can
        // change the list.
        std::vector<engine::Node*> out;
        for (engine::Node* n : store->getList()->getInnerContainer()->getChildren())
            out.push_back(n);
        return out;
    }
    // Null when the row has no button, which is how the tests recognise an owned hero or a fully
    // upgraded tool.
    static Button* buyButton(engine::Node* row) { return findIn<Button>(row); }
    // The row shows a sprite of `path` (the owned or fully-upgraded mark).
    static bool shows(engine::Node* row, const std::string& path) {
        // Only direct children count, and the texture path must match in full; a sprite without a
        // texture is passed over.
        for (engine::Node* c : row->getChildren())
            if (auto* s = dynamic_cast<engine::Sprite*>(c))
                if (s->getTexture() && s->getTexture()->getPath() == path) return true;
        return false;
    }
    // The first bitmap label in the row, depth first. A row without one gives an empty string,
    // which is what a fully upgraded tool is expected to give.
    static std::string price(engine::Node* row) {
        auto* label = findIn<engine::BitmapTextLabel>(row);
        return label ? label->getString() : std::string();
    }
    // A missing button fails the test, but the ASSERT leaves only this helper, so the caller
    // carries on with its own checks.
    void buy(engine::Node* row) {
        Button* b = buyButton(row);
        ASSERT_NE(b, nullptr);
        const engine::Rect r = b->getWorldRect();
        // The centre of the button in world coordinates: an origin of (100, 40) and a size of 60
        // by 20 give a tap at (130, 50).
        tap(engine::Vec2(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2));
    }
    // Empty when there is no box or it has no content label, so a missing tip shows up as a failed
    // comparison and not as a crash.
    std::string tipText(PopStoreLayer* store) {
        auto* box = findIn<PopMessageBoxLayer>(store);
        return box && box->getLabelContentText() ? box->getLabelContentText()->getString() : "";
    }
    // Whole-file bytes, so a refused purchase that altered a field other than the balance is
    // noticed too.
    std::vector<std::uint8_t> file(const char* name) const { return bytesOf(sandbox(name)); }
    // Changes Level alone and leaves AddValue as it was, which the upgrade test counts on. The
    // level is written through the pointer from getAllTools, so it must be saved before the
    // instance is destroyed; later users then start from a new instance.
    static void setToolLevel(int index, int level) {
        ToolsBLL* tools = ToolsBLL::getInstance();
        std::vector<ToolsModel*> all;
        tools->getAllTools(all);
        all.at(index)->Level = level;
        ASSERT_TRUE(tools->saveData());
        ToolsBLL::destoryInstance();
    }
    // Asks a newly created RoleBLL and not the store's own table, so a purchase that only changed
    // the store's table does not pass.
    static bool ownedOnDisk(int index) {
        RoleBLL* roles = RoleBLL::create();
        std::vector<RoleModel*> all;
        roles->getAllRole(all);
        return all.at(index)->IsBuy == 1;
    }
};

TEST_F(StoreTest, OpensOnTheHeroTabWithEveryHeroInNinetyFivePointRows) {
    // Set before the store opens, because the labels are checked without any purchase that would
    // refresh them.
    setSavedPlayer(1234, 56);
    PopStoreLayer* store = openStore();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getParent(), find<MainMenuLayer>());
    EXPECT_EQ(store->getLocalZOrder(), 10000000);
    EXPECT_TRUE(store->getRoleTab()->isHighlighted());
    EXPECT_FALSE(store->getToolsTab()->isHighlighted());
    EXPECT_EQ(store->getGoldLabel()->getString(), "1234");
    EXPECT_EQ(store->getDiamondLabel()->getString(), "56");
    const auto r = rows(store);
    ASSERT_EQ(r.size(), 15u);
    // Heights count from the bottom, so the first row is the highest. Fifteen rows make 1425
    // points: row 0 is centred at 1377.5 and row 14 at 1377.5 - 1330 = 47.5, half a row above the
    // bottom edge.
    const float top = store->getList()->getInnerContainerSize().height;
    EXPECT_FLOAT_EQ(top, 15 * 95.0f);
    EXPECT_FLOAT_EQ(r[0]->getPositionY(), top - 47.5f);
    EXPECT_FLOAT_EQ(r[14]->getPositionY(), top - 47.5f - 14 * 95.0f);
    EXPECT_FLOAT_EQ(r[3]->getPositionX(), store->getList()->getContentSize().width / 2);
    EXPECT_TRUE(shows(r[0], "data/imgs/duihao_tubiao.png")) << "the first hero is owned";
    EXPECT_EQ(buyButton(r[0]), nullptr);
    EXPECT_EQ(price(r[1]), std::to_string(store->getRoles()[1]->Price));
    // The tag carries the row's index.
    EXPECT_EQ(buyButton(r[2])->getTag(), 2);
    // Short lists start at the top of the list, which keeps its laid-out size.
    ASSERT_TRUE(press("Button_jinbi_goumai", store));
    EXPECT_TRUE(store->getGoldTab()->isHighlighted());
    EXPECT_FALSE(store->getRoleTab()->isHighlighted());
    const auto g = rows(store);
    ASSERT_EQ(g.size(), 3u);
    // Three rows need only 285 points. If the container shrank to that, the first row would be
    // centred at 237.5 and not at 47.5 below the list's top edge.
    const float h = store->getList()->getContentSize().height;
    EXPECT_FLOAT_EQ(store->getList()->getInnerContainerSize().height, h);
    EXPECT_FLOAT_EQ(g[0]->getPositionY(), h - 47.5f);
}

TEST_F(StoreTest, HeroBoughtWithExactlyItsPriceAndOneGoldShort) {
    PopStoreLayer* store = openStore();
    const int price = store->getRoles()[1]->Price;
    // With a free hero, price - 1 would be negative and "one gold short" would mean nothing.
    ASSERT_GT(price, 0);
    // The balance changes while the store is already open, so the check has to use the balance at
    // the moment of the tap, not the one the store opened with.
    setSavedPlayer(price - 1, 0);
    const auto playerBefore = file("11PlayerModel");
    const auto rolesBefore = file("9RoleModel");
    const std::size_t clicksBefore = clicks();
    buy(rows(store)[1]);
    // A refused purchase still counts as one click.
    EXPECT_EQ(clicks(), clicksBefore + 1);
    EXPECT_EQ(tipText(store), "购买失败，您的金币不足！");
    EXPECT_EQ(file("11PlayerModel"), playerBefore);
    EXPECT_EQ(file("9RoleModel"), rolesBefore);
    // The box's button closes the box only.
    auto* box = findIn<PopMessageBoxLayer>(store);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getParent(), store);
    EXPECT_EQ(box->getLocalZOrder(), 10000000);
    EXPECT_EQ(box->getLabelTitle()->getString(), "提示");
    ASSERT_EQ(box->getMenuButton()->getChildrenCount(), 1u) << "one button only";
    auto* okText = findIn<engine::TextLabel>(box->getMenuButton()->getChildren().at(0));
    ASSERT_NE(okText, nullptr);
    EXPECT_EQ(okText->getString(), "确定");
    step(2);
    engine::Node* ok = box->getMenuButton()->getChildren().at(0);
    // The item is held as a plain node, so its centre is worked out in its own space, half its
    // content size, and then converted to world coordinates.
    const engine::Vec2 okAt = ok->convertToWorldSpace(
        engine::Vec2(ok->getContentSize().width / 2, ok->getContentSize().height / 2));
    tap(okAt);
    EXPECT_EQ(findIn<PopMessageBoxLayer>(store), nullptr);
    // The same store must still be there: the tap on the box may not reach through and close it.
    ASSERT_EQ(find<PopStoreLayer>(), store);

    setSavedPlayer(price, 0);
    // The boundary case: a balance equal to the price is enough and leaves 0.
    buy(rows(store)[1]);
    EXPECT_EQ(findIn<PopMessageBoxLayer>(store), nullptr);
    EXPECT_EQ(savedGold(), 0);
    EXPECT_TRUE(ownedOnDisk(1));
    EXPECT_EQ(store->getGoldLabel()->getString(), "0");
    EXPECT_TRUE(shows(rows(store)[1], "data/imgs/duihao_tubiao.png"));
    EXPECT_EQ(buyButton(rows(store)[1]), nullptr);

    // Closing and reopening, and a restart, show the same.
    closeStore();
    // Drops what is held in memory, so the reopened store has to get ownership and balance from
    // the files.
    resetGameSingletons();
    show(MainMenuLayer::createScene());
    store = openStore();
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(shows(rows(store)[1], "data/imgs/duihao_tubiao.png"));
    EXPECT_EQ(store->getGoldLabel()->getString(), "0");
}

TEST_F(StoreTest, UpgradePricesRiseWithTheLevelUntilTheFullyUpgradedMark) {
    std::vector<ToolsModel*> tools;
    ToolsBLL::getInstance()->getAllTools(tools);
    const int maxLevel = tools[1]->MaxLevel;
    // Copied as plain numbers because the models are not to be used once the instance is destroyed
    // below.
    const int step0 = tools[0]->AddStep, value0 = tools[0]->AddValue;
    const int step1 = tools[1]->AddStep, value1 = tools[1]->AddValue;
    ASSERT_GT(maxLevel, 1);
    ToolsBLL::destoryInstance();
    // One level below the maximum, so a single purchase takes tool 1 to the fully upgraded state.
    // The check above keeps this starting level at 1 or more.
    setToolLevel(1, maxLevel - 1);
    setSavedPlayer(100000, 0);
    PopStoreLayer* store = openStore();
    ASSERT_TRUE(press("Button_daoju_goumai", store));
    ASSERT_EQ(rows(store).size(), 5u);
    ToolsBLL* t = ToolsBLL::getInstance();
    // Read before the purchase, since the same call gives the next level's price afterwards.
    const int first = t->getToolsPrice(0);
    EXPECT_EQ(price(rows(store)[0]), std::to_string(first));
    buy(rows(store)[0]);
    EXPECT_EQ(savedGold(), 100000 - first);
    const int second = t->getToolsPrice(0);
    EXPECT_EQ(price(rows(store)[0]), std::to_string(second)) << "the next level's price";
    EXPECT_EQ(store->getGoldLabel()->getString(), std::to_string(100000 - first));

    EXPECT_FALSE(shows(rows(store)[1], "data/imgs/daoju_shengji_2.png"));
    // This also has to be read first: once the tool is at its maximum, the row no longer shows a
    // price to compare with.
    const int last = t->getToolsPrice(1);
    buy(rows(store)[1]);
    EXPECT_TRUE(shows(rows(store)[1], "data/imgs/daoju_shengji_2.png"));
    EXPECT_EQ(buyButton(rows(store)[1]), nullptr);
    EXPECT_EQ(price(rows(store)[1]), "");
    EXPECT_EQ(savedGold(), 100000 - first - last);

    closeStore();
    resetGameSingletons();
    std::vector<ToolsModel*> saved;
    ToolsBLL::getInstance()->getAllTools(saved);
    EXPECT_EQ(saved[0]->Level, 1);
    EXPECT_EQ(saved[1]->Level, maxLevel);
    EXPECT_EQ(saved[0]->AddValue, value0 + step0);
    // Tool 1 was moved to its starting level without touching AddValue, so the one purchase adds
    // one step and not maxLevel steps.
    EXPECT_EQ(saved[1]->AddValue, value1 + step1) << "one level bought here";
}

TEST_F(StoreTest, GoldPacksCostGems) {
    PopStoreLayer* store = openStore();
    ASSERT_TRUE(press("Button_jinbi_goumai", store));
    const GoldModel* pack = store->getGolds()[0];
    // One gem short, with 7 gold already there so that the later success shows the pack being
    // added to the balance and not replacing it.
    setSavedPlayer(7, pack->Price - 1);
    const auto before = file("11PlayerModel");
    buy(rows(store)[0]);
    EXPECT_EQ(tipText(store), "购买失败，您的宝石不足！");
    EXPECT_EQ(file("11PlayerModel"), before);
    findIn<PopMessageBoxLayer>(store)->removeFromParent(true);

    setSavedPlayer(7, pack->Price + 5);
    buy(rows(store)[0]);
    EXPECT_EQ(savedDiamond(), 5);
    EXPECT_EQ(savedGold(), 7 + pack->Gold);
    EXPECT_EQ(store->getDiamondLabel()->getString(), "5");
    const std::string gold = std::to_string(7 + pack->Gold);
    EXPECT_EQ(store->getGoldLabel()->getString(), gold);
    // Reopened after a restart, the store shows the same balances.
    closeStore();
    resetGameSingletons();
    show(MainMenuLayer::createScene());
    store = openStore();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getDiamondLabel()->getString(), "5");
    EXPECT_EQ(store->getGoldLabel()->getString(), gold);
}

// A purchase whose balance check passes but whose save fails takes nothing and gives
// nothing, in memory and on disk, and the labels show the balance on disk.
// Every purchase whose files cannot all be written takes nothing, gives nothing, and says
// so in the game's tip box.
TEST_F(StoreTest, APurchaseThatCannotBeSavedChangesNothingAndSaysSo) {
    const std::string kNotSaved = "购买失败，进度无法保存，未扣除任何费用！";
    PopStoreLayer* store = openStore();
    setSavedPlayer(5000, 100);
    // A file cannot be opened for writing where a directory of the same name stands, so a
    // directory at the temporary path makes that one save fail on demand.
    const std::string blockPlayer = sandbox("11PlayerModel") + ".tmp";
    const std::string blockRoles = sandbox("9RoleModel") + ".tmp";
    const std::string blockJournal = PurchaseJournal::path() + ".tmp";
    struct Case {
        const char* what;
        std::string blocked;
    };
    // One file is blocked per round, so a failure at each of the three writes is tried separately.
    for (const Case& c : {Case{"player file", blockPlayer}, Case{"hero file", blockRoles},
                          Case{"journal", blockJournal}}) {
        SCOPED_TRACE(c.what);
        std::filesystem::create_directory(c.blocked);
        const auto player = file("11PlayerModel");
        const auto roles = file("9RoleModel");
        // Emptied each round, so that "not bought" must come from this purchase.
        logLines_.clear();
        buy(rows(store)[2]);
        EXPECT_EQ(file("11PlayerModel"), player);
        EXPECT_EQ(file("9RoleModel"), roles);
        EXPECT_FALSE(std::filesystem::exists(PurchaseJournal::path()));
        EXPECT_FALSE(store->getRoles()[2]->IsBuy == 1) << "the store's table agrees with the file";
        EXPECT_NE(buyButton(rows(store)[2]), nullptr);
        EXPECT_EQ(store->getGoldLabel()->getString(), "5000");
        EXPECT_TRUE(logged("not bought"));
        EXPECT_EQ(tipText(store), kNotSaved);
        // Otherwise the next round's tipText could find this round's box and pass without a new
        // tip.
        findIn<PopMessageBoxLayer>(store)->removeFromParent(true);
        // Unblocked before the next round, or two writes would fail at once.
        std::filesystem::remove(c.blocked);
    }
    // Upgrades and gold packs alike.
    std::filesystem::create_directory(blockPlayer);
    ASSERT_TRUE(press("Button_daoju_goumai", store));
    const auto tools = file("10ToolsModel");
    buy(rows(store)[0]);
    EXPECT_EQ(file("10ToolsModel"), tools);
    // The level in memory must stay at 0 as well, not only the file.
    EXPECT_EQ(store->getTools()[0]->Level, 0);
    EXPECT_EQ(tipText(store), kNotSaved);
    findIn<PopMessageBoxLayer>(store)->removeFromParent(true);
    ASSERT_TRUE(press("Button_jinbi_goumai", store));
    buy(rows(store)[0]);
    EXPECT_EQ(store->getDiamondLabel()->getString(), "100");
    EXPECT_EQ(store->getGoldLabel()->getString(), "5000");
    EXPECT_EQ(tipText(store), kNotSaved);
    findIn<PopMessageBoxLayer>(store)->removeFromParent(true);
    std::filesystem::remove(blockPlayer);
    EXPECT_EQ(savedGold(), 5000);
    EXPECT_EQ(savedDiamond(), 100);

    // Once the files can be written again, the same purchase goes through, with no tip.
    ASSERT_TRUE(press("Button_juese_goumai", store));
    buy(rows(store)[2]);
    EXPECT_TRUE(ownedOnDisk(2));
    EXPECT_EQ(savedGold(), 5000 - store->getRoles()[2]->Price);
    EXPECT_EQ(findIn<PopMessageBoxLayer>(store), nullptr);
}

TEST_F(StoreTest, PricesOutOfReachAreGreyedTheHeroInUseIsMarkedAndAPurchaseCelebrates) {
    std::vector<RoleModel*> heroes;
    RoleBLL::create()->getAllRole(heroes);
    const int price = heroes.at(1)->Price;
    // Gives a balance that pays for hero 1 exactly and cannot pay for hero 2.
    ASSERT_LT(price, heroes.at(2)->Price);
    setSavedPlayer(price, 0);
    PopStoreLayer* store = openStore();
    // Only for rows that show a price, as the label is used without a null check. Both lambdas
    // fetch the rows anew, so they stay usable after the purchase.
    auto priceColour = [&](int row) {
        return findIn<engine::BitmapTextLabel>(rows(store)[row])->getColor();
    };
    auto inUse = [&](int row) {
        auto* label = findIn<engine::TextLabel>(rows(store)[row]);
        return label && label->getString() == "使用中";
    };
    EXPECT_EQ(priceColour(1), engine::Rgb(255, 255, 255)) << "exactly affordable";
    EXPECT_NE(priceColour(2), engine::Rgb(255, 255, 255)) << "one hero too dear";
    EXPECT_TRUE(inUse(0)) << "the first hero is the one in use";
    EXPECT_TRUE(shows(rows(store)[0], "data/imgs/duihao_tubiao.png"));
    EXPECT_TRUE(childrenOf<engine::Burst>(store).empty());

    // The sound is compared as a difference, so earlier plays do not matter.
    const int celebrationsBefore = effectsPlayed("data/sound/jinbi.WAV");
    buy(rows(store)[1]);
    ASSERT_TRUE(ownedOnDisk(1));
    EXPECT_EQ(childrenOf<engine::Burst>(store).size(), 1u);
    EXPECT_EQ(effectsPlayed("data/sound/jinbi.WAV"), celebrationsBefore + 1);
    EXPECT_FALSE(inUse(1)) << "owned is not in use";
    // The purchase used up the whole balance, so hero 2 stays out of reach.
    EXPECT_NE(priceColour(2), engine::Rgb(255, 255, 255));
    step(60);
    EXPECT_TRUE(childrenOf<engine::Burst>(store).empty()) << "the burst is short";
}

}  // namespace
