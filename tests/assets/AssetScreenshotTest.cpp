// Draws every layout, the three battlefields and the cast through the engine's own
// off-screen renderer, the way the screens put them together, and checks that no picture
// came out as the missing-picture checker. With DEMONSKY_SCREENSHOT_DIR set the frames are
// saved there as PNG (docs/screenshots/ holds the committed set).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "EnemyModel.h"
#include "EnemyModelBLL.h"
#include "GoldModel.h"
#include "GoldModelBLL.h"
#include "RoleModel.h"
#include "RoleModelBLL.h"
#include "ToolsModel.h"
#include "ToolsModelBLL.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureData.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/ReleasePool.h"
#include "engine/platform/Files.h"
#include "engine/platform/Harness.h"
#include "engine/platform/sdl/SdlImage.h"
#include "engine/platform/sdl/SdlOffscreen.h"
#include "engine/platform/sdl/SdlText.h"
#include "engine/render/Texture.h"
#include "engine/scene/BitmapTextLabel.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "engine/ui/BitmapText.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// The trailing slash matters: the tests name resources relatively, as in "data/imgs/...", and
// SetUp adds this root as the search path they are found under.
const std::string kRes = std::string(DEMONSKY_SOURCE_DIR) + "/res/";

// A point at fractions of a node's size, in its own space (how the screens place row items).
Vec2 rate(Node* n, float x, float y) {
    // On a node 200 x 80, rate(n, 0.12f, 0.5f) gives (24, 40). The node's own position plays no
    // part, so the result fits a child added to that same node and not a sibling of it.
    return Vec2(n->getContentSize().width * x, n->getContentSize().height * y);
}

// The sprite comes back already attached, so a caller can use it as the parent of further pieces,
// as the store rows do with their icons and prices.
Sprite* sprite(Node* parent, const std::string& path, Vec2 at, int z = 0) {
    Sprite* s = Sprite::create(path);
    s->setPosition(at);
    parent->addChild(s, z);
    return s;
}

// Returns null, with nothing attached to the parent, when no armature can be made under the name.
// The movement is started here, but the pose moves on only while shoot() runs its frames.
Armature* armature(Node* parent, const std::string& file, const std::string& name,
                   const std::string& movement, Vec2 at, float scale = 1) {
    // create() is given just a name, so the file that defines it has to be in the cache first.
    // TearDown empties that cache, which is why each use registers its file again.
    ArmatureDataCache::shared().addFile(file);
    Armature* a = Armature::create(name);
    if (!a) return nullptr;
    a->getAnimation()->play(movement);
    a->setPosition(at);
    a->setScale(scale);
    // The huge z lifts the figure over siblings left at the default 0. Tests that want a boss
    // lower set its z back to 0 on the returned pointer.
    parent->addChild(a, 10000000);
    return a;
}

// The battlefield as the world layer builds it: two pictures centred, three ground tiles
// from x 0 in steps of a tile, scrolled by `scroll` points.
Node* battlefield(Node* parent, int field, float scroll) {
    // The field number goes straight into the file names, so it has to be 1, 2 or 3: field 2 uses
    // beijing2_1.png, beijing2_2.png and beijing2_3.png.
    const std::string base = "data/imgs/beijing" + std::to_string(field);
    sprite(parent, base + "_1.png", Vec2(320, 480));
    sprite(parent, base + "_2.png", Vec2(320, 480));
    Node* map = Node::create();
    // Only this node is shifted, so the ground moves while the two pictures behind it stay put.
    // With scroll 200, a child placed at x 260 appears at x 60.
    map->setPosition(Vec2(-scroll, 0));
    parent->addChild(map);
    // The tile spacing is read from the picture itself, so the tiles meet edge to edge whatever
    // their width. Half the height as y puts the lower edge of the ground at 0.
    Texture* ground = TextureCache::shared().get(base + "_3.png");
    for (int i = 0; i < 3; ++i)
        sprite(map, base + "_3.png",
               Vec2(i * float(ground->getWidth()), ground->getHeight() / 2.f));
    // Handed back so that a test can add things that scroll with the ground, as the pickups in
    // Battlefields do.
    return map;
}

// Builds a table holding its own seed data, independent of the scene. The caller owns it and must
// keep it alive while using the model pointers that getModel() returns.
template <typename Table>
std::unique_ptr<Table> seed() {
    auto t = std::make_unique<Table>();
    t->loadResData(t->seedName());
    return t;
}

// One engine set-up serves one picture. Tests that take several call TearDown() and SetUp()
// themselves between them, so both must work repeatedly on the same fixture object, and node
// pointers fetched earlier must be fetched again afterwards.
class AssetScreenshotTest : public ::testing::Test {
protected:
    // The search path, image decoder and text rasterizer have to be in place before a test creates
    // its first node. Seeding with a fixed number restarts the same random sequence for each
    // picture, so runs can be compared.
    void SetUp() override {
        Files::shared().addSearchPath(kRes);
        sdl::installImageDecoder();
        sdl::installTextRasterizer();
        Random::shared().seed(5);
        setLogQuiet(true);
        // Log lines are collected from here on, including those written while a test builds its
        // scene, and shoot() turns them into failures. The lambda holds this fixture, so TearDown
        // has to remove it.
        setLogSink([this](const std::string& l) { log_.push_back(l); });
        scene_ = Scene::create();
        Director::shared().runFirstScene(scene_);
        // An unset variable gives null and leaves outDir_ empty, which shoot() takes as "check but
        // do not save". A variable set to an empty string has the same effect.
        if (const char* dir = std::getenv("DEMONSKY_SCREENSHOT_DIR")) outDir_ = dir;
    }
    // The sink goes first because it points into this fixture. The engine is reset before the
    // armature and texture caches are emptied, so the scene is dealt with before the data it draws
    // from. Clearing the search paths keeps a repeated SetUp from adding the same one twice.
    void TearDown() override {
        setLogSink({});
        setLogQuiet(false);
        Harness::resetEngine();
        ArmatureDataCache::shared().clear();
        TextureCache::shared().purge();
        sdl::closeFonts();
        Files::shared().clearSearchPaths();
    }

    // Runs `frames` frames (animations and particles move), draws the last one off-screen
    // and checks it. The software target keeps the result free of GPU drivers.
    void shoot(const std::string& name, int frames = 30) {
        // These frames go to the harness's renderer and serve to advance time: the default 30
        // steps of 1/60 make half a second. Callers pass fewer to catch a short effect early, or
        // more to let particles spread.
        for (int i = 0; i < frames; ++i) Director::shared().frame(1 / 60.f, harness_.renderer());
        auto target =
            sdl::SdlOffscreen::create(640, 960, Size(640, 960), sdl::SdlOffscreen::Kind::Software);
        ASSERT_TRUE(target);
        // The target starts as opaque black, so places no node covers come out black in the saved
        // picture.
        target->beginFrame(Rgba(0, 0, 0, 255));
        // A time step of 0 draws the state the loop arrived at, without moving it on, this time
        // into the target whose pixels are read back.
        Director::shared().frame(0, target->renderer());
        const std::vector<std::uint8_t> px = target->readPixels();
        // The missing-picture checker is pure magenta; no picture of ours uses it.
        std::size_t magenta = 0;
        // Pixels are four bytes each, and i + 3 keeps the last group inside the buffer. The test
        // reads the same with red and blue exchanged, so it holds for either channel order.
        for (std::size_t i = 0; i + 3 < px.size(); i += 4)
            if (px[i] == 255 && px[i + 1] == 0 && px[i + 2] == 255) ++magenta;
        // Up to 15 exactly matching pixels are tolerated; the sixteenth fails the picture.
        EXPECT_LT(magenta, 16u) << name << " shows a missing picture";
        // Anything logged since SetUp or the previous shoot() counts against this picture, under
        // its name. Clearing the list afterwards keeps the next picture from reporting the same
        // lines again.
        for (const std::string& l : log_) ADD_FAILURE() << name << ": " << l;
        log_.clear();
        if (!outDir_.empty()) {
            // The checks above record failures without returning, so a picture that failed them is
            // still written and can be looked at. An existing directory is no error here.
            std::filesystem::create_directories(outDir_);
            EXPECT_TRUE(target->savePng(outDir_ + "/" + name + ".png"));
        }
    }

    // Takes the bare layout name: "libao_ui_1" becomes data/ui/libao_ui_1.ExportJson. A failed
    // load returns null with nothing added to the parent, and tests that go on to use the root
    // assert on it first.
    ui::Widget* layout(Node* parent, const std::string& name) {
        ui::Widget* root = ui::LayoutReader::load("data/ui/" + name + ".ExportJson");
        if (root) parent->addChild(root);
        return root;
    }

    // A pop-up over the menu: the live battlefield, the dimming and the layout.
    ui::Widget* popup(const std::string& name) {
        // The battlefield and hero get a node of their own because z ranks siblings only. Put
        // directly on the scene, the hero's z of 10000000 would lift it over the dimming layer and
        // the layout.
        Node* world = Node::create();
        scene_->addChild(world);
        battlefield(world, 2, 120);
        armature(world, "data/guge/hero01.ExportJson", "hero01", "fly", Vec2(320, 480));
        // Added after the world and before the layout, so it darkens the one and leaves the other
        // at full brightness. Alpha 125 of 255 takes away about 49% of the light.
        scene_->addChild(ColorLayer::create(Rgba(0, 0, 0, 125)));
        return layout(scene_, name);
    }

    // Looks a widget up by type and name together. A miss is recorded as a failure carrying the
    // widget's name, which tells which layout entry was renamed or has another type.
    template <typename T>
    T* find(ui::Widget* root, const std::string& name) {
        T* w = root->findByName<T>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // The harness, the output directory and the log list last for the whole test, across hand-made
    // TearDown() and SetUp() pairs. scene_ is replaced by each SetUp().
    Harness harness_;
    Scene* scene_ = nullptr;
    std::string outDir_;
    std::vector<std::string> log_;
};

TEST_F(AssetScreenshotTest, Battlefields) {
    for (int field = 1; field <= 3; ++field) {
        // The first field uses the set-up the test framework has already made. Later rounds
        // replace it by hand, and the framework tears down the last one, so the calls stay paired.
        if (field > 1) {
            TearDown();
            SetUp();
        }
        Node* map = battlefield(scene_, field, 200);
        // The cast in their places: hero on the left, the boss on the right, a volley
        // between them and pickups drifting in on the map.
        armature(scene_, "data/guge/hero0" + std::to_string(field) + ".ExportJson",
                 "hero0" + std::to_string(field), "fly", Vec2(170, 560));
        // field * 3 - 2 picks 1, 4 and 7, giving boss01, boss04 and boss07 for the three fields.
        // The bullets below use the same sum, so each boss is shown with the bullet of its own
        // number.
        const std::string boss = "boss0" + std::to_string(field * 3 - 2);
        armature(scene_, "data/guge/" + boss + ".ExportJson", boss, "wait", Vec2(500, 520))
            ->setLocalZOrder(0);
        // Five bullets on a slant from the boss towards the hero: x runs 380, 335, 290, 245, 200
        // while y climbs from 440 to 560 in steps of 30.
        for (int i = 0; i < 5; ++i)
            sprite(scene_, "data/imgs/boss_bullet_0" + std::to_string(field * 3 - 2) + ".png",
                   Vec2(380 - i * 45.f, 500 + (i - 2) * 30.f));
        sprite(scene_, "data/imgs/boss_zidan.png", Vec2(300, 380));
        const char* pickups[] = {"gongji_1", "gongji_2", "gongji_3",
                                 "gongji_4", "qian",     "shengming"};
        // The positions are in the map's space, which is scrolled by 200: x 260 to 610 shows as 60
        // to 410 on screen. The height alternates between 300 and 390.
        for (int i = 0; i < 6; ++i)
            sprite(map, std::string("data/imgs/") + pickups[i] + ".png",
                   Vec2(260 + i * 70.f, 300 + (i % 2) * 90.f), 100000);
        shoot("battlefield_" + std::to_string(field));
    }
}

TEST_F(AssetScreenshotTest, BattleHud) {
    battlefield(scene_, 1, 60);
    armature(scene_, "data/guge/hero12.ExportJson", "hero12", "make", Vec2(180, 560));
    armature(scene_, "data/guge/boss11.ExportJson", "boss11", "fear", Vec2(500, 560))
        ->setLocalZOrder(0);
    armature(scene_, "data/guge/wuliao1.ExportJson", "wuliao1", "suduxian", Vec2(330, 560));
    ui::Widget* hud = layout(scene_, "zhandou_ui_1");
    ASSERT_NE(hud, nullptr);
    // The gauge, lives and hit count are sample values chosen for the picture; no game state
    // stands behind them.
    find<ui::ProgressBar>(hud, "ProgressBar_nuqi_jindutiao")->setPercent(64);
    find<ui::BitmapText>(hud, "BitmapLabel_shengming_shuzi")->setString("3");
    Sprite* counter = sprite(scene_, "data/imgs/jishu_1.png", Vec2(640 * 0.48f, 960 * 0.88f));
    BitmapTextLabel* hits = BitmapTextLabel::create("12", "data/font/jifentongji.fnt");
    // The number is a child of the counter picture, so its centre is worked out in that picture's
    // own space and not in screen points.
    hits->setPosition(rate(counter, 0.5f, 0.5f));
    counter->addChild(hits);
    armature(scene_, "data/guge/yanwu.ExportJson", "yanwu", "dianjipingmu", Vec2(320, 960 * 0.15f));
    shoot("hud_zhandou_ui_1", 20);
}

TEST_F(AssetScreenshotTest, TapToStart) {
    battlefield(scene_, 3, 0);
    armature(scene_, "data/guge/hero01.ExportJson", "hero01", "fly", Vec2(320, 480));
    ui::Widget* hud = layout(scene_, "zhandou_ui_1");
    ASSERT_NE(hud, nullptr);
    // Same layout as BattleHud, here with the gauge at its empty end, so the two pictures together
    // cover a partly filled and an empty bar.
    find<ui::ProgressBar>(hud, "ProgressBar_nuqi_jindutiao")->setPercent(0);
    sprite(scene_, "data/imgs/dianjichufa.png", Vec2(320, 480), 10000000);
    shoot("hud_tap_to_start");
}

TEST_F(AssetScreenshotTest, LogoAndComic) {
    sprite(scene_, "data/imgs/logo_bei_1.png", Vec2(320, 512));
    sprite(scene_, "data/imgs/qiye_logo.png", Vec2(320, 480));
    TextLabel* version = TextLabel::create("版本:v.1.00", "", 32);
    version->setPosition(Vec2(640 * 0.2f, 960 * 0.9f));
    scene_->addChild(version);
    shoot("logo");
    // Starts again with an empty scene; otherwise the comic would be laid over the logo pictures.
    TearDown();
    SetUp();
    ui::Widget* comic = layout(scene_, "emomanhua_1");
    ASSERT_NE(comic, nullptr);
    // The six panels are switched on together, whatever visibility the layout file gives them, so
    // one picture checks them all.
    for (int n = 1; n <= 6; ++n)
        find<ui::ImageView>(comic, "Image_manhua" + std::to_string(n))->setVisible(true);
    shoot("comic_emomanhua_1");
}

TEST_F(AssetScreenshotTest, MainMenu) {
    battlefield(scene_, 2, 300);
    armature(scene_, "data/guge/hero01.ExportJson", "hero01", "fly", Vec2(320, 480));
    // The menu goes straight over the battlefield with no dimming layer, unlike the layouts shown
    // through popup().
    ASSERT_NE(layout(scene_, "game_paly_ui_1"), nullptr);
    shoot("menu_game_paly_ui_1");
}

TEST_F(AssetScreenshotTest, GameOver) {
    ui::Widget* root = popup("youxi_jiesu_ui_1");
    ASSERT_NE(root, nullptr);
    find<ui::ProgressBar>(root, "ProgressBar_22")->setPercent(35);
    // Shown explicitly, like the cup below, so that the picture covers these images whatever their
    // visibility in the layout file.
    find<ui::ImageView>(root, "Image_fuhuo_jinbi")->setVisible(true);
    find<ui::Text>(root, "Label_fuhuo_shuzi")->setString("X30");
    find<ui::Text>(root, "zhanmo_0")->setString("4");
    find<ui::Text>(root, "jinbi_0")->setString("186");
    find<ui::Text>(root, "lianji_0")->setString("37");
    find<ui::Text>(root, "defen_0")->setString("41186");
    ui::ImageView* cup = find<ui::ImageView>(root, "jiangbei");
    cup->setVisible(true);
    // The sparks hang on the cup, centred in its own space. They need time to be emitted and
    // spread, hence the 60 frames, a full second, given to shoot() below.
    ParticleSystem* sparks = ParticleSystem::create("data/imgs/jiangbei_lizi.plist");
    sparks->setPosition(rate(cup, 0.5f, 0.5f));
    cup->addChild(sparks);
    shoot("gameover_youxi_jiesu_ui_1", 60);
}

TEST_F(AssetScreenshotTest, Store) {
    ui::Widget* root = popup("shangcheng_ui_1");
    ASSERT_NE(root, nullptr);
    find<ui::Text>(root, "Label_zhuanshi")->setString("25");
    find<ui::Text>(root, "Label_jinbi")->setString("1280");
    // The store tests each highlight the button that goes with the list they fill: heroes here,
    // upgrades and gold in the next test.
    find<ui::Button>(root, "Button_juese_goumai")->setBrightStyle(ui::BrightStyle::Highlight);
    auto* list = find<ui::ScrollView>(root, "ScrollView_shangcheng_huadongceng");
    auto roles = seed<RoleModelBLL>();
    const float width = list->getContentSize().width;
    // Fifteen rows of 95 points need 1425. Taking at least the view's height keeps the first row
    // at the upper edge even if the view is taller than the rows.
    const float top = std::max(15 * 95.f, list->getContentSize().height);
    list->setInnerContainerSize(Size(width, top));
    for (int i = 0; i < 15; ++i) {
        const RoleModel* r = roles->getModel(i);
        // Rows are placed by their centres from the top down, 47.5 being half a row. With top at
        // 1425, row 0 sits at 1377.5 and row 14 at 47.5, so the last one ends exactly at the
        // bottom.
        Sprite* row = sprite(list->getInnerContainer(), "data/imgs/shangcheng_tiao.png",
                             Vec2(width / 2, top - 47.5f - i * 95.f));
        sprite(row, r->HeadPath, rate(row, 0.12f, 0.5f));
        sprite(row, r->LabelPath, rate(row, 0.32f, 0.5f));
        // A hero already bought in the seed data shows a tick and skips the coin, price and buy
        // button, so the list shows both kinds of row if the data has both.
        if (r->IsBuy == 1) {
            sprite(row, "data/imgs/duihao_tubiao.png", rate(row, 0.85f, 0.5f));
            continue;
        }
        sprite(row, "data/imgs/qian.png", rate(row, 0.5f, 0.5f));
        BitmapTextLabel* price =
            BitmapTextLabel::create(std::to_string(r->Price), "data/ui/jinbi_shuzi.fnt");
        // Anchored at its left middle, the price grows to the right, so a longer number does not
        // run back into the coin placed before it.
        price->setAnchorPoint(Vec2(0, 0.5f));
        price->setScaleX(0.9f);
        price->setPosition(rate(row, 0.56f, 0.5f));
        row->addChild(price);
        sprite(row, "data/imgs/shangchenggoumai_anniou_1.png", rate(row, 0.85f, 0.5f));
    }
    // Row 0 lies at the upper end of the inner container, so the list is scrolled there for the
    // picture to begin with the first hero.
    list->jumpToTop();
    shoot("store_heroes_shangcheng_ui_1");
}

TEST_F(AssetScreenshotTest, StoreUpgradesAndGold) {
    ui::Widget* root = popup("shangcheng_ui_1");
    ASSERT_NE(root, nullptr);
    find<ui::Text>(root, "Label_zhuanshi")->setString("25");
    find<ui::Text>(root, "Label_jinbi")->setString("1280");
    find<ui::Button>(root, "Button_daoju_goumai")->setBrightStyle(ui::BrightStyle::Highlight);
    auto* list = find<ui::ScrollView>(root, "ScrollView_shangcheng_huadongceng");
    auto tools = seed<ToolsModelBLL>();
    auto golds = seed<GoldModelBLL>();
    const float width = list->getContentSize().width;
    // The rows hang from the view's own height and the inner container keeps its size, unlike in
    // the hero list. The five rows take 475 points.
    const float top = list->getContentSize().height;
    int i = 0;
    for (; i < 5; ++i) {
        const ToolsModel* t = tools->getModel(i);
        Sprite* row = sprite(list->getInnerContainer(), "data/imgs/shangcheng_tiao_1.png",
                             Vec2(width / 2, top - 47.5f - i * 95.f));
        sprite(row, t->HeadPath, rate(row, 0.12f, 0.5f));
        TextLabel* name = TextLabel::create(t->Name, "", 20);
        name->setAnchorPoint(Vec2(0, 0.5f));
        name->setPosition(rate(row, 0.21f, 0.7f));
        row->addChild(name);
        TextLabel* desc = TextLabel::create(t->Desc, "", 16);
        desc->setAnchorPoint(Vec2(0, 0.5f));
        desc->setPosition(rate(row, 0.21f, 0.3f));
        row->addChild(desc);
        // The second row is drawn with the other button picture and no price. The test picks it by
        // index, not from the model, so that both looks appear in one picture.
        if (i == 1) {
            sprite(row, "data/imgs/daoju_shengji_2.png", rate(row, 0.87f, 0.5f));
            continue;
        }
        sprite(row, "data/imgs/qian.png", rate(row, 0.55f, 0.5f));
        BitmapTextLabel* price =
            BitmapTextLabel::create(std::to_string(t->Price), "data/ui/jinbi_shuzi.fnt");
        price->setAnchorPoint(Vec2(0, 0.5f));
        price->setScaleX(0.9f);
        price->setPosition(rate(row, 0.6f, 0.5f));
        row->addChild(price);
        sprite(row, "data/imgs/daoju_shengji_1.png", rate(row, 0.87f, 0.5f));
    }
    shoot("store_upgrades_shangcheng_ui_1");
    TearDown();
    SetUp();
    // The reset did away with the earlier widgets, so root and list are looked up anew. The seeded
    // tables are plain locals and carry on, and width and top still fit because the same layout is
    // loaded again.
    root = popup("shangcheng_ui_1");
    ASSERT_NE(root, nullptr);
    find<ui::Text>(root, "Label_zhuanshi")->setString("25");
    find<ui::Text>(root, "Label_jinbi")->setString("1280");
    find<ui::Button>(root, "Button_jinbi_goumai")->setBrightStyle(ui::BrightStyle::Highlight);
    list = find<ui::ScrollView>(root, "ScrollView_shangcheng_huadongceng");
    // The row count comes from the table here, so gold packs added to the data show up without a
    // change to this test.
    for (i = 0; i < golds->getModelSize(); ++i) {
        const GoldModel* m = golds->getModel(i);
        Sprite* row = sprite(list->getInnerContainer(), "data/imgs/shangcheng_tiao_1.png",
                             Vec2(width / 2, top - 47.5f - i * 95.f));
        sprite(row, m->HeadPath, rate(row, 0.12f, 0.5f));
        // The star is drawn by the bitmap font like the digits, so wupin_shuzi.fnt has to contain
        // a glyph for it.
        BitmapTextLabel* amount =
            BitmapTextLabel::create("*" + std::to_string(m->Gold), "data/ui/wupin_shuzi.fnt");
        amount->setAnchorPoint(Vec2(0, 0.5f));
        amount->setPosition(rate(row, 0.25f, 0.5f));
        row->addChild(amount);
        sprite(row, m->ButtonPath, rate(row, 0.83f, 0.5f));
    }
    shoot("store_gold_shangcheng_ui_1");
}

TEST_F(AssetScreenshotTest, Gallery) {
    ui::Widget* root = popup("emoxuanze_ui_1");
    ASSERT_NE(root, nullptr);
    find<ui::Text>(root, "Label_zuanshi")->setString("25");
    find<ui::Text>(root, "Label_jinbi")->setString("1280");
    find<ui::Button>(root, "Button_juese_xinxi")->setBrightStyle(ui::BrightStyle::Highlight);
    auto roles = seed<RoleModelBLL>();
    auto* list = find<ui::ScrollView>(root, "ScrollView_xuanze_huadongceng");
    const float width = list->getContentSize().width;
    const float top = std::max(5 * 80.f, list->getContentSize().height);
    list->setInnerContainerSize(Size(width, top));
    for (int i = 0; i < 5; ++i) {
        // Steps through heroes 0, 3, 6, 9 and 12, a sample from across the table of fifteen, while
        // the rows stay packed at 80 points each.
        const RoleModel* r = roles->getModel(i * 3);
        // Even rows use the plain strip and odd rows the second one, so both row pictures are
        // checked.
        ui::Button* row = ui::Button::create(i % 2 ? "data/imgs/xiao_xuanze_tiao_2.png"
                                                   : "data/imgs/xiao_xuanze_tiao.png");
        row->setPosition(Vec2(width / 2, top - 40 - i * 80.f));
        list->getInnerContainer()->addChild(row);
        sprite(row, r->HeadPath, rate(row, 0.2f, 0.5f));
        sprite(row, r->LabelPath, rate(row, 0.5f, 0.5f));
        // The tick goes on the first row because the description and the figure below are taken
        // from hero 0.
        if (i == 0) sprite(row, "data/imgs/duihao_tubiao.png", rate(row, 0.85f, 0.5f));
    }
    find<ui::Text>(root, "Label_juese")->setString(roles->getModel(0)->Desc);
    ui::ImageView* frame = find<ui::ImageView>(root, "Image_juese_kuang");
    // The same order as in armature(): file first, then create by name. The figure becomes a child
    // of the frame, so it is centred in the frame's space, and it is drawn at twice its size.
    ArmatureDataCache::shared().addFile(roles->getModel(0)->GugePath);
    Armature* hero = Armature::create(roles->getModel(0)->AnimateName);
    ASSERT_NE(hero, nullptr);
    hero->getAnimation()->play(roles->getModel(0)->ActionFly);
    hero->setPosition(rate(frame, 0.5f, 0.5f));
    hero->setScale(2.0f);
    frame->addChild(hero, 10000000);
    shoot("gallery_emoxuanze_ui_1");
}

TEST_F(AssetScreenshotTest, GalleryBosses) {
    ui::Widget* root = popup("emoxuanze_ui_1");
    ASSERT_NE(root, nullptr);
    find<ui::Text>(root, "Label_zuanshi")->setString("25");
    find<ui::Text>(root, "Label_jinbi")->setString("1280");
    find<ui::Button>(root, "Button_boss_xinxi")->setBrightStyle(ui::BrightStyle::Highlight);
    auto bosses = seed<EnemyModelBLL>();
    auto* list = find<ui::ScrollView>(root, "ScrollView_xuanze_huadongceng");
    const float width = list->getContentSize().width;
    // Eleven rows of 80 points need 880, so with that height the row centres run from 840 down to
    // 40.
    const float top = std::max(11 * 80.f, list->getContentSize().height);
    list->setInnerContainerSize(Size(width, top));
    for (int i = 0; i < 11; ++i) {
        ui::Button* row = ui::Button::create(i % 2 ? "data/imgs/xiao_xuanze_tiao_2.png"
                                                   : "data/imgs/xiao_xuanze_tiao.png");
        row->setPosition(Vec2(width / 2, top - 40 - i * 80.f));
        list->getInnerContainer()->addChild(row);
        sprite(row, bosses->getModel(i)->HeadPath, rate(row, 0.5f, 0.5f));
    }
    list->jumpToTop();
    const EnemyModel* first = bosses->getModel(0);
    find<ui::Text>(root, "Label_juese")->setString(first->Desc);
    ui::ImageView* frame = find<ui::ImageView>(root, "Image_juese_kuang");
    ArmatureDataCache::shared().addFile(first->GugePath);
    Armature* boss = Armature::create(first->AnimateName);
    ASSERT_NE(boss, nullptr);
    // Bosses idle in ActionWait where heroes use ActionFly. The boss is halved in size for the
    // frame in which the hero is doubled.
    boss->getAnimation()->play(first->ActionWait);
    boss->setPosition(rate(frame, 0.5f, 0.5f));
    boss->setScale(0.5f);
    frame->addChild(boss, 10000000);
    shoot("gallery_bosses_emoxuanze_ui_1");
}

TEST_F(AssetScreenshotTest, LuckyWheelAndGift) {
    ASSERT_NE(popup("choujiang_ui_1"), nullptr);
    shoot("wheel_choujiang_ui_1");
    // Each pop-up brings its own battlefield and dimming, so a second one on the same scene would
    // be stacked over the first.
    TearDown();
    SetUp();
    ASSERT_NE(popup("libao_ui_1"), nullptr);
    shoot("gift_libao_ui_1");
}

// The exit confirmation as the message box lays it out: white outlined title, black
// content wrapped in 400 x 90, both buttons on the normal picture (the second picture is
// the pressed look).
TEST_F(AssetScreenshotTest, MessageBox) {
    popup("game_paly_ui_1");
    // A second dimming, over the menu as well. The menu keeps about 61% of its light (155 of 255),
    // and the battlefield, already dimmed by popup(), about 31%.
    ColorLayer* dim = ColorLayer::create(Rgba(0, 0, 0, 100));
    scene_->addChild(dim);
    Sprite* box = sprite(scene_, "data/imgs/popuplayer/bg.png", Vec2(320, 480));
    TextLabel* title = TextLabel::create("提示", "", 28);
    title->setTextColor(Rgba(255, 255, 255, 255));
    title->enableOutline(Rgba(0, 0, 0, 255), 2);
    title->setPosition(rate(box, 0.5f, 0.85f));
    box->addChild(title);
    TextLabel* content = TextLabel::create("确定退出游戏?", "", 26);
    content->setTextColor(Rgba(0, 0, 0, 255));
    // The text area is the box less fixed margins, 200 across and 260 up and down, so it follows
    // the picture's size; 400 x 90 corresponds to a box of 600 x 350.
    content->setDimensions(
        Size(box->getContentSize().width - 200, box->getContentSize().height - 260));
    content->setHorizontalAlignment(TextHAlign::Left);
    content->setPosition(rate(box, 0.5f, 0.5f));
    box->addChild(content);
    const char* captions[] = {"取消", "确定"};
    // (i + 1) / 3.f puts the two buttons at one third and two thirds of the box width. Each
    // caption is a child of its button and centred in it.
    for (int i = 0; i < 2; ++i) {
        Sprite* b =
            sprite(box, "data/imgs/popuplayer/pop_button1.png", rate(box, (i + 1) / 3.f, 0.2f));
        TextLabel* t = TextLabel::create(captions[i], "", 28);
        t->enableOutline(Rgba(0, 0, 0, 255), 2);
        t->setPosition(rate(b, 0.5f, 0.5f));
        b->addChild(t);
    }
    shoot("messagebox_popuplayer");
}

// The effect armatures a few frames into their movements, over a battlefield.
TEST_F(AssetScreenshotTest, Effects) {
    battlefield(scene_, 2, 0);
    armature(scene_, "data/guge/yanwu.ExportJson", "yanwu", "yanwuxiaoguo", Vec2(160, 760), 3);
    armature(scene_, "data/guge/baodian_1.ExportJson", "baodian_1", "baodian1", Vec2(470, 760));
    armature(scene_, "data/guge/shandian.ExportJson", "shandian", "heishandian", Vec2(470, 330));
    armature(scene_, "data/guge/baozha_donghua.ExportJson", "baozha_donghua", "baozha_donghua",
             Vec2(160, 480));
    armature(scene_, "data/guge/hero01.ExportJson", "hero01", "kill", Vec2(150, 250));
    // Placed 200 points to the right of the striking hero at x 150 and at the same height, so the
    // two effects read as one scene.
    armature(scene_, "data/guge/wuliao1.ExportJson", "wuliao1", "suduxian", Vec2(200 + 150, 250));
    sprite(scene_, "data/imgs/daodanfashe.png", Vec2(300, 600));
    sprite(scene_, "data/imgs/zidanfashe.png", Vec2(300, 650));
    // Eight frames are about 0.13 seconds, early enough to catch short movements under way.
    shoot("effects", 8);
}

// The transformation as the player sees it: the entry flash bursting round a hero, two
// heroes in demon form and one striking.
TEST_F(AssetScreenshotTest, Transformation) {
    battlefield(scene_, 1, 0);
    armature(scene_, "data/guge/hero01.ExportJson", "hero01", "fly", Vec2(140, 700));
    // Placed at the same point as the hero above it and added after it, so the flash surrounds
    // that figure.
    armature(scene_, "data/guge/bianshen.ExportJson", "bianshen", "bianshen", Vec2(140, 700));
    armature(scene_, "data/guge/hero01.ExportJson", "hero01", "make", Vec2(460, 700));
    armature(scene_, "data/guge/hero15.ExportJson", "hero15", "make", Vec2(170, 380));
    armature(scene_, "data/guge/hero09.ExportJson", "hero09", "kill", Vec2(440, 380));
    // Seven frames, about 0.12 seconds, catch the flash soon after it starts.
    shoot("transformation", 7);
}

// A boss volley on a battlefield: every enemy bullet scattered over the sky and the
// slopes, beside the pickups, so hazards and rewards can be told apart at a glance.
void volley(Scene* scene, int field, const EnemyModel* e) {
    // The model is only borrowed: its table has to outlive this call.
    armature(scene, e->GugePath, e->AnimateName, e->ActionWait, Vec2(520, 560));
    armature(scene, "data/guge/hero01.ExportJson", "hero01", "fly", Vec2(110, 520));
    for (int i = 0; i < 12; ++i) {
        char path[64];
        // Column 0 is the plain bullet and columns 1 to 11 are the numbered ones, padded to two
        // digits as in boss_bullet_01.png. The longest path has 28 characters, well within the
        // buffer.
        if (i == 0)
            std::snprintf(path, sizeof path, "data/imgs/boss_zidan.png");
        else
            std::snprintf(path, sizeof path, "data/imgs/boss_bullet_%02d.png", i);
        // Each picture appears three times, at different heights, so it is seen against different
        // parts of the background. For i 4 and row 1 the place is (252, 596): 40 + 200 + 12
        // across, and 880 - 260 - 24 up.
        for (int row = 0; row < 3; ++row)
            sprite(scene, path, Vec2(40 + i * 50.f + row * 12, 880 - row * 260.f - (i % 3) * 24),
                   1);
    }
    const char* pickups[] = {"data/imgs/gongji_1.png", "data/imgs/gongji_2.png",
                             "data/imgs/gongji_3.png", "data/imgs/gongji_4.png",
                             "data/imgs/qian.png",     "data/imgs/shengming.png"};
    // Two rows of three: x is 250, 320 or 390, and the whole-number division i / 3 moves the last
    // three down from y 420 to 350.
    for (int i = 0; i < 6; ++i)
        sprite(scene, pickups[i], Vec2(250 + (i % 3) * 70.f, 420 - (i / 3) * 70.f), 1);
    (void)field;
}

TEST_F(AssetScreenshotTest, BulletsOnTheLavaField) {
    battlefield(scene_, 1, 0);
    // The temporary table lives until the end of this full statement, so the model pointer stays
    // valid throughout volley(). Storing the pointer in a variable first would leave it dangling.
    volley(scene_, 1, seed<EnemyModelBLL>()->getModel(3));
    shoot("bullets_battlefield_1", 4);
}

TEST_F(AssetScreenshotTest, BulletsOnTheNightField) {
    battlefield(scene_, 2, 0);
    volley(scene_, 2, seed<EnemyModelBLL>()->getModel(9));
    shoot("bullets_battlefield_2", 4);
}

TEST_F(AssetScreenshotTest, BulletsOnTheIceField) {
    battlefield(scene_, 3, 0);
    volley(scene_, 3, seed<EnemyModelBLL>()->getModel(4));
    shoot("bullets_battlefield_3", 4);
}

// Every hero in flight and in demon form, and every boss, on one sheet.
TEST_F(AssetScreenshotTest, CastSheet) {
    scene_->addChild(ColorLayer::create(Rgba(58, 30, 92, 255)));
    auto roles = seed<RoleModelBLL>();
    auto bosses = seed<EnemyModelBLL>();
    // Three columns by five rows, with the flying form left of the cell's x and the demon form
    // right of it. Hero 7 has x 320 and y 692, so its figures stand at (262, 652) and (364, 652).
    for (int i = 0; i < 15; ++i) {
        const RoleModel* r = roles->getModel(i);
        const float x = 107 + (i % 3) * 213.f;
        const float y = 900 - (i / 3) * 104.f;
        armature(scene_, r->GugePath, r->AnimateName, r->ActionFly, Vec2(x - 58, y - 40), 0.75f);
        armature(scene_, r->GugePath, r->AnimateName, r->ActionMake, Vec2(x + 44, y - 40), 0.6f);
    }
    // Eleven bosses in four columns below the heroes, at y 340, 212 and 84; the last row holds
    // three.
    for (int i = 0; i < 11; ++i) {
        const EnemyModel* e = bosses->getModel(i);
        const float x = 80 + (i % 4) * 160.f;
        const float y = 340 - (i / 4) * 128.f;
        armature(scene_, e->GugePath, e->AnimateName, e->ActionWait, Vec2(x, y), 0.48f);
    }
    shoot("cast_heroes_and_bosses", 12);
}

// The fifteen heroes at their battle size, each in flight above its demon form, over the
// three battlefields' skies (rows of five: the lava field, the night, the ice), so shapes,
// rims and auras can be judged where they play. The left edge of each cell is where the
// screen's edge would be for a hero standing at x 40.
TEST_F(AssetScreenshotTest, HeroLineup) {
    // Each sky is squeezed to a third of its height and centred at y 800, 480 or 160, so three
    // pictures of 960 points stack up to fill the screen as bands of 320.
    for (int field = 1; field <= 3; ++field) {
        Sprite* sky = sprite(scene_, "data/imgs/beijing" + std::to_string(field) + "_1.png",
                             Vec2(320, 960 - (field - 1) * 320 - 160));
        sky->setScaleY(320.f / 960.f);
    }
    auto roles = seed<RoleModelBLL>();
    // Five columns 128 apart, one band per five heroes. Hero 6 gets x 168 and y 640, the top of
    // the second band: it flies at y 530, with its demon form at y 375.
    for (int i = 0; i < 15; ++i) {
        const RoleModel* r = roles->getModel(i);
        const float x = 40 + (i % 5) * 128.f;
        const float y = 960 - (i / 5) * 320.f;
        armature(scene_, r->GugePath, r->AnimateName, r->ActionFly, Vec2(x, y - 110));
        armature(scene_, r->GugePath, r->AnimateName, r->ActionMake, Vec2(x, y - 265));
        // A faint line one point wide and one band high at x - 40. Its z of 1 keeps it above the
        // skies and below the figures.
        ColorLayer* edge = ColorLayer::create(Rgba(255, 255, 255, 90), 1, 320);
        edge->setPosition(Vec2(x - 40, y - 320));
        scene_->addChild(edge, 1);
    }
    // A single frame is enough here: the sheet compares shapes, so the movements are shown close
    // to their start.
    shoot("heroes_lineup", 1);
}

}  // namespace
