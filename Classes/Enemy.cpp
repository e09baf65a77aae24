/*
 * Builds a boss from its record, times and chooses its volleys, and turns rows of the volley table
 * into moving bullets. An attack runs from ai through Emission and a launch method to fireVolley,
 * firePart and fireBullet. Bullets become children of the boss's parent node while bullets_ keeps
 * a second reference, so both have to be let go. init must have succeeded before anything else is
 * called, and the boss needs a parent before it can fire.
 */
#include "Enemy.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

#include "EnemyInitState.h"
#include "GameBLL.h"
#include "PlayRole.h"
#include "QZGeometry.h"
#include "QZRecordText.h"
#include "QZTools.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Burst.h"
#include "engine/scene/Juice.h"

using engine::Vec2;

namespace {

// Action tag of the timed series of aimed shots on the boss node.
constexpr int kSeriesTag = 902;

// The defeat's feedback (pictures only): the camera shakes, the boss and the hero stand
// still for an instant, and the boss goes up in an explosion larger than itself.
constexpr float kDefeatShake = 8;
constexpr float kDefeatShakeTime = 0.25f;
constexpr int kDefeatHoldFrames = 4;
constexpr float kDefeatBlastScale = 2.4f;  // the blast's fire is 128 points: 307 across
constexpr int kDefeatEmbers = 18;

// Volley choice by health: one row per band of 25 %, from full health (row 0) down.
// r below t0 fires launch3, below t1 launch, below t2 launch4, below t3 the screen rain,
// and anything above the special volley.
constexpr float kVolleyThresholds[4][4] = {
    {0.3f, 0.6f, 1.0f, 1.0f},
    {0.3f, 0.6f, 0.75f, 1.0f},
    {0.1f, 0.3f, 0.5f, 0.8f},
    {0.1f, 0.2f, 0.3f, 0.6f},
};

// The volleys. A volley fires all its rows, in this order; Emission picks one by the
// table above, and a boss's special volley is kPowerVolleyOfBoss[BossID - 1].
using Shape = VolleyShape;
// Power5 owns two rows, so its fan leaves at once and its series of aimed shots follows on the
// boss's own action.
constexpr VolleyPart kVolleys[] = {
    VolleyPart(Volley::AimedTriple, Shape::Series).shots(3, 0.4f),
    VolleyPart(Volley::AimedSingle, Shape::Shot),
    VolleyPart(Volley::Fan, Shape::Fan),
    VolleyPart(Volley::Wall, Shape::Grid)
        .grid(4, 5)
        .from(680, 800)
        .rowsApart(240)
        .travel(-400, 0)
        .delays(0, 0.3f),
    VolleyPart(Volley::ScreenRain, Shape::Rain),

    VolleyPart(Volley::Power1, Shape::Series).shots(5, 0.4f).fly(2.0f).hold(2.5f).withBossPicture(),
    VolleyPart(Volley::Power2, Shape::Series).shots(3, 0.4f).withBossPicture(),
    VolleyPart(Volley::Power3, Shape::Grid)
        .grid(3, 1)
        .from(980, 800)
        .rowsApart(300)
        .travel(-600, 0)
        .delays(3, 0)
        .turning(BulletSpin::Spinning, 360)
        .powered()
        .withBossPicture(),
    VolleyPart(Volley::Power4, Shape::Rain).risingAfter(3).powered().withBossPicture(),
    VolleyPart(Volley::Power5, Shape::Fan).powered().withBossPicture(),
    VolleyPart(Volley::Power5, Shape::Series).shots(5, 0.6f).powered().withBossPicture(),
    VolleyPart(Volley::Power6, Shape::Grid)
        .grid(4, 3)
        .from(980, 800)
        .rowsApart(240)
        .travel(-600, 0)
        .delays(3, 0.3f)
        .turning(BulletSpin::None)
        .powered()
        .withBossPicture(),
    VolleyPart(Volley::Power8, Shape::Grid)
        .grid(3, 1)
        .from(980, 800)
        .rowsApart(300)
        .travel(-600, 0)
        .delays(3, 0)
        .reach(4)
        .fly(1.8f)
        .turning(BulletSpin::Spinning, -360)
        .powered()
        .withBossPicture(),
    VolleyPart(Volley::Power10, Shape::Grid)
        .grid(4, 1)
        .from(1280, 800)
        .rowsApart(240)
        .travel(-600, 0)
        .delays(2, 0)
        .reach(4)
        .fly(1.8f)
        .turning(BulletSpin::None)
        .powered()
        .withBossPicture(),
    VolleyPart(Volley::Power11, Shape::Fan).reach(4).powered().withBossPicture(),
};

// Bosses 6 and 7 share Power6 and bosses 8 and 9 share Power8. A boss numbered past the end of
// this list fires no special volley.
constexpr Volley kPowerVolleyOfBoss[] = {
    Volley::Power1, Volley::Power2,  Volley::Power3,  Volley::Power4,
    Volley::Power5, Volley::Power6,  Volley::Power6,  Volley::Power8,
    Volley::Power8, Volley::Power10, Volley::Power11,
};

// A bullet of `part` from `start` towards `target`, leaving after `delay`.
BulletFlight flightOf(const VolleyPart& part, const Vec2& start, const Vec2& target, float delay) {
    // The target gives direction and unit distance, not the end point: fireBullet multiplies the
    // way from start to target by factor.
    BulletFlight f;
    f.start = start;
    f.target = target;
    f.delay = delay;
    f.factor = part.factor;
    f.flyTime = part.flyTime;
    f.holdTime = part.holdTime;
    f.spin = part.spin;
    f.spinDegrees = part.spinDegrees;
    return f;
}

}  // namespace

Enemy* Enemy::create(void* bossRecord) {
    Enemy* boss = new Enemy();
    if (!boss->init(bossRecord)) {
        // No bullet or child exists yet on this path, so dropping the reference from new is
        // enough.
        boss->release();
        return nullptr;
    }
    return engine::autoreleased(boss);
}

Enemy::Enemy() : fsm_(new StateMachine<Enemy>(this)), model_(new EnemyModel()) {
    // Until init copies a record in, numbers read as 0 and texts as empty.
    std::memset(static_cast<void*>(model_), 0, sizeof(EnemyModel));
}

Enemy::~Enemy() {
    // Bullets can outlive the boss on the world layer, so their pointers back to it must be
    // cleared first.
    releaseBullets();
    delete fsm_;
    delete model_;
}

bool Enemy::init(void* bossRecord) {
    if (!bossRecord) {
        engine::log("Enemy: no boss record");
        return false;
    }
    if (!CollisionBase::init()) return false;
    // The boss works on its own copy, so it does not depend on the table the record came from. The
    // caller must pass at least sizeof(EnemyModel) readable bytes.
    std::memcpy(static_cast<void*>(model_), bossRecord, sizeof(EnemyModel));

    maxHp_ = model_->Hp;
    currHp_ = model_->Hp;
    volleyClock_ = 0;
    // With uniform() between 0 and 1 the first pause is 3 to 6 seconds; after that Emission sets
    // it from the record.
    volleyInterval_ = 3.0f + 3.0f * engine::Random::shared().uniform();

    const std::string file = QZRecordText(model_->GugePath);
    const std::string name = QZRecordText(model_->AnimateName);
    // The file has to be in the cache before an armature can be created from it by name.
    engine::ArmatureDataCache::shared().addFile(file);
    armature_ = engine::Armature::create(name);
    if (armature_) {
        addChild(armature_);
        playMovement(model_->ActionWait);
    } else {
        // The boss still fights; it is only invisible.
        engine::log("Enemy: boss %d has no armature \"%s\" in %s", model_->BossID, name.c_str(),
                    file.c_str());
    }

    // This state's handlers are empty, so the boss stays idle until another state is set from
    // outside.
    fsm_->setCurrState(EnemyInitState::instance());
    return true;
}

void Enemy::initPosition() {
    setPosition(QZVec2Make(0.85f, 0.5f));
}

void Enemy::update(float dt) {
    // Only the machine is driven here; volleyClock_ advances in ai, which needs a call of its own.
    fsm_->updateTime(dt);
}

void Enemy::collision(CollisionBase*) {}

void Enemy::cleanup() {
    releaseBullets();
    CollisionBase::cleanup();
}

void Enemy::releaseBullets() {
    // The list is emptied by the swap before any bullet is touched, so a call back into
    // removeBullet while references drop cannot disturb the loop. A bullet that now names another
    // owner keeps it.
    std::vector<engine::Retained<BulletBase>> bullets;
    bullets.swap(bullets_);
    for (auto& b : bullets)
        if (b->getOwnerEnemy() == this) b->setOwnerEnemy(nullptr);
}

// ---- health --------------------------------------------------------------------------

void Enemy::subHp(int n) {
    // The subtraction is done in 64 bits: -2000000000 less 1000000000 does not fit an int and
    // stops at INT_MIN. Health may go below 0; getPercent hides that.
    const std::int64_t left = std::int64_t(currHp_) - std::max(0, n);
    currHp_ = int(std::max<std::int64_t>(left, INT_MIN));
}

float Enemy::getPercent() const {
    // Guards the division. There is no upper cap, so 150 points of 100 give 150 percent, which
    // Emission has to allow for.
    if (maxHp_ <= 0) return 0;
    const float ratio = float(currHp_) / float(maxHp_);
    if (ratio <= 0) return 0;
    return ratio * 100;
}

// ---- volley clock and choice ---------------------------------------------------------

void Enemy::ai(float dt) {
    volleyClock_ += dt;
    // The comparison is strict and the remainder is dropped: with an interval of 3 and steps of
    // 0.5 the seventh call fires, at 3.5, and the clock restarts at 0. One long frame therefore
    // fires one volley, not several.
    if (volleyClock_ > volleyInterval_) {
        volleyClock_ = 0;
        GameBLL* bll = getOwnerBLL();
        // A null hero is passed on: aimed shots are then skipped, while fans, grids and rain still
        // fire.
        Emission(bll ? bll->getCurrPlayRole() : nullptr);
    }
}

void Enemy::Emission(PlayRole* hero) {
    const float quarters = getPercent() / 25.0f;
    // The cap at 3 keeps health above 100 percent from indexing before the table. For example 80
    // percent gives 3.2 quarters, band 3, row 0; 60 percent gives 2.4, band 2, row 1; 10 percent
    // gives 0.4, band 0, row 3.
    const int band = quarters >= 3 ? 3 : (quarters >= 1 ? int(quarters) : 0);
    const float* t = kVolleyThresholds[3 - band];
    // One draw is tested against rising thresholds. In row 1 a draw of 0.55 picks launch and 0.7
    // picks launch4. A threshold of 1 shuts the branches after it for draws below 1, so row 0
    // never reaches the rain or the special volley.
    const float r = engine::Random::shared().uniform();
    int rate;
    if (r < t[0]) {
        launch3(hero);
        rate = model_->HighAttackRote;
    } else if (r < t[1]) {
        launch(hero);
        rate = model_->MiddleAttackRote;
    } else if (r < t[2]) {
        launch4(hero);
        rate = model_->MiddleAttackRote;
    } else if (r < t[3]) {
        launchAllScreen(hero);
        rate = model_->LowAttackRote;
    } else {
        launchPowerBullet(hero);
        rate = model_->LowAttackRote;
    }
    // Rates are tenths of a second, so 25 means a pause of 2.5 seconds. The pause belongs to the
    // volley just started, even if that volley fired no bullet.
    volleyInterval_ = float(rate) * 0.1f;
}

// ---- presentation --------------------------------------------------------------------

void Enemy::playMovement(const char (&movement)[32]) {
    // The parameter type takes only 32-byte record fields; passing a field of another size does
    // not compile.
    if (armature_) armature_->getAnimation()->play(QZRecordText(movement));
}

void Enemy::waitAnimate() {
    playMovement(model_->ActionWait);
    // Without this a second call would leave two patrols running, and their moves would add up.
    stopActionByTag(kPatrolTag);
    const float y0 = getPositionY();
    const float x = getPositionX();
    // Both legs are timed once: every later climb from 300 takes as long as the first.
    const float climb = (700 - y0) / 60;
    // The speed is 60 points a second: from a height of 400 the first climb takes 5 seconds and
    // each drop about 6.7. Later climbs cover 400 points in those same 5 seconds, so they run at
    // 80 points a second.
    const float drop = (700 - 300) / 60.0f;
    auto* patrol = engine::RepeatForever::create(engine::Sequence::create(
        {engine::MoveTo::create(climb, Vec2(x, 700)), engine::MoveTo::create(drop, Vec2(x, 300))}));
    patrol->setTag(kPatrolTag);
    runAction(patrol);
}

void Enemy::fearAnimate() {
    // The patrol is dropped, not paused; the boss stays at its height until waitAnimate builds a
    // new one from there. A series of shots has another tag and carries on.
    stopActionByTag(kPatrolTag);
    playMovement(model_->ActionSurprise);
}

void Enemy::beAttackAnimate() {
    // Only the armature's movement changes; a running patrol goes on underneath.
    playMovement(model_->ActionBeingAttack);
}

void Enemy::defeatFeedback() {
    engine::Juice::shared().shake(kDefeatShake, kDefeatShakeTime);
    if (armature_) armature_->holdPose(kDefeatHoldFrames);
    GameBLL* bll = getOwnerBLL();
    if (PlayRole* hero = bll ? bll->getCurrPlayRole() : nullptr)
        if (hero->getArmature()) hero->getArmature()->holdPose(kDefeatHoldFrames);
    engine::Node* world = getParent();
    // The shake and the held poses need no parent, so they come before this exit; the blast and
    // embers do.
    if (!world) return;
    engine::ArmatureDataCache::shared().addFile("data/guge/baozha_donghua.ExportJson");
    if (engine::Armature* blast = engine::Armature::create("baozha_donghua")) {
        blast->getAnimation()->play("baozha_donghua");
        blast->setScale(kDefeatBlastScale);
        blast->setPosition(getPosition());
        // The blast hangs on the world layer, not on the boss, so it does not spin, shrink or fly
        // off with it.
        world->addChild(blast, kBulletZOrder + 1);
        blast->runAction(
            engine::Sequence::create({engine::Delay::create(1.0f), engine::RemoveSelf::create()}));
    }
    engine::BurstConfig embers;
    embers.count = kDefeatEmbers;
    embers.speedMin = 180;
    embers.speedMax = 520;
    embers.life = 0.7f;
    embers.lifeVariance = 0.2f;
    embers.gravity = engine::Vec2(0, -500);
    embers.startSize = 34;
    embers.endSize = 8;
    // The seed depends on BossID alone, so the same boss seeds its burst the same way each time.
    embers.seed = 0x5eedu + std::uint32_t(model_->BossID);
    auto* burst = engine::Burst::create("data/imgs/fx_ember.png", embers);
    burst->setPosition(getPosition());
    world->addChild(burst, kBulletZOrder + 2);
}

void Enemy::overAnimate() {
    defeatFeedback();
    leaving_ = true;
    // Moves add up: the patrol's next leg would pull the spinning boss back on screen.
    stopActionByTag(kPatrolTag);
    // Fifteen half-second turns last 7.5 seconds, longer than the 5 seconds until RemoveSelf
    // below, so the boss is still turning when it is removed.
    runAction(engine::Spawn::create({
        engine::Repeat::create(engine::RotateBy::create(0.5f, 360), 15),
        engine::ScaleTo::create(0.5f, 0.2f),
        engine::MoveTo::create(0.8f, Vec2(960, 1800)),
    }));
    runAction(engine::Sequence::create({engine::Delay::create(5), engine::RemoveSelf::create()}));
}

// ---- bullets -------------------------------------------------------------------------

BulletBase* Enemy::fireBullet(const BulletFlight& flight, bool power, bool bossPicture) {
    // Bullets are siblings of the boss, so its position and theirs share one coordinate space and
    // its patrol does not drag them along.
    engine::Node* world = getParent();
    if (!world) {
        engine::log("Enemy: boss %d fires with no world layer; volley skipped", model_->BossID);
        return nullptr;
    }
    BulletBase* bullet = BulletBase::create();
    if (!bullet) return nullptr;
    if (power) bullet->setPower(true);
    if (bossPicture) {
        const std::string picture = QZRecordText(model_->BulletPath);
        // A record with no bullet picture keeps the one the bullet was created with.
        if (!picture.empty()) bullet->setTextureFile(picture);
    }
    bullet->setPosition(flight.start);
    world->addChild(bullet, kBulletZOrder);
    // From here the world layer and this list both hold the bullet; removeBullet undoes both.
    bullets_.emplace_back(bullet);
    bullet->setOwnerEnemy(this);
    bullet->setFlight(flight);

    if (flight.spin == BulletSpin::Aimed) {
        const float angle = QZTools::getVec2Anage(flight.start, flight.target);
        // A target on the start point has no line to follow.
        if (std::isfinite(angle)) bullet->setRotation(angle);
    } else if (flight.spin == BulletSpin::Spinning) {
        bullet->runAction(
            engine::RepeatForever::create(engine::RotateBy::create(0.4f, flight.spinDegrees)));
    }

    std::vector<engine::FiniteTimeAction*> steps;
    if (flight.delay != 0) steps.push_back(engine::Delay::create(flight.delay));
    // The path scales with factor: from (680, 800) to a target of (280, 800), a factor of 2 moves
    // the bullet 800 points left, to x = -120.
    steps.push_back(
        engine::MoveBy::create(flight.flyTime, (flight.target - flight.start) * flight.factor));
    steps.push_back(engine::Delay::create(flight.holdTime));
    // The lambda holds a plain pointer because the bullet itself runs this action; a retained one
    // would make the bullet keep itself alive. With a delay of 3, a flyTime of 1.8 and a holdTime
    // of 2, it runs after 6.8 seconds.
    steps.push_back(engine::Call::create([bullet] { bullet->finishFlight(); }));
    bullet->runAction(engine::Sequence::create(steps));
    return bullet;
}

void Enemy::removeBullet(BulletBase* bullet) {
    if (!bullet) return;
    // The scene and the list may hold the last references, so this one keeps the bullet valid
    // until the search below is done.
    engine::Retained<BulletBase> hold(bullet);
    if (bullet->getOwnerEnemy() == this) bullet->setOwnerEnemy(nullptr);
    bullet->removeFromParent(true);
    for (auto it = bullets_.begin(); it != bullets_.end(); ++it) {
        if (it->get() == bullet) {
            // Erasing invalidates the iterator, so the loop must end here.
            bullets_.erase(it);
            break;
        }
    }
}

void Enemy::aimedShot(PlayRole* hero, const VolleyPart& part) {
    if (!hero) return;
    // The hero's position is read as the shot leaves, so each shot of a series aims at where the
    // hero is by then.
    fireBullet(flightOf(part, getPosition(), hero->getPosition(), 0), part.power, part.bossPicture);
}

void Enemy::fireVolley(Volley volley, PlayRole* hero) {
    // The whole table is searched because one volley may own several rows; a volley with no row
    // fires nothing.
    for (const VolleyPart& part : kVolleys)
        if (part.volley == volley) firePart(part, hero);
}

void Enemy::firePart(const VolleyPart& part, PlayRole* hero) {
    switch (part.shape) {
        case VolleyShape::Shot:
            aimedShot(hero, part);
            break;
        case VolleyShape::Series: {
            // The count check also protects the unsigned cast below, where -1 would become a huge
            // number of repeats.
            if (!hero || part.count <= 0) return;
            // The actions outlive this call, so the lambda retains the hero and copies the row. A
            // plain this is enough because the boss runs the series itself.
            engine::Retained<PlayRole> target(hero);
            // The pause comes before each shot: 3 shots at 0.4 leave after 0.4, 0.8 and 1.2
            // seconds.
            auto* shot = engine::Sequence::create(
                {engine::Delay::create(part.interval),
                 engine::Call::create([this, target, part] { aimedShot(target.get(), part); })});
            auto* series = engine::Repeat::create(shot, unsigned(part.count));
            series->setTag(kSeriesTag);
            runAction(series);
            break;
        }
        case VolleyShape::Fan: {
            // The three bullets share a start and spread by height: from (1000, 500) they head for
            // (700, 700), (700, 500) and (700, 300).
            const Vec2 start = getPosition();
            for (int i = 0; i < 3; ++i)
                fireBullet(flightOf(part, start, start + Vec2(-300, 200 - 200.0f * i), 0),
                           part.power, part.bossPicture);
            break;
        }
        case VolleyShape::Grid:
            for (int i = 0; i < part.rows; ++i) {
                // Rows go downwards: a top of 800 and a step of 240 give heights 800, 560, 320 and
                // 80. Bullets of one row share start and path and differ only in delay; with a
                // rowDelay of 3 and a columnDelay of 0.3, row 2, column 1 leaves after 6.3
                // seconds.
                const Vec2 start(part.x, part.top - part.rowStep * i);
                for (int j = 0; j < part.columns; ++j)
                    fireBullet(flightOf(part, start, start + part.flight,
                                        part.rowDelay * i + part.columnDelay * j),
                               part.power, part.bossPicture);
            }
            break;
        case VolleyShape::Rain:
            for (int i = 0; i < 8; ++i) {
                // Rows 0 to 3 start at 960, 810, 660 and 510 and slant down; rows 4 to 7 start at
                // 360, 210, 60 and -90 and slant up, so the two halves cross.
                const Vec2 start(680, 960 - 150.0f * i);
                const bool falling = i < 4;
                const Vec2 target = start + Vec2(-400, falling ? -500.0f : 500.0f);
                for (int j = 0; j < 4; ++j) {
                    // Each row sends four bullets half a second apart. With a risingDelay of 3,
                    // bullet 2 of a rising row leaves after 4 seconds.
                    const float delay = (falling ? 0.0f : part.risingDelay) + 0.5f * j;
                    fireBullet(flightOf(part, start, target, delay), part.power, part.bossPicture);
                }
            }
            break;
    }
}

void Enemy::launch(PlayRole* hero) {
    fireVolley(Volley::AimedTriple, hero);
}

// Emission does not choose this volley; it fires only when called directly.
void Enemy::launchOne(PlayRole* hero) {
    fireVolley(Volley::AimedSingle, hero);
}

void Enemy::launch3(PlayRole* hero) {
    fireVolley(Volley::Fan, hero);
}

void Enemy::launch4(PlayRole* hero) {
    fireVolley(Volley::Wall, hero);
}

void Enemy::launchAllScreen(PlayRole* hero) {
    fireVolley(Volley::ScreenRain, hero);
}

void Enemy::launchPowerBullet(PlayRole* hero) {
    const int id = model_->BossID;
    // A BossID outside 1 to 11 fires nothing instead of reading past the table.
    if (id >= 1 && id <= int(std::size(kPowerVolleyOfBoss)))
        fireVolley(kPowerVolleyOfBoss[id - 1], hero);
}

// One per boss, by name, for the tests that fire a boss's own volley.
void Enemy::lauchPower1(PlayRole* hero) {
    fireVolley(Volley::Power1, hero);
}
void Enemy::lauchPower2(PlayRole* hero) {
    fireVolley(Volley::Power2, hero);
}
void Enemy::lauchPower3(PlayRole* hero) {
    fireVolley(Volley::Power3, hero);
}
void Enemy::lauchPower4(PlayRole* hero) {
    fireVolley(Volley::Power4, hero);
}
// Without a hero the fan still fires and only the aimed series is left out.
void Enemy::lauchPower5(PlayRole* hero) {
    fireVolley(Volley::Power5, hero);
}
void Enemy::lauchPower6(PlayRole* hero) {
    fireVolley(Volley::Power6, hero);
}
// Boss 7 has no volley of its own and fires Power6, matching kPowerVolleyOfBoss.
void Enemy::lauchPower7(PlayRole* hero) {
    fireVolley(Volley::Power6, hero);
}
void Enemy::lauchPower8(PlayRole* hero) {
    fireVolley(Volley::Power8, hero);
}
// Boss 9 likewise shares Power8 with boss 8.
void Enemy::lauchPower9(PlayRole* hero) {
    fireVolley(Volley::Power8, hero);
}
void Enemy::lauchPower10(PlayRole* hero) {
    fireVolley(Volley::Power10, hero);
}
void Enemy::lauchPower11(PlayRole* hero) {
    fireVolley(Volley::Power11, hero);
}
