// The boss's volleys: where every bullet starts, where it aims, when it leaves and what it
// is, for every pattern; that the flight really follows the plan; the hit boxes; and the
// bullets that outlive the boss that fired them.
#include <functional>

#include "BossTestEnv.h"
#include "EnemyWaitState.h"
#include "QZRecordText.h"
#include "QZTools.h"
#include "Sentinel.h"
#include "engine/actions/Actions.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"

using engine::makeNode;
using engine::Vec2;

namespace {

struct Expected {
    Vec2 start, target;
    float delay;
    float factor, flyTime, holdTime;
    bool power;
    bool bossPicture;  // the record's BulletPath instead of the default bullet
    BulletSpin spin;
    float spinDegrees;
};

using Fire = std::function<void(Enemy*, PlayRole*)>;

struct VolleyCase {
    const char* name;
    int bossIndex;  // record index; BossID is index + 1
    Fire fire;
    std::vector<Expected> bullets;  // fired at once, in firing order
};

const Vec2 kBoss(544, 480);  // the boss's start position on the 640 x 960 canvas
const Vec2 kHero(40, 450);

Expected bullet(Vec2 start, Vec2 target, float delay, float k, float t, float h, bool power,
                bool picture, BulletSpin spin, float deg = 0) {
    return {start, target, delay, k, t, h, power, picture, spin, deg};
}

std::vector<Expected> fan(float k, bool power) {
    std::vector<Expected> v;
    for (int i = 0; i < 3; ++i)
        v.push_back(bullet(kBoss, kBoss + Vec2(-300, 200 - 200.0f * i), 0, k, 1.5f, 2, power, power,
                           BulletSpin::Aimed));
    return v;
}

std::vector<Expected> screenRain(bool power, float rising) {
    std::vector<Expected> v;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j) {
            Vec2 s(680, 960 - 150.0f * i);
            v.push_back(bullet(s, s + Vec2(-400, i < 4 ? -500.0f : 500.0f),
                               (i < 4 ? 0 : rising) + 0.5f * j, 2, 1.5f, 2, power, power,
                               BulletSpin::Aimed));
        }
    return v;
}

std::vector<Expected> columns(int rows, int cols, float x, float dy, float rowDelay, float colDelay,
                              float k, float t, BulletSpin spin, float deg) {
    std::vector<Expected> v;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            Vec2 s(x, 800 - dy * i);
            v.push_back(bullet(s, s + Vec2(-600, 0), rowDelay * i + colDelay * j, k, t, 2, true,
                               true, spin, deg));
        }
    return v;
}

std::vector<Expected> launch4Rows() {
    std::vector<Expected> v;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 5; ++j) {
            Vec2 s(680, 800 - 240.0f * i);
            v.push_back(bullet(s, s + Vec2(-400, 0), 0.3f * j, 2, 1.5f, 2, false, false,
                               BulletSpin::Aimed));
        }
    return v;
}

std::vector<VolleyCase> volleyTable() {
    return {
        {"launch3", 0, [](Enemy* b, PlayRole* h) { b->launch3(h); }, fan(2, false)},
        {"launch4", 0, [](Enemy* b, PlayRole* h) { b->launch4(h); }, launch4Rows()},
        {"launchAllScreen", 0, [](Enemy* b, PlayRole* h) { b->launchAllScreen(h); },
         screenRain(false, 0)},
        {"lauchPower3", 2, [](Enemy* b, PlayRole* h) { b->lauchPower3(h); },
         columns(3, 1, 980, 300, 3, 0, 2, 1.5f, BulletSpin::Spinning, 360)},
        {"lauchPower4", 3, [](Enemy* b, PlayRole* h) { b->lauchPower4(h); }, screenRain(true, 3)},
        {"lauchPower5 (fan)", 4, [](Enemy* b, PlayRole* h) { b->lauchPower5(h); }, fan(2, true)},
        {"lauchPower6", 5, [](Enemy* b, PlayRole* h) { b->lauchPower6(h); },
         columns(4, 3, 980, 240, 3, 0.3f, 2, 1.5f, BulletSpin::None, 0)},
        {"lauchPower7", 6, [](Enemy* b, PlayRole* h) { b->lauchPower7(h); },
         columns(4, 3, 980, 240, 3, 0.3f, 2, 1.5f, BulletSpin::None, 0)},
        {"lauchPower8", 7, [](Enemy* b, PlayRole* h) { b->lauchPower8(h); },
         columns(3, 1, 980, 300, 3, 0, 4, 1.8f, BulletSpin::Spinning, -360)},
        {"lauchPower9", 8, [](Enemy* b, PlayRole* h) { b->lauchPower9(h); },
         columns(3, 1, 980, 300, 3, 0, 4, 1.8f, BulletSpin::Spinning, -360)},
        {"lauchPower10", 9, [](Enemy* b, PlayRole* h) { b->lauchPower10(h); },
         columns(4, 1, 1280, 240, 2, 0, 4, 1.8f, BulletSpin::None, 0)},
        {"lauchPower11", 10, [](Enemy* b, PlayRole* h) { b->lauchPower11(h); }, fan(4, true)},
        // The special volley by BossID reaches the same patterns.
        {"launchPowerBullet, BossID 11", 10, [](Enemy* b, PlayRole* h) { b->launchPowerBullet(h); },
         fan(4, true)},
        {"launchPowerBullet, BossID 6", 5, [](Enemy* b, PlayRole* h) { b->launchPowerBullet(h); },
         columns(4, 3, 980, 240, 3, 0.3f, 2, 1.5f, BulletSpin::None, 0)},
    };
}

// The timed series: `count` shots, one every `interval`, each at the hero where it is then.
struct SeriesCase {
    const char* name;
    int bossIndex;
    Fire fire;
    int immediate;  // bullets fired at once before the series (lauchPower5's fan)
    int count;
    float interval, flyTime, holdTime;
    bool power, bossPicture;
};

const SeriesCase kSeries[] = {
    {"launch", 0, [](Enemy* b, PlayRole* h) { b->launch(h); }, 0, 3, 0.4f, 1.5f, 2, false, false},
    {"lauchPower1", 0, [](Enemy* b, PlayRole* h) { b->lauchPower1(h); }, 0, 5, 0.4f, 2.0f, 2.5f,
     false, true},
    {"lauchPower2", 1, [](Enemy* b, PlayRole* h) { b->lauchPower2(h); }, 0, 3, 0.4f, 1.5f, 2, false,
     true},
    {"lauchPower5", 4, [](Enemy* b, PlayRole* h) { b->lauchPower5(h); }, 3, 5, 0.6f, 1.5f, 2, true,
     true},
    {"launchPowerBullet, BossID 1", 0, [](Enemy* b, PlayRole* h) { b->launchPowerBullet(h); }, 0, 5,
     0.4f, 2.0f, 2.5f, false, true},
};

bool showsBossPicture(const BulletBase* b, const Enemy* boss) {
    const engine::Texture* t = b->getPicture()->getTexture();
    return t && t->getPath().find(QZRecordText(boss->getModel()->BulletPath)) != std::string::npos;
}

bool showsDefaultPicture(const BulletBase* b) {
    const engine::Texture* t = b->getPicture()->getTexture();
    return t && t->getPath().find("data/imgs/boss_zidan.png") != std::string::npos;
}

void expectFlight(const Expected& e, const BulletBase* b, const Enemy* boss,
                  const std::string& where) {
    SCOPED_TRACE(where);
    const BulletFlight& f = b->getFlight();
    EXPECT_FLOAT_EQ(f.start.x, e.start.x);
    EXPECT_FLOAT_EQ(f.start.y, e.start.y);
    EXPECT_FLOAT_EQ(b->getPositionX(), e.start.x);
    EXPECT_FLOAT_EQ(b->getPositionY(), e.start.y);
    EXPECT_FLOAT_EQ(f.target.x, e.target.x);
    EXPECT_FLOAT_EQ(f.target.y, e.target.y);
    EXPECT_FLOAT_EQ(f.delay, e.delay);
    EXPECT_FLOAT_EQ(f.factor, e.factor);
    EXPECT_FLOAT_EQ(f.flyTime, e.flyTime);
    EXPECT_FLOAT_EQ(f.holdTime, e.holdTime);
    EXPECT_EQ(b->getPower(), e.power);
    EXPECT_TRUE(e.bossPicture ? showsBossPicture(b, boss) : showsDefaultPicture(b));
    EXPECT_EQ(f.spin, e.spin);
    if (e.spin == BulletSpin::Spinning) {
        EXPECT_FLOAT_EQ(f.spinDegrees, e.spinDegrees);
    }
    // Aimed pictures lie along their line; the node itself never turns.
    EXPECT_FLOAT_EQ(b->getRotation(), 0);
    const float turn = e.spin == BulletSpin::Aimed ? QZTools::getVec2Anage(e.start, e.target) : 0;
    EXPECT_FLOAT_EQ(b->getPicture()->getRotation(), turn);
    EXPECT_EQ(b->getLocalZOrder(), Enemy::kBulletZOrder);
    EXPECT_EQ(b->getOwnerEnemy(), boss);
}

}  // namespace

TEST_F(BossTest, EveryVolleyFiresTheTableGeometry) {
    for (const VolleyCase& c : volleyTable()) {
        SCOPED_TRACE(c.name);
        Enemy* boss = makeBoss(c.bossIndex);
        PlayRole* hero = makeHero(kHero);
        ASSERT_TRUE(boss && hero);
        ASSERT_EQ(boss->getModel()->BossID, c.bossIndex + 1);
        c.fire(boss, hero);
        const std::vector<BulletBase*> fired = bulletsOf(boss);
        ASSERT_EQ(fired.size(), c.bullets.size());
        EXPECT_EQ(bulletsOnWorld(), fired);
        for (std::size_t n = 0; n < fired.size(); ++n)
            expectFlight(c.bullets[n], fired[n], boss, "bullet " + std::to_string(n));
        world_->removeAllChildren();
    }
}

TEST_F(BossTest, TimedSeriesAimEachShotWhereTheHeroIsThen) {
    for (const SeriesCase& c : kSeries) {
        SCOPED_TRACE(c.name);
        Enemy* boss = makeBoss(c.bossIndex);
        PlayRole* hero = makeHero(kHero);
        ASSERT_TRUE(boss && hero);
        c.fire(boss, hero);
        ASSERT_EQ(bulletsOf(boss).size(), std::size_t(c.immediate));
        // The hero climbs one point a frame, so each shot's target tells its frame.
        const int every = frames(c.interval);
        std::vector<int> firedOn;
        // (Stops before the first bullets, 3.5 s old, are removed.)
        for (int f = 1; f <= every * c.count + every / 2; ++f) {
            hero->setPosition(kHero.x, 100.0f + f);
            const std::size_t before = bulletsOf(boss).size();
            step(1);
            const std::vector<BulletBase*> now = bulletsOf(boss);
            if (now.size() == before) continue;
            ASSERT_EQ(now.size(), before + 1);
            firedOn.push_back(f);
            const Expected e = bullet(kBoss, Vec2(kHero.x, 100.0f + f), 0, 2, c.flyTime, c.holdTime,
                                      c.power, c.bossPicture, BulletSpin::Aimed);
            expectFlight(e, now.back(), boss, "shot on frame " + std::to_string(f));
        }
        std::vector<int> expected;
        for (int k = 1; k <= c.count; ++k) expected.push_back(every * k);
        EXPECT_EQ(firedOn, expected);
        world_->removeAllChildren();
    }
}

TEST_F(BossTest, SeriesStopsWhenTheBossActionsStop) {
    Enemy* boss = makeBoss(0);
    PlayRole* hero = makeHero(kHero);
    boss->launch(hero);
    step(frames(0.4));
    ASSERT_EQ(bulletsOf(boss).size(), 1u);
    boss->stopAllActions();
    step(frames(1));
    EXPECT_EQ(bulletsOf(boss).size(), 1u);
    // With no hero there is nobody to aim at: the aimed volleys fire nothing.
    boss->launch(nullptr);
    boss->launchOne(nullptr);
    step(frames(1));
    EXPECT_EQ(bulletsOf(boss).size(), 1u);
}

// The plan is what the bullet does: launch3 from (544, 480) crosses to twice the distance,
// stops, and is gone 2 s later; the longest volley's last bullet goes at 13.1 s.
TEST_F(BossTest, BulletsFlyTheirPlanAndRemoveThemselves) {
    Enemy* boss = makeBoss(0);
    boss->launch3(nullptr);
    const std::vector<BulletBase*> fan = bulletsOf(boss);
    ASSERT_EQ(fan.size(), 3u);
    step(frames(1.5));
    const Vec2 ends[] = {{-56, 880}, {-56, 480}, {-56, 80}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(fan[i]->getPositionX(), ends[i].x, 1e-3);
        EXPECT_NEAR(fan[i]->getPositionY(), ends[i].y, 1e-3);
    }
    step(frames(2) - 1);
    EXPECT_EQ(bulletsOf(boss).size(), 3u);
    step(1);
    EXPECT_TRUE(bulletsOf(boss).empty());
    EXPECT_TRUE(bulletsOnWorld().empty());

    Enemy* six = makeBoss(5);
    six->lauchPower6(nullptr);
    ASSERT_EQ(bulletsOf(six).size(), 12u);
    BulletBase* last = bulletsOf(six).back();
    EXPECT_FLOAT_EQ(last->getFlight().lifetime(), 13.1f);
    // A delayed bullet waits where it starts.
    step(frames(9.6) - 1);
    EXPECT_FLOAT_EQ(last->getPositionX(), 980);
    step(1 + frames(1.5));
    EXPECT_NEAR(last->getPositionX(), 980 - 1200, 1e-3);
    step(frames(2) - 1);
    EXPECT_EQ(bulletsOf(six).size(), 1u);
    step(1);
    EXPECT_TRUE(bulletsOf(six).empty());
}

TEST_F(BossTest, HitBoxIsFiveByFiveOrThePictureBoxAtTheBulletPosition) {
    Enemy* boss = makeBoss(10);
    boss->launch3(nullptr);
    boss->lauchPower11(nullptr);
    const std::vector<BulletBase*> all = bulletsOf(boss);
    ASSERT_EQ(all.size(), 6u);
    for (int i = 0; i < 3; ++i) {
        const engine::Rect plain = all[i]->getButtelRect();
        EXPECT_EQ(plain, engine::Rect(kBoss.x, kBoss.y, 5, 5));
    }
    // The level bullet of the power fan lies flat: its box is the picture's own size.
    BulletBase* level = all[4];
    const engine::Size pic = level->getPicture()->getContentSize();
    ASSERT_GT(pic.width, 5);
    engine::Rect box = level->getButtelRect();
    EXPECT_FLOAT_EQ(box.origin.x, kBoss.x);
    EXPECT_FLOAT_EQ(box.origin.y, kBoss.y);
    EXPECT_NEAR(box.size.width, pic.width, 1e-3);
    EXPECT_NEAR(box.size.height, pic.height, 1e-3);
    // A slanted one is boxed with its turn.
    const engine::Rect slanted = all[3]->getButtelRect();
    const engine::Rect turned = all[3]->getPicture()->getBoundingBox();
    EXPECT_NEAR(slanted.size.width, turned.size.width, 1e-3);
    EXPECT_NEAR(slanted.size.height, turned.size.height, 1e-3);
    EXPECT_GT(slanted.size.height, pic.height);
    // The box moves with the bullet.
    step(frames(0.75));
    box = level->getButtelRect();
    EXPECT_FLOAT_EQ(box.origin.x, level->getPositionX());
    EXPECT_LT(box.origin.x, kBoss.x - 100);
}

// A spin action turns the picture (through the node's setRotation), so a spinning power
// bullet's box changes from frame to frame while the node keeps its rotation.
TEST_F(BossTest, SpinningBulletTurnsItsPicture) {
    Enemy* boss = makeBoss(2);
    boss->lauchPower3(nullptr);
    BulletBase* first = bulletsOf(boss).front();
    ASSERT_EQ(first->getFlight().spin, BulletSpin::Spinning);
    step(frames(0.1));
    EXPECT_FLOAT_EQ(first->getRotation(), 0);
    EXPECT_NEAR(first->getPicture()->getRotation(), 90, 1e-3);
    const engine::Rect a = first->getButtelRect();
    step(frames(0.05));
    const engine::Rect b = first->getButtelRect();
    EXPECT_NE(a.size, b.size);
}

// A defeated boss leaves 5 s after its death while its bullets fly for up to 13.1 s: they
// must finish without reaching the freed boss.
TEST_F(BossTest, BulletsOutliveTheirBossAndRemoveThemselves) {
    Enemy* boss = makeBoss(5);
    bool bossFreed = false;
    boss->addChild(makeNode<Sentinel>(&bossFreed));
    boss->lauchPower6(nullptr);
    const std::vector<BulletBase*> fired = bulletsOf(boss);
    ASSERT_EQ(fired.size(), 12u);
    std::vector<engine::Retained<BulletBase>> watch(fired.begin(), fired.end());

    boss->getFSM()->changeState(EnemyWaitState::instance());
    boss->setCurrHp(0);
    updateBoss(boss, 2);  // found dead, then the death sequence starts
    ASSERT_TRUE(boss->isLeaving());
    // The exit's 5 s wait took its first step in the second of those frames.
    step(frames(5) - 2);
    EXPECT_FALSE(bossFreed);
    step(1);
    EXPECT_TRUE(bossFreed);
    for (auto& b : watch) EXPECT_EQ(b->getOwnerEnemy(), nullptr);
    EXPECT_FALSE(bulletsOnWorld().empty());

    // 301 frames have run since the volley; its last bullet goes on frame 786 (13.1 s).
    step(frames(13.1) - 301 - 1);
    EXPECT_EQ(bulletsOnWorld().size(), 1u);
    step(1);
    EXPECT_TRUE(bulletsOnWorld().empty());
    for (auto& b : watch) EXPECT_EQ(b->getParent(), nullptr);
}

// Bullets flying when the whole battle scene is replaced go with it, and nothing is left.
TEST_F(BossTest, ReplacedSceneTakesBossAndBulletsWithIt) {
    Enemy* boss = makeBoss(3);
    boss->lauchPower4(nullptr);
    boss->launch4(nullptr);
    step(frames(1));
    engine::Director::shared().replaceScene(engine::Scene::create());
    world_ = nullptr;
    const std::size_t live = engine::Object::liveCount();
    step(2);
    EXPECT_LT(engine::Object::liveCount() + 52, live);  // the boss and all 52 bullets
}
