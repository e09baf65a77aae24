// The six pickups, their factory, the coin formations and what each pickup does to the
// hero and the boss.
#include <cstdlib>
#include <map>
#include <set>
#include <typeinfo>

#include "../NodeQuery.h"
#include "BulletMissite.h"
#include "CollisionFactory.h"
#include "DevilCollision.h"
#include "Enemy.h"
#include "EnemyFactory.h"
#include "GameLayer.h"
#include "GoldFactory.h"
#include "GoldObject.h"
#include "HeartObject.h"
#include "HeroTestEnv.h"
#include "LightCollision.h"
#include "MissiteCollision.h"
#include "QZSounds.h"
#include "StuntCollision.h"
#include "engine/render/Texture.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

namespace {

// Gives an empty string when the sprite is null or has no texture, so a missing picture fails the
// path comparison instead of crashing the test.
std::string pictureOf(engine::Sprite* sprite) {
    return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : std::string();
}

// The size test must come first: the sizes are unsigned, so for a 2-character string and a
// 3-character tail the subtraction would wrap to a huge offset and compare would throw.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// Puts a boss into the same world node as the hero. makeHero schedules the hero's update there,
// but makeBoss schedules none for the boss.
class PickupTest : public HeroTest {
protected:
    // Boss index 0, on stage at its start position beside the hero's world.
    Enemy* makeBoss() {
        EnemyFactory* factory = EnemyFactory::create();
        Enemy* boss = factory ? factory->getCurrEnemy(0) : nullptr;
        EXPECT_NE(boss, nullptr);
        // EXPECT_NE records the failure but carries on, and ASSERT_NE cannot be used in a function
        // that returns a value. Callers therefore have to check for null themselves.
        if (!boss) return nullptr;
        boss->initPosition();
        world_->addChild(boss);
        return boss;
    }
};

TEST_F(PickupTest, TheFactoryMakesEachPickupWithItsIdPictureAndPulse) {
    struct Case {
        int id;
        // Held by reference because type_info cannot be copied; the object typeid yields lives
        // until the program ends.
        const std::type_info& type;
        const char* picture;
    };
    const Case cases[] = {
        {1000, typeid(StuntCollision), "data/imgs/gongji_1.png"},
        {1001, typeid(MissiteCollision), "data/imgs/gongji_3.png"},
        {1002, typeid(LightCollision), "data/imgs/gongji_4.png"},
        {1003, typeid(GoldObject), "data/imgs/qian.png"},
        {1004, typeid(HeartObject), "data/imgs/shengming.png"},
        {1005, typeid(DevilCollision), "data/imgs/gongji_2.png"},
    };
    std::vector<CollisionBase*> made;
    for (const Case& c : cases) {
        CollisionBase* p = CollisionFactory::createObject(c.id);
        ASSERT_NE(p, nullptr) << c.id;
        // Dereferencing gives the dynamic type, and the match is exact: a class derived from the
        // expected one would fail.
        EXPECT_TRUE(typeid(*p) == c.type) << c.id;
        EXPECT_EQ(p->getOType(), c.id);
        EXPECT_TRUE(endsWith(pictureOf(p->getPicture()), c.picture)) << pictureOf(p->getPicture());
        EXPECT_EQ(p->getPicture()->getParent(), p);
        EXPECT_EQ(p->getPicture()->getPosition(), engine::Vec2(0, 0));
        EXPECT_TRUE(p->getIsCollision());
        EXPECT_FALSE(p->getIsRemove());
        EXPECT_FALSE(p->getIsFollow());
        EXPECT_EQ(p->getOwnerBLL(), nullptr);
        EXPECT_EQ(p->getCollisionRect(), engine::Rect(0, 0, 0, 0));
        EXPECT_TRUE(logged("type_id:" + std::to_string(c.id)));
        // The pickup joins the running scene so that its pulse advances with the frames stepped
        // below.
        world_->addChild(p);
        made.push_back(p);
    }
    step(30);  // half a second: grown to 1.2
    for (CollisionBase* p : made) EXPECT_NEAR(p->getPicture()->getScale(), 1.2f, 1e-4);
    step(30);  // and back
    for (CollisionBase* p : made) EXPECT_NEAR(p->getPicture()->getScale(), 1.0f, 1e-4);
    // A third half second shows that the pulse repeats instead of stopping after one swell and
    // return.
    step(30);
    for (CollisionBase* p : made) EXPECT_NEAR(p->getPicture()->getScale(), 1.2f, 1e-4);
}

TEST_F(PickupTest, AnUnknownIdLogsTwiceAssertsAndMakesNothing) {
    // The checks below use the difference from this count, so assertions raised earlier do not
    // matter.
    const int before = engine::assertionCount();
    // 1006 and 999 lie just outside the valid range 1000 to 1005, one at each end, and each must
    // raise one assertion.
    EXPECT_EQ(CollisionFactory::createObject(1006), nullptr);
    EXPECT_EQ(CollisionFactory::createObject(999), nullptr);
    EXPECT_EQ(engine::assertionCount(), before + 2);
    EXPECT_TRUE(logged("type_id:1006"));
    // The brackets make this a different message from the one above; neither text contains the
    // other, so both must have been logged.
    EXPECT_TRUE(logged("type_id:[1006]"));
    EXPECT_TRUE(logged("type_id error!"));
}

TEST_F(PickupTest, EveryPickupIsUsedUpOnContactAndOnlyCoinsAndHeartsSound) {
    GameBLL* bll = GameBLL::getInstance();
    PlayRole* hero = makeHero();
    std::map<int, int> sounds;
    for (int id = 1000; id <= 1005; ++id) {
        CollisionBase* p = CollisionFactory::createObject(id);
        // The owner is the battle that a coin is counted in; the stray coin further down is left
        // without one.
        p->setOwnerBLL(bll);
        clearSounds();
        // Runs only the pickup's side of the contact. What the hero does with a pickup goes
        // through hero->collision, which the next tests use.
        p->collision(hero);
        EXPECT_TRUE(p->getIsRemove()) << id;
        // Counts requests of every kind since clearSounds, so an unexpected sound shows up too.
        sounds[id] = static_cast<int>(engine::Audio::shared().recorder()->requests().size());
    }
    // All six pickups have been used by now, so a total of 1 means that the coin alone added gold.
    EXPECT_EQ(bll->getAddGold(), 1);
    EXPECT_EQ(sounds[1003], 1);
    EXPECT_EQ(sounds[1004], 1);
    for (int id : {1000, 1001, 1002, 1005}) EXPECT_EQ(sounds[id], 0) << id;

    clearSounds();
    CollisionBase* stray = CollisionFactory::createObject(CollisionBase::Gold);
    stray->collision(hero);  // a coin of no battle counts nothing but still rings
    EXPECT_EQ(bll->getAddGold(), 1);
    EXPECT_EQ(effects(QZSound::kCoin), 1);
    clearSounds();
    CollisionFactory::createObject(CollisionBase::Heart)->collision(hero);
    EXPECT_EQ(effects(QZSound::kHeart), 1);
}

TEST_F(PickupTest, AHeartGivesALifeBackButNeverAboveTheStart) {
    PlayRole* hero = makeHero();
    ASSERT_EQ(hero->getHpInit(), 3);
    CollisionBase* heart = CollisionFactory::createObject(CollisionBase::Heart);
    // Life is already at its starting 3, so the heart adds nothing, yet it is still spent.
    hero->collision(heart);
    EXPECT_EQ(hero->getHpCurr(), 3);
    EXPECT_FALSE(heart->getIsCollision());
    // Below the limit a heart is worth exactly one life: 1 becomes 2, not a refill to 3.
    hero->setHpCurr(1);
    hero->collision(CollisionFactory::createObject(CollisionBase::Heart));
    EXPECT_EQ(hero->getHpCurr(), 2);
}

TEST_F(PickupTest, PowerPickupsWithNoBossAreSpentAndDoNothing) {
    PlayRole* hero = makeHero();
    // The pickups below are never added to the world, so a change in this count would mean that
    // something had been fired.
    const std::size_t children = world_->getChildrenCount();
    for (int id : {1001, 1002, 1005}) {
        CollisionBase* p = CollisionFactory::createObject(id);
        clearSounds();
        hero->collision(p);
        EXPECT_FALSE(p->getIsCollision()) << id;
        EXPECT_TRUE(engine::Audio::shared().recorder()->requests().empty()) << id;
    }
    EXPECT_EQ(world_->getChildrenCount(), children);
}

TEST_F(PickupTest, AMissileFliesFromFiveHundredLeftOfTheBossAndHitsOnArrival) {
    PlayRole* hero = makeHero();
    Enemy* boss = makeBoss();
    ASSERT_NE(boss, nullptr);
    // With 10 life against an attack of 25 the hit overshoots zero, which separates the raw life
    // from the percentage checked after impact.
    boss->setCurrHp(10);
    boss->setMaxHp(10);
    hero->setAttack(25);
    const engine::Vec2 target = boss->getPosition();
    hero->attacMissile(boss);
    EXPECT_EQ(effects(QZSound::kMissile), 1);
    auto missiles = childrenOf<BulletMissite>(world_);
    ASSERT_EQ(missiles.size(), 1u);
    BulletMissite* missile = missiles[0];
    EXPECT_EQ(missile->getPosition(), target + engine::Vec2(-500, 0));
    EXPECT_TRUE(endsWith(pictureOf(missile->getPicture()), "data/imgs/daodanfashe.png"));

    // At 60 frames a second the flight of 0.5 s takes 30 frames, so frame 29 is the last one
    // without damage.
    step(29);
    EXPECT_EQ(boss->getCurrHp(), 10);
    step(1);  // 0.5 s
    // Life is not clamped: 10 - 25 leaves -15. The percentage below does stop at 0.
    EXPECT_EQ(boss->getCurrHp(), -15);
    EXPECT_EQ(boss->getPercent(), 0);
    EXPECT_NEAR(missile->getPositionX(), target.x, 1e-3);
    // Only the picture vanishes on impact; the missile node stays in the world because it carries
    // the explosion.
    EXPECT_FALSE(missile->getPicture()->isVisible());
    EXPECT_EQ(childrenOf<engine::Armature>(missile).size(), 1u) << "the explosion";
    step(119);
    // Looks the missile up through the world again, since the earlier pointer must not be relied
    // on once the node is removed. 119 + 1 frames make the 2 s.
    EXPECT_EQ(childrenOf<BulletMissite>(world_).size(), 1u);
    step(1);  // 2 s after impact
    EXPECT_TRUE(childrenOf<BulletMissite>(world_).empty());
}

TEST_F(PickupTest, TwoMissilesAndADevilMissileEachHitHalfASecondAfterLaunch) {
    PlayRole* hero = makeHero();
    Enemy* boss = makeBoss();
    ASSERT_NE(boss, nullptr);
    const int hp = boss->getCurrHp();
    const int attack = hero->getAttack();
    hero->attacMissile(boss);
    // Staggers the launches by 10 frames, so the two hits fall on frames 30 and 40 and can be told
    // apart.
    step(10);
    hero->attacDevial(boss);
    EXPECT_EQ(effects(QZSound::kMissile), 2);
    auto missiles = childrenOf<BulletMissite>(world_);
    ASSERT_EQ(missiles.size(), 2u);
    // Index 1 is the later launch, told from the first by its picture; both launches make the same
    // sound.
    EXPECT_TRUE(endsWith(pictureOf(missiles[1]->getPicture()), "data/imgs/zidanfashe.png"));
    // Frame 30 for the first missile but only frame 20 for the second, so one attack has been
    // taken off.
    step(20);
    EXPECT_EQ(boss->getCurrHp(), hp - attack);
    step(9);
    EXPECT_EQ(boss->getCurrHp(), hp - attack);
    // The second missile's 30th frame (20 + 9 + 1), counted from its own launch and not from the
    // first one.
    step(1);
    EXPECT_EQ(boss->getCurrHp(), hp - 2 * attack);
}

TEST_F(PickupTest, LightningHidesEveryBulletAndStrikesAfterTheBlink) {
    PlayRole* hero = makeHero();
    Enemy* boss = makeBoss();
    ASSERT_NE(boss, nullptr);
    boss->launch3(hero);
    boss->launch4(hero);  // delayed bullets too
    step();
    // launch3 fires 3 bullets and launch4 fires 4 rows of 5, which makes 23.
    ASSERT_EQ(boss->getBullets().size(), 23u);
    const int hp = boss->getCurrHp();
    hero->attackLightning(boss);
    EXPECT_EQ(effects(QZSound::kLightning), 1);
    for (const auto& b : boss->getBullets()) EXPECT_FALSE(b->isVisible());
    auto flashes = childrenOf<engine::ColorLayer>(world_);
    ASSERT_EQ(flashes.size(), 1u);
    // Keeps the layer alive after the scene drops it, so the loop below can still ask for its
    // parent and opacity.
    engine::Retained<engine::ColorLayer> flash(flashes[0]);
    auto bolts = childrenOf<engine::Armature>(flashes[0]);
    ASSERT_EQ(bolts.size(), 1u);
    EXPECT_EQ(bolts[0]->getPosition(), boss->getPosition());
    EXPECT_EQ(bolts[0]->getAnimation()->getCurrentMovementID(), "heishandian");

    // The wash eases in over four frames and out before the bolt ends, never a jump.
    std::vector<int> wash;
    // 42 frames run past the bolt's 36, so the record also covers the frames after the flash is
    // removed, marked -1.
    for (int frame = 1; frame <= 42; ++frame) {
        step();
        wash.push_back(flash->getParent() ? flash->getOpacity() : -1);
        // 0.2 s is 12 frames, so frame 11 must still show the full life.
        if (frame == 11) {
            EXPECT_EQ(boss->getCurrHp(), hp);
        } else if (frame == 12) {
            EXPECT_EQ(boss->getCurrHp(), hp - hero->getAttack());  // the 0.2 s blink
        }
    }
    // The list counts from zero, so index 3 is frame 4.
    EXPECT_EQ(wash[3], 200) << "full strength on the fourth frame";
    int last = 0;
    for (int o : wash) {
        // Stops at the first frame without the flash, which leaves in last the final opacity that
        // was on screen.
        if (o < 0) break;
        // Rising to 200 over four frames is 50 a frame, the largest change allowed in either
        // direction.
        EXPECT_LE(std::abs(o - last), 50);
        last = o;
    }
    EXPECT_EQ(last, 0) << "the wash had faded before the bolt took it away";
    // the 36-frame bolt has played out and taken its flash with it
    EXPECT_TRUE(childrenOf<engine::ColorLayer>(world_).empty());
    // The longest flight here is a launch4 bullet: 1.2 s delay, 1.5 s flying and 2 s holding make
    // 4.7 s, well inside these 6 s.
    step(60 * 6);
    EXPECT_TRUE(boss->getBullets().empty()) << "hidden bullets still end their flights";
}

// ---- coin formations ----------------------------------------------------------------

class CoinFormationTest : public PickupTest {
protected:
    // The base SetUp has to run first because it creates scene_. A failed ASSERT here also keeps
    // the test body from running.
    void SetUp() override {
        PickupTest::SetUp();
        layer_ = GameLayer::create(1);
        ASSERT_NE(layer_, nullptr);
        scene_->addChild(layer_);
    }
    // The second number is the coin's y in points, so {1, 600} means column 1 on the line at y
    // 600. Columns are right only for formations anchored at x 1000: a coin at x 1200 is in column
    // 4.
    std::set<std::pair<int, int>> cells() const {  // (column, row from the top)
        std::set<std::pair<int, int>> out;
        for (const auto& c : layer_->getToolsList()) {
            const engine::Vec2 p = c->getPosition();
            out.insert({static_cast<int>((p.x - 1000) / 50), static_cast<int>(p.y)});
        }
        return out;
    }
    GameLayer* layer_ = nullptr;
};

// Works back from each coin's position to its cell in the drawing, and compares the number of
// coins and the highest and lowest lines with the tables.
TEST_F(CoinFormationTest, EachFormationHasItsCountTopLineAndGrid) {
    const int counts[] = {46, 32, 44, 30, 54};
    const float tops[] = {600, 600, 600, 600, 700};
    const float bottoms[] = {250, 350, 350, 250, 200};
    GameBLL* bll = GameBLL::getInstance();
    for (int k = 0; k < GoldFactory::kFormationCount; ++k) {
        // Coins are held both in the tools list and under the map node, so both are emptied;
        // leftovers in the list would be added to the next count.
        layer_->getToolsList().clear();
        layer_->getMapNode()->removeAllChildren();
        // The anchor's y of 123 matches none of the expected top lines, so the coins must take
        // their height from the formation.
        const int placed = GoldFactory::createFormation(k, bll, layer_, engine::Vec2(1000, 123));
        EXPECT_EQ(placed, counts[k]) << k;
        const auto& coins = layer_->getToolsList();
        ASSERT_EQ(static_cast<int>(coins.size()), counts[k]) << k;
        // Start values far outside the scene, so the first coin replaces both.
        float top = -1e9f, bottom = 1e9f;
        const GoldFactory::Formation& f = GoldFactory::getFormation(k);
        for (const auto& c : coins) {
            const engine::Vec2 p = c->getPosition();
            top = std::max(top, p.y);
            bottom = std::min(bottom, p.y);
            EXPECT_EQ(c->getOType(), CollisionBase::Gold);
            EXPECT_EQ(c->getOwnerBLL(), bll);
            EXPECT_EQ(c->getParent(), layer_->getMapNode());
            EXPECT_EQ(c->getCollisionRect(), engine::Rect(p.x, p.y, 50, 50));
            const int j = static_cast<int>((p.x - 1000) / 50);
            const int i = static_cast<int>((tops[k] - p.y) / 50);
            // The divisions above cut off any remainder, so rebuilding the position matches only
            // for a coin exactly on the 50-point grid. In formation 0 a coin at (1200, 250) gives
            // column 4, row 7, and back again.
            EXPECT_EQ(p, engine::Vec2(1000 + 50.0f * j, tops[k] - 50.0f * i));
            // These bounds are asserted, not just expected, because i and j index the drawing
            // below.
            ASSERT_LT(i, f.rows);
            ASSERT_LT(j, f.columns);
            EXPECT_EQ(f.cells[i][j], '1') << "formation " << k << " row " << i << " col " << j;
        }
        EXPECT_EQ(top, tops[k]) << k;
        EXPECT_EQ(bottom, bottoms[k]) << k;
    }
    // Spot checks straight from the drawings: the heart's notch and the Z's diagonal.
    layer_->getToolsList().clear();
    // cells() reads only the tools list, so coins of the last formation still under the map node
    // do no harm.
    GoldFactory::createFormation(0, bll, layer_, engine::Vec2(1000, 0));
    auto heart = cells();
    // On the heart's top line column 0 is empty, column 1 filled and column 4 is the notch; column
    // 4 is filled on the lowest line, y 250, at the tip.
    EXPECT_EQ(heart.count({0, 600}), 0u);
    EXPECT_EQ(heart.count({1, 600}), 1u);
    EXPECT_EQ(heart.count({4, 600}), 0u);
    EXPECT_EQ(heart.count({4, 250}), 1u);
    layer_->getToolsList().clear();
    GoldFactory::createFormation(4, bll, layer_, engine::Vec2(1000, 0));
    auto zed = cells();
    // The stroke runs from column 8 at y 600 down to column 1 at y 300, with column 0 empty on
    // that lower line.
    EXPECT_EQ(zed.count({8, 600}), 1u);
    EXPECT_EQ(zed.count({1, 300}), 1u);
    EXPECT_EQ(zed.count({0, 300}), 0u);
}

TEST_F(CoinFormationTest, TheRollPicksAFormationOrNoneAndIgnoresTheY) {
    // The sixth entry is the roll that places no coins.
    const int counts[] = {46, 32, 44, 30, 54, 0};
    std::set<int> seen;
    // Tries seeds until all six outcomes have turned up, giving up after seed 199.
    for (std::uint32_t seed = 1; seed < 200 && seen.size() < 6; ++seed) {
        engine::Random::shared().seed(seed);
        // Predicts the choice by drawing the same number first: 0.55 gives 3.3 and so formation 3.
        // The generator is seeded again afterwards so that createObject meets the same draw.
        const int k = static_cast<int>(6.0f * engine::Random::shared().uniform());
        engine::Random::shared().seed(seed);
        layer_->getToolsList().clear();
        // Emptied for each seed so that the check for k == 5 sees only what this call logs.
        logLines_.clear();
        GoldFactory::createObject(nullptr, layer_, engine::Vec2(700, seed * 37.0f));
        ASSERT_EQ(static_cast<int>(layer_->getToolsList().size()), counts[k]) << "seed " << seed;
        if (k == 5) {
            EXPECT_TRUE(logLines_.empty());
        }
        if (k < 5) {
            // The same seed repeats the roll, so the only thing that differs between the two calls
            // is the y: seed * 37 before, 0 now.
            engine::Random::shared().seed(seed);
            std::vector<engine::Vec2> again;
            std::vector<engine::Vec2> first;
            // Positions are copied out before the list is cleared for the second run.
            for (const auto& c : layer_->getToolsList()) first.push_back(c->getPosition());
            layer_->getToolsList().clear();
            GoldFactory::createObject(nullptr, layer_, engine::Vec2(700, 0));
            for (const auto& c : layer_->getToolsList()) again.push_back(c->getPosition());
            EXPECT_EQ(first, again) << "the y of the anchor is not used";
        }
        seen.insert(k);
    }
    // Fails if the seeds ran out before every formation and the empty roll had been checked.
    EXPECT_EQ(seen.size(), 6u);
}
