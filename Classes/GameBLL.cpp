#include "GameBLL.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "BattlePictures.h"
#include "CollisionBase.h"
#include "CollisionFactory.h"
#include "Enemy.h"
#include "EnemyBLL.h"
#include "EnemyFactory.h"
#include "EnemyFearState.h"
#include "EnemyWaitState.h"
#include "GameLayer.h"
#include "GameStateRoleMack.h"
#include "GameStateRun.h"
#include "GameStateStart.h"
#include "GameUILayer.h"
#include "GoldFactory.h"
#include "PlayRole.h"
#include "PlayRoleFactory.h"
#include "PlayerBLL.h"
#include "PopLoseLayer.h"
#include "QZGeometry.h"
#include "QZNotifications.h"
#include "QZRecordText.h"
#include "QZSounds.h"
#include "RoleModelBLL.h"
#include "SoundBLL.h"
#include "ToolsBLL.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureData.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Texture.h"
#include "engine/scene/Burst.h"
#include "engine/scene/Director.h"
#include "engine/scene/Juice.h"
#include "engine/scene/Notifications.h"
#include "engine/scene/Scene.h"

GameBLL* GameBLL::instance_ = nullptr;

namespace {

// The three values that outlive a battle: they belong to the process, not to a controller.
float gEnemyHpGrowth = 0;
float gRespawnTimer = 0;
float gToolsTimer = 0;

constexpr int kWorldZOrder = 100;
constexpr int kHudZOrder = 200;
constexpr int kTopZOrder = 10000000;
constexpr int kPickupZOrder = 100000;
constexpr int kBossCount = 11;
constexpr float kHpGrowthPerCycle = 0.2f;
constexpr float kToolsInterval = 4.0f;
constexpr float kToolsAhead = 600;
constexpr float kToolsBehind = 200;
constexpr float kToolsSize = 64;

// A hero's stat grown by an upgrade, as a whole number within the hero's limits. The upgrade
// record is the player's file: a damaged one can hold any value, and a float past int's range
// has no int to become.
int grownStat(float grown, int lo, int hi) {
    if (!(grown >= float(lo))) return lo;  // NaN too
    if (grown >= float(hi)) return hi;
    return int(grown);
}

// The boss's patrol, the bullets' flights, the pickups' drift and the effects are actions
// of the world's nodes: stopping the battle's update alone would leave them moving.
void setWorldPaused(engine::Node* node, bool paused) {
    if (!node) return;
    if (paused)
        node->pause();
    else
        node->resume();
    for (engine::Node* child : node->getChildren()) setWorldPaused(child, paused);
}

// Feedback of the battle (pictures only; no rule reads any of it).
constexpr int kHitBurstTag = 7401;
constexpr std::size_t kMaxHitBursts = 6;  // a pile of bursts hides the boss it marks
constexpr int kHeavyHitEvery = 5;
constexpr int kHeavyHitHoldFrames = 2;
constexpr float kHeavyHitShake = 3;
constexpr float kHeavyHitShakeTime = 0.1f;

// The hero's spark where a bullet struck.
void hitSpark(engine::Node* layer, const engine::Vec2& at) {
    if (!layer) return;
    engine::BurstConfig spark;
    spark.count = 10;
    spark.speedMin = 160;
    spark.speedMax = 420;
    spark.life = 0.28f;
    spark.lifeVariance = 0.08f;
    spark.gravity = engine::Vec2(0, -200);
    spark.startSize = 26;
    spark.endSize = 6;
    spark.color = engine::Rgba(255, 236, 190, 255);
    auto* burst = engine::Burst::create("data/imgs/fx_spark.png", spark);
    burst->setPosition(at);
    layer->addChild(burst, kTopZOrder + 1);
}

float mapOffset(GameLayer* layer) {
    return layer ? std::fabs(layer->getMapPosition().x) : 0.0f;
}

// An armature effect from a file, or an empty node when the file or armature is missing,
// so the timing that hangs on it still runs.
engine::Node* effect(const char* file, const char* armature, const char* movement) {
    engine::ArmatureDataCache::shared().addFile(file);
    if (auto* a = engine::Armature::create(armature)) {
        a->getAnimation()->play(movement);
        return a;
    }
    return engine::Node::create();
}

}  // namespace

// ---- life of the singleton ----------------------------------------------------------

GameBLL* GameBLL::getInstance() {
    if (!instance_) instance_ = new GameBLL();
    return instance_;
}

void GameBLL::destroyInstance() {
    if (!instance_) return;
    GameBLL* old = instance_;
    instance_ = nullptr;
    old->retire();
    old->release();
}

GameBLL::GameBLL() : fsm_(new StateMachine<GameBLL>(this)), lifeToken_(std::make_shared<int>(0)) {
    fsm_->setCurrState(GameStateStart::instance());
}

GameBLL::~GameBLL() {
    engine::Notifications::shared().removeAllObservers(this);
    engine::Director::shared().scheduler().unscheduleUpdate(this);
    delete fsm_;
}

void GameBLL::detach() {
    engine::Notifications::shared().removeAllObservers(this);
    stopUpdate();
    lifeToken_.reset();
}

void GameBLL::retire() {
    // Also when the controller was already detached (its scene went back to the menu).
    detach();
    // The next battle reads the upgrades afresh.
    ToolsBLL::destoryInstance();
}

void GameBLL::onSceneGone(GameLayer* world) {
    if (!world || world != gameLayer_) return;
    detach();
    gameLayer_ = nullptr;
    gameUI_ = nullptr;
    currPlayRole_ = nullptr;
    currEnemy_ = nullptr;
}

bool GameBLL::fromThisBattle(engine::Object* sender) const {
    if (!lifeToken_) return false;
    if (!sender) return true;
    if (dynamic_cast<GameUILayer*>(sender)) return sender == gameUI_;
    if (dynamic_cast<PlayRole*>(sender)) return sender == currPlayRole_;
    return true;
}

// ---- scene ----------------------------------------------------------------------------

engine::Scene* GameBLL::createGameScene(engine::Object* battlefieldId) {
    auto* scene = engine::Scene::create();
    auto* boxed = dynamic_cast<engine::Integer*>(battlefieldId);
    int id = boxed ? boxed->value() : 1;
    if (id < 1 || id > 3) {
        engine::log("GameBLL: battlefield %d does not exist, using 1", id);
        id = 1;
    }

    // Usually decoded during the menu already; a battle never stops for a picture.
    BattlePictures::ensure();
    destroyInstance();
    GameBLL* bll = getInstance();
    if (!bll->init()) return nullptr;
    bll->battlefieldId_ = id;

    GameLayer* world = GameLayer::create(id);
    GameUILayer* hud = GameUILayer::create();
    if (!world || !hud) {
        engine::log("GameBLL: the game scene could not be built");
        return nullptr;
    }
    scene->addChild(world, kWorldZOrder);
    scene->addChild(hud, kHudZOrder);
    bll->gameLayer_ = world;
    bll->gameUI_ = hud;
    bll->buildRole();
    // The old scene runs until the next frame's switch: it keeps its controller with it,
    // so a stale pointer in it finds a retired controller, never freed memory.
    scene->setUserObject(bll);
    return scene;
}

bool GameBLL::init() {
    SoundBLL::getInstance()->playbackground(QZSound::kBattleMusic);

    auto& center = engine::Notifications::shared();
    center.addObserver(this, QZNotifications::kStartGame,
                       [this](engine::Object* s) { startGame(s); });
    center.addObserver(this, QZNotifications::kPlayerInput,
                       [this](engine::Object* s) { playerInput(s); });
    center.addObserver(this, QZNotifications::kGameLose,
                       [this](engine::Object* s) { gameLose(s); });
    center.addObserver(this, QZNotifications::kRelive, [this](engine::Object* s) { relive(s); });

    bossCounter_ = 0;
    addGold_ = 0;
    comboHits_ = 0;

    ToolsBLL* tools = ToolsBLL::getInstance();
    addKillTime_ = tools->getAddKillTime();
    addHpMax_ = tools->getAddHpMax();
    addAttack_ = tools->getAddAttack();
    addHpInit_ = tools->getAddHpInit();
    addKillAttack_ = tools->getAddKillAttack();
    return true;
}

void GameBLL::buildRole() {
    if (currPlayRole_) {
        if (currPlayRole_->getParent()) currPlayRole_->removeFromParent(true);
        currPlayRole_ = nullptr;
    }
    PlayRole* hero = PlayRoleFactory::getCurrPlayRole();
    if (!hero || !gameLayer_) {
        engine::log("GameBLL: no hero for this battle");
        return;
    }
    hero->initPosition();
    hero->setPosition(40, 450);
    gameLayer_->addChild(hero, kTopZOrder);
    currPlayRole_ = hero;
    hero->ready();
    hero->setOwnerBLL(this);

    using Limits = RoleModelBLL;
    hero->setHpInit(grownStat(float(hero->getHpInit()) + float(addHpMax_), 1, Limits::kMaxHp));
    hero->setHpCurr(grownStat(float(hero->getHpCurr()) + float(addHpInit_), 1, Limits::kMaxHp));
    const float attack = float(hero->getAttack());
    hero->setAttack(grownStat(attack + attack * addAttack_, 0, Limits::kMaxAttack));
    const float kill = float(hero->getAttackKill());
    hero->setAttackKill(grownStat(kill + kill * addKillAttack_, 0, Limits::kMaxAttack));
    const float mack = float(hero->getCurrMackOverTime());
    hero->setCurrMackOverTime(grownStat(mack + mack * addKillTime_, 1, Limits::kMaxMackOverTime));

    if (gameUI_) gameUI_->setLifeNumber(hero->getHpCurr());
}

void GameBLL::buildEnemy() {
    if (currEnemy_) {
        if (currEnemy_->getParent()) currEnemy_->removeFromParent(true);
        currEnemy_ = nullptr;
    }
    // The last boss has left the stage: let go of its armature, and trim its pictures to the
    // cache's budget, so a long battle's memory follows the bosses on screen instead of every
    // boss met so far.
    engine::ArmatureDataCache::shared().purgeUnused();
    engine::TextureCache::shared().trim();

    if (bossCounter_ >= kBossCount) {
        bossCounter_ = 0;
        gEnemyHpGrowth += kHpGrowthPerCycle;
    }
    const int index = bossCounter_;
    Enemy* boss = EnemyFactory::create()->getCurrEnemy(index);
    bossCounter_ += 1;
    if (!boss || !gameLayer_) {
        // The respawn timer tries the next boss in six seconds.
        engine::log("GameBLL: boss %d could not be built", index);
        return;
    }

    currEnemy_ = boss;
    if (gameUI_ && boss->getModel())
        gameUI_->setBossAvatar(QZRecordText(boss->getModel()->HeadPath));
    boss->initPosition();
    boss->setVisible(false);
    boss->setOwnerBLL(this);

    EnemyBLL::create()->setUnLockEnemy(bossCounter_);

    const float hp = float(boss->getCurrHp());
    boss->setCurrHp(int(hp + hp * gEnemyHpGrowth));
    boss->setMaxHp(boss->getCurrHp());

    gameLayer_->addChild(boss);
    if (gameUI_) gameUI_->setLoadingPercent(100);

    engine::Node* smoke = effect("data/guge/yanwu.ExportJson", "yanwu", "yanwuxiaoguo");
    smoke->setScale(3);
    smoke->setPosition(boss->getPosition());
    gameLayer_->addChild(smoke);
    std::weak_ptr<const void> alive = lifeToken_;
    smoke->runAction(engine::Sequence::create({
        engine::Delay::create(0.2f),
        engine::Call::create([this, alive] {
            if (alive.expired() || !currEnemy_) return;
            currEnemy_->getFSM()->changeState(EnemyWaitState::instance());
            currEnemy_->setVisible(true);
        }),
        engine::RemoveSelf::create(),
    }));
}

// ---- battle flow ------------------------------------------------------------------------

void GameBLL::startGame(engine::Object* sender) {
    if (!fromThisBattle(sender)) return;
    fsm_->changeState(GameStateRun::instance());
    buildEnemy();
    beginUpdate();
}

void GameBLL::playerInput(engine::Object* sender) {
    if (!fromThisBattle(sender)) return;
    if (currPlayRole_) currPlayRole_->touch();
}

void GameBLL::relive(engine::Object* sender) {
    if (!fromThisBattle(sender)) return;
    reviveCount_ += 1;
    setWorldPaused(gameLayer_, false);
    if (currPlayRole_) {
        currPlayRole_->initPosition();
        currPlayRole_->relive();
    }
    beginUpdate();
}

void GameBLL::gameLose(engine::Object* sender) {
    if (!fromThisBattle(sender)) return;
    stopUpdate();
    // Nothing of a lost battle moves under the game-over screen until a revival.
    setWorldPaused(gameLayer_, true);

    const int score = getScore();
    if (gameUI_) {
        if (PopLoseLayer* pop = PopLoseLayer::create()) {
            GameUILayer* hud = gameUI_;
            pop->setCallback(
                [hud](engine::Object* p, std::int32_t code) { hud->popLayerCallback(p, code); });
            pop->setData(killEnemyCount_, addGold_, comboHits_, score, reviveCount_);
            gameUI_->addChild(pop, kTopZOrder);
        }
    }

    // Only what this battle has not banked yet: a revival and a later loss must not pay
    // the coins picked up before the first loss a second time.
    const int unbanked = addGold_ - bankedGold_;
    if (unbanked > 0) {
        if (PlayerBLL* player = PlayerBLL::create()) {
            player->addGold(unbanked);
            bankedGold_ = addGold_;
        }
    }
}

int GameBLL::getScore() const {
    const std::int64_t score =
        std::int64_t(killEnemyCount_) * 1000 + addGold_ + std::int64_t(comboHits_) * 1000;
    return int(score > INT_MAX ? INT_MAX : score);
}

void GameBLL::beginUpdate() {
    if (isRetired()) return;
    engine::Director::shared().scheduler().scheduleUpdate(
        this, 0, [this](float dt) { update(dt); }, false);
}

void GameBLL::stopUpdate() {
    engine::Director::shared().scheduler().unscheduleUpdate(this);
}

bool GameBLL::isUpdateScheduled() const {
    return engine::Director::shared().scheduler().isUpdateScheduled(const_cast<GameBLL*>(this));
}

void GameBLL::update(float dt) {
    fsm_->updateTime(dt);
}

void GameBLL::roleMake(PlayRole*) {
    if (currEnemy_) currEnemy_->getFSM()->changeState(EnemyFearState::instance());
}

// ---- collision pass, pickups, rewards ---------------------------------------------------

void GameBLL::collision() {
    if (!currPlayRole_ || !gameLayer_) return;
    PlayRole* hero = currPlayRole_;
    engine::Retained<PlayRole> keepHero(hero);

    engine::Rect heroRect = hero->getCollisionRect();
    heroRect.origin.x += mapOffset(gameLayer_);

    GameLayer::ToolsList& tools = gameLayer_->getToolsList();
    std::vector<engine::Retained<CollisionBase>> removed;
    for (std::size_t i = 0; i < tools.size(); ++i) {
        engine::Retained<CollisionBase> pickup = tools[i];
        if (!pickup) continue;
        if (!pickup->getCollisionRect().intersectsRect(heroRect)) continue;
        if (!hero->getIsCollision() || !pickup->getIsCollision()) continue;
        hero->collision(pickup.get());
        pickup->collision(hero);
        if (pickup->getIsRemove()) removed.push_back(pickup);
    }
    for (auto& pickup : removed) gameLayer_->removeTools(pickup.get());

    // An orb taken in this pass has begun the transformation: from now on bullets pass
    // harmlessly. A hit here would cut the opening short and leave the battle waiting for a
    // transformation that never comes.
    if (fsm_->isInState(GameStateRoleMack::instance())) return;

    heroRect = hero->getCollisionRect();
    if (Enemy* boss = currEnemy_) {
        engine::Retained<Enemy> keepBoss(boss);
        const auto& bullets = boss->getBullets();
        for (std::size_t i = 0; i < bullets.size(); ++i) {
            BulletBase* bullet = bullets[i].get();
            if (!bullet || !bullet->isVisible()) continue;
            if (!bullet->getButtelRect().intersectsRect(heroRect)) continue;
            bullet->setVisible(false);
            const int lives = hero->getHpCurr();
            hero->die();
            if (hero->getHpCurr() < lives)
                hitSpark(gameLayer_, bullet->getParent() ? bullet->getParent()->convertToWorldSpace(
                                                               bullet->getPosition())
                                                         : bullet->getPosition());
        }
    }
}

int GameBLL::pickupForDraw(float r) {
    if (r > 0.93f) return CollisionBase::Stunt;
    if (r > 0.85f) return CollisionBase::Heart;
    if (r > 0.75f) return CollisionBase::Light;
    if (r > 0.45f) return CollisionBase::Missite;
    if (r > 0.2f) return CollisionBase::Devil;
    return 0;
}

void GameBLL::putTools(float dt) {
    gToolsTimer += dt;
    if (gToolsTimer <= kToolsInterval) return;
    gToolsTimer = 0;
    if (!currPlayRole_ || !gameLayer_) return;

    auto& random = engine::Random::shared();
    const float y = 500 * random.uniform() + 200;
    const engine::Vec2 position(currPlayRole_->getRoleMapPosition().x + kToolsAhead, y);
    const int type = pickupForDraw(random.uniform());
    if (type == 0) return;

    CollisionBase* pickup = CollisionFactory::createObject(type);
    if (!pickup) return;
    pickup->setPosition(position);
    pickup->setCollisionRect(engine::Rect(position.x, position.y, kToolsSize, kToolsSize));
    pickup->setLocalZOrder(kPickupZOrder);
    gameLayer_->addTools(pickup);
    checkTools();
}

void GameBLL::checkTools() {
    if (!currPlayRole_ || !gameLayer_) return;
    const float limit = currPlayRole_->getRoleMapPosition().x - kToolsBehind;
    std::vector<engine::Retained<CollisionBase>> behind;
    for (auto& pickup : gameLayer_->getToolsList()) {
        if (pickup && pickup->getCollisionRect().origin.x < limit) behind.push_back(pickup);
    }
    for (auto& pickup : behind) gameLayer_->removeTools(pickup.get());
}

void GameBLL::putMoney(Enemy* boss) {
    killEnemyCount_ += 1;
    if (!boss || !gameLayer_) return;
    engine::Vec2 anchor = currPlayRole_ ? currPlayRole_->getRoleMapPosition()
                                        : engine::Vec2(mapOffset(gameLayer_), 0);
    anchor.x += boss->getPositionX();
    const std::size_t before = gameLayer_->getToolsList().size();
    GoldFactory::createObject(this, gameLayer_, anchor);
    const int worth = int(gameLayer_->getToolsList().size() - before);
    if (gameUI_ && worth > 0) gameUI_->showWorth(boss->getPosition() + engine::Vec2(0, 60), worth);
}

void GameBLL::enemyBeingAttack(engine::Object* attacker) {
    Enemy* boss = currEnemy_;
    if (!boss) return;
    PlayRole* hero = dynamic_cast<PlayRole*>(attacker);
    if (!hero) hero = currPlayRole_;
    if (!hero) return;

    boss->subHp(hero->getAttackKill());
    boss->beAttackAnimate();
    hero->setAttackNum(hero->getAttackNum() + 1);
    if (gameUI_) gameUI_->showHitNum(true, hero->getAttackNum());
    comboHits_ = hero->getAttackNum();

    // Every hit lands: the boss flashes white; every fifth the picture stops for an instant
    // and the camera jolts.
    engine::Juice& juice = engine::Juice::shared();
    juice.flash(boss->getArmature());
    if (hero->getAttackNum() % kHeavyHitEvery == 0) {
        if (boss->getArmature()) boss->getArmature()->holdPose(kHeavyHitHoldFrames);
        if (hero->getArmature()) hero->getArmature()->holdPose(kHeavyHitHoldFrames);
        juice.shake(kHeavyHitShake, kHeavyHitShakeTime);
    }

    if (hero->getModel() && hero->getModel()->IsKillLoop == 0) {
        engine::Node* boom = effect("data/guge/baodian_1.ExportJson", "baodian_1", "baodian1");
        boom->setPosition(QZVec2RateMake(boss, 0.5f, 0.5f));
        // The oldest burst gives way, so the boss stays readable under a flurry of hits.
        std::vector<engine::Node*> bursts;
        for (engine::Node* child : boss->getChildren())
            if (child->getTag() == kHitBurstTag) bursts.push_back(child);
        for (std::size_t i = 0; i + kMaxHitBursts <= bursts.size(); ++i)
            bursts[i]->removeFromParent(true);
        boom->setTag(kHitBurstTag);
        boss->addChild(boom);
        boom->runAction(
            engine::Sequence::create({engine::Delay::create(2.0f), engine::RemoveSelf::create()}));
    }
    if (currEnemy_ && gameUI_) gameUI_->setLoadingPercent(currEnemy_->getPercent());
}

// ---- process-wide values ----------------------------------------------------------------

float GameBLL::getEnemyHpGrowth() {
    return gEnemyHpGrowth;
}
void GameBLL::setEnemyHpGrowth(float growth) {
    gEnemyHpGrowth = growth;
}
float GameBLL::getRespawnTimer() {
    return gRespawnTimer;
}
void GameBLL::setRespawnTimer(float seconds) {
    gRespawnTimer = seconds;
}
float GameBLL::getToolsTimer() {
    return gToolsTimer;
}
void GameBLL::setToolsTimer(float seconds) {
    gToolsTimer = seconds;
}

void GameBLL::resetProcessState() {
    destroyInstance();
    gEnemyHpGrowth = 0;
    gRespawnTimer = 0;
    gToolsTimer = 0;
}
