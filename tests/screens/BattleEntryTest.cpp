// Pressing "play" builds the battle from what the menu's idle frames prepared: no picture is
// decoded and no armature or font file read in the frame of the tap, nor in the battle's first
// frame.
// A picture missing from the battle's prefetch lists shows here as a decode.

#include "GameBLL.h"
#include "MainMenuLayer.h"
#include "QZSystem.h"
#include "ScreenTestSupport.h"
#include "engine/armature/ArmatureData.h"
#include "engine/render/Texture.h"
#include "engine/scene/BitmapFont.h"

namespace {

using BattleEntryTest = ScreenTest;

TEST_F(BattleEntryTest, PlayDecodesAndParsesNothingOnceTheMenuHasIdled) {
    engine::TextureCache& pictures = engine::TextureCache::shared();
    engine::ArmatureDataCache& armatures = engine::ArmatureDataCache::shared();
    // Twice: the second time the menu follows a battle, whose scene switches have trimmed
    // the caches.
    for (int entry = 1; entry <= 2; ++entry) {
        SCOPED_TRACE(entry);
        QZSystem::getInstance()->sendEvent(QZEventMainMenu, nullptr);
        step(1);
        auto* menu = find<MainMenuLayer>();
        ASSERT_NE(menu, nullptr);
        // The menu idles until everything asked for ahead is decoded (a few ms a frame).
        const int idled = stepUntil([&] { return pictures.queuedCount() == 0; }, 600);
        EXPECT_LT(idled, 600);
        step(40);  // and past the half second after which it reads the battle's font

        const std::size_t decoded = pictures.decodeCount();
        const std::size_t loaded = armatures.loadCount();
        // The font cache only grows by a font read now (the old scene still holds its own).
        const std::size_t fonts = engine::BitmapFont::cacheSize();
        ASSERT_TRUE(press("Button_paly_anniou"));
        ASSERT_NE(GameBLL::peekInstance(), nullptr) << "the tap builds the battle";
        EXPECT_EQ(pictures.decodeCount(), decoded) << "a picture was decoded in the tap";
        EXPECT_EQ(armatures.loadCount(), loaded) << "an armature file was read in the tap";
        EXPECT_EQ(engine::BitmapFont::cacheSize(), fonts) << "a font was read in the tap";
        step(1);  // the switch: the battle's first frame
        ASSERT_EQ(find<MainMenuLayer>(), nullptr);
        EXPECT_EQ(pictures.decodeCount(), decoded);
        EXPECT_EQ(armatures.loadCount(), loaded);
    }
}

}  // namespace
