// What one test leaves behind must not reach the next, whichever order they run in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/armature/ArmatureData.h"
#include "engine/audio/Audio.h"
#include "engine/core/Random.h"
#include "engine/core/ReleasePool.h"
#include "engine/platform/Files.h"
#include "engine/platform/Settings.h"
#include "engine/render/Texture.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {
// Uses up two draws of the shared generator, so results compare only when taken at the same point
// after a reset.
std::uint32_t firstDraws() {
    return Random::shared().nextRaw() ^ (Random::shared().nextRaw() << 1);
}
}  // namespace

TEST(Harness, ResetClearsCachesRecordingSettingsAndTheGenerator) {
    std::uint32_t fresh = 0;
    {
        // Scoped so this harness is gone before the next is built; its draws are the reference for
        // the last check.
        Harness h;
        fresh = firstDraws();
    }
    Harness h;
    TextureCache::shared().addTextureFromPixels("left/behind.png", 1, 1, {1, 2, 3, 4});
    BitmapFont::load("no/such/font.fnt");
    Audio::shared().playEffect("sfx/hit.wav");
    Audio::shared().setMusicVolume(0.25f);
    Settings::shared().setInt("harness.test", 5);  // never flushed
    // Moves the generator off its starting state, so the final comparison depends on the reset
    // seeding it again.
    Random::shared().seed(12345);
    Director::shared().runFirstScene(Scene::create());
    Director::shared().setFrameInterval(1.0f / 30);

    Harness::resetEngine();
    EXPECT_EQ(TextureCache::shared().find("left/behind.png"), nullptr);
    EXPECT_EQ(TextureCache::shared().size(), 0u);
    ASSERT_NE(Audio::shared().recorder(), nullptr);
    EXPECT_TRUE(Audio::shared().recorder()->requests().empty());
    EXPECT_EQ(Audio::shared().musicVolume(), 1.0f);
    EXPECT_EQ(Audio::shared().recorder()->musicVolume(), 1.0f);
    // The second argument is the fallback for a missing key, so -1 means the 5 was dropped.
    EXPECT_EQ(Settings::shared().getInt("harness.test", -1), -1)
        << "the unflushed value is gone; the file is read again";
    EXPECT_EQ(Director::shared().runningScene(), nullptr);
    EXPECT_EQ(Director::shared().frameInterval(), 1.0f / 60);
    EXPECT_EQ(firstDraws(), fresh) << "every reset gives the generator the same seed";
}

TEST(Harness, ResetHooksRunFirstInOrderAndCanBeReplacedOrRemoved) {
    std::vector<std::string> ran;
    Harness::addResetHook("test.a", [&] { ran.push_back("a"); });
    // Looks for a running scene, which shows whether hooks run before the director lets go of it.
    Harness::addResetHook("test.b", [&] {
        ran.push_back(Director::shared().runningScene() ? "b sees the scene" : "b");
    });
    // Replacing keeps the hook's place: a2 still runs ahead of b, though it was added later.
    Harness::addResetHook("test.a", [&] { ran.push_back("a2"); });  // same name: replaced
    {
        Harness h;
        Director::shared().runFirstScene(Scene::create());
        // Leaves only what the harness's destructor triggers at the closing brace.
        ran.clear();
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"a2", "b sees the scene"}))
        << "the game's state goes before the engine under it";
    // Both hooks capture `ran` by reference, so they must go before this test returns, or a later
    // reset would write to a dead vector.
    Harness::addResetHook("test.a", nullptr);
    Harness::addResetHook("test.b", nullptr);
    ran.clear();
    Harness::resetEngine();
    EXPECT_TRUE(ran.empty());
}
