#include "GameBLL.h"

#include "GameLayer.h"
#include "GameStateStart.h"
#include "GameUILayer.h"
#include "engine/scene/Scene.h"

// First cut: the scene and the lifetime; the battle flow follows once the actors land.

GameBLL* GameBLL::instance_ = nullptr;

namespace {
float gEnemyHpGrowth = 0;
float gRespawnTimer = 0;
float gToolsTimer = 0;
}  // namespace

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
    delete fsm_;
}

void GameBLL::retire() {
    lifeToken_.reset();
}

engine::Scene* GameBLL::createGameScene(engine::Object* battlefieldId) {
    auto* scene = engine::Scene::create();
    auto* boxed = dynamic_cast<engine::Integer*>(battlefieldId);
    const int id = boxed ? boxed->value() : 1;
    destroyInstance();
    GameBLL* bll = getInstance();
    if (!bll->init()) return nullptr;
    bll->battlefieldId_ = id;
    bll->gameLayer_ = GameLayer::create(id);
    scene->addChild(bll->gameLayer_, 100);
    bll->gameUI_ = GameUILayer::create();
    scene->addChild(bll->gameUI_, 200);
    scene->setUserObject(bll);
    return scene;
}

bool GameBLL::init() {
    return true;
}
void GameBLL::playerInput(engine::Object*) {}
void GameBLL::startGame(engine::Object*) {}
void GameBLL::gameLose(engine::Object*) {}
void GameBLL::enemyBeingAttack(engine::Object*) {}
void GameBLL::roleMake(PlayRole*) {}
void GameBLL::update(float dt) {
    fsm_->updateTime(dt);
}
void GameBLL::collision() {}
void GameBLL::relive(engine::Object*) {}
void GameBLL::beginUpdate() {}
void GameBLL::stopUpdate() {}
bool GameBLL::isUpdateScheduled() const {
    return false;
}
void GameBLL::buildRole() {}
void GameBLL::buildEnemy() {}
void GameBLL::putTools(float) {}
void GameBLL::checkTools() {}
void GameBLL::putMoney(Enemy*) {}
int GameBLL::getScore() const {
    return killEnemyCount_ * 1000 + addGold_ + comboHits_ * 1000;
}
bool GameBLL::fromThisBattle(engine::Object*) const {
    return true;
}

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
    gEnemyHpGrowth = gRespawnTimer = gToolsTimer = 0;
}
