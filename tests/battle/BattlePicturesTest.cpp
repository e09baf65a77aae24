// A battle's pictures are decoded before its first frame: bosses one after another, the
// effects of the hero's attacks and the boss's volleys, and the game-over screen decode
// nothing more. The effects stay decoded across scene switches.

#include "BattlePictures.h"
#include "Enemy.h"
#include "GameBLL.h"
#include "PlayRole.h"
#include "engine/render/Texture.h"
#include "tests/GameTestSupport.h"

TEST_F(BattleTest, EveryPictureOfABattleIsDecodedBeforeItsFirstFrameAndNoneAfter) {
    engine::TextureCache& cache = engine::TextureCache::shared();
    for (const auto* list : {&BattlePictures::sharedPictures(), &BattlePictures::battlePictures()})
        for (const std::string& path : *list) {
            engine::Texture* t = cache.find(path);
            ASSERT_NE(t, nullptr) << path;
            EXPECT_FALSE(t->isPlaceholder()) << path;
        }
    for (const std::string& path : BattlePictures::sharedPictures())
        EXPECT_TRUE(cache.isKept(path)) << path;

    keepAloft_ = true;
    startBattle();
    const std::size_t decoded = cache.decodeCount();
    // Every boss of the cycle in turn, with the hero's missiles and lightning and the
    // boss's power volley on each.
    for (int b = 0; b < 11; ++b) {
        stepUntil([this] { return boss() != nullptr; }, 3000);
        ASSERT_NE(boss(), nullptr) << "boss " << b;
        step(15);  // out of its smoke
        hero()->setHpCurr(99);
        boss()->launchPowerBullet(hero());
        hero()->attackLightning(boss());
        hero()->attacMissile(boss());
        step(60);
        if (boss()) boss()->setCurrHp(0);
        stepUntil([this] { return boss() == nullptr; }, 400);
    }
    EXPECT_GE(bll()->getKillEnemyCount(), 11);
    loseTheBattle();
    step(120);
    EXPECT_EQ(cache.decodeCount(), decoded);
}

TEST_F(BattleTest, TheEffectsStayDecodedFromBattleToBattle) {
    engine::TextureCache& cache = engine::TextureCache::shared();
    ASSERT_NE(cache.find("data/guge/yanwu/puff.png"), nullptr);
    const std::uint64_t smoke = cache.find("data/guge/yanwu/puff.png")->getId();
    cache.setBudget(0);  // nothing unused survives a trim unless kept
    launchBattle(2);
    launchBattle(3);
    ASSERT_NE(cache.find("data/guge/yanwu/puff.png"), nullptr);
    EXPECT_EQ(cache.find("data/guge/yanwu/puff.png")->getId(), smoke);
}
