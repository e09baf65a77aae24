#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureData.h"
#include "engine/platform/Files.h"
#include "engine/render/Texture.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/BitmapTextLabel.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

// Memory follows what is on screen: at a scene switch the bitmap fonts and armature data only
// the old scene used leave their caches, and so do its pictures past the picture cache's
// budget (none here: the budget is 0), while whatever the new scene or anything else still
// holds stays, and what was dropped loads again on demand.
class CachePurgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Files::shared().addSearchPath(DEMONSKY_FIXTURE_DIR);
        TextureCache::shared().setBudget(0);
        // Known pictures without a decoder: the two armatures' and the font page.
        for (const char* path : {"armature/body.png", "armature/arm.png", "media/quadrants.png",
                                 "bmfont/digits.png", "old.png", "new.png"})
            picture(path);
    }
    void TearDown() override {
        Harness::resetEngine();
        Files::shared().clearSearchPaths();
    }
    static Texture* picture(const std::string& path) {
        return TextureCache::shared().addTextureFromPixels(path, 4, 4,
                                                           std::vector<std::uint8_t>(64, 200));
    }
    static Armature* armature(const char* file, const char* name) {
        EXPECT_TRUE(ArmatureDataCache::shared().addFile(file));
        Armature* a = Armature::create(name);
        EXPECT_NE(a, nullptr);
        return a;
    }
    void switchTo(Scene* scene) {
        Director::shared().replaceScene(scene);
        harness.stepFrame();
    }
    Harness harness;
};

TEST_F(CachePurgeTest, AReplacedScenesPicturesFontsAndArmaturesLeaveTheNewScenesStay) {
    TextureCache& textures = TextureCache::shared();
    ArmatureDataCache& armatures = ArmatureDataCache::shared();

    Scene* old = Scene::create();
    old->addChild(armature("armature/tester.ExportJson", "tester"));
    old->addChild(BitmapTextLabel::create("12", "bmfont/digits.fnt"));
    old->addChild(Sprite::create("old.png"));
    Director::shared().runFirstScene(old);
    harness.stepFrame();
    ASSERT_NE(textures.find("bmfont/digits.png"), nullptr);
    ASSERT_EQ(BitmapFont::cacheSize(), 1u);

    // Built before the switch, as the game's router does.
    Scene* next = Scene::create();
    next->addChild(armature("armature/pixels.ExportJson", "pixels"));
    next->addChild(Sprite::create("new.png"));
    switchTo(next);

    for (const char* gone :
         {"old.png", "armature/body.png", "armature/arm.png", "bmfont/digits.png"})
        EXPECT_EQ(textures.find(gone), nullptr) << gone;
    EXPECT_NE(textures.find("new.png"), nullptr);
    EXPECT_NE(textures.find("media/quadrants.png"), nullptr);
    EXPECT_EQ(BitmapFont::cacheSize(), 0u);
    EXPECT_FALSE(armatures.hasFile("armature/tester.ExportJson"));
    EXPECT_EQ(armatures.find("tester"), nullptr);
    EXPECT_TRUE(armatures.hasFile("armature/pixels.ExportJson"));
    EXPECT_NE(armatures.find("pixels"), nullptr);

    // What went is read again the next time a scene asks for it.
    picture("armature/body.png");
    picture("armature/arm.png");
    picture("bmfont/digits.png");
    Scene* again = Scene::create();
    Armature* tester = armature("armature/tester.ExportJson", "tester");
    ASSERT_NE(tester, nullptr);
    EXPECT_FALSE(tester->getArmatureData()->movements.empty());
    again->addChild(tester);
    again->addChild(BitmapTextLabel::create("21", "bmfont/digits.fnt"));
    switchTo(again);
    EXPECT_TRUE(armatures.hasFile("armature/tester.ExportJson"));
    EXPECT_FALSE(armatures.hasFile("armature/pixels.ExportJson"));
    EXPECT_EQ(BitmapFont::cacheSize(), 1u);
    EXPECT_NE(textures.find("bmfont/digits.png"), nullptr);
}

TEST_F(CachePurgeTest, AnArmatureHeldOutsideTheSceneKeepsItsFileAndPictures) {
    Scene* old = Scene::create();
    Retained<Armature> kept(armature("armature/tester.ExportJson", "tester"));
    old->addChild(kept.get());
    Director::shared().runFirstScene(old);
    harness.stepFrame();

    switchTo(Scene::create());
    EXPECT_TRUE(ArmatureDataCache::shared().hasFile("armature/tester.ExportJson"));
    EXPECT_EQ(ArmatureDataCache::shared().find("tester"), kept->getArmatureData());
    EXPECT_NE(TextureCache::shared().find("armature/body.png"), nullptr);

    kept.reset();
    switchTo(Scene::create());
    EXPECT_FALSE(ArmatureDataCache::shared().hasFile("armature/tester.ExportJson"));
    EXPECT_EQ(TextureCache::shared().find("armature/body.png"), nullptr);
}

}  // namespace
