/*
 * Reads the boss table once, on construction, and makes a new Enemy from a record on each request.
 * After a failed read the factory still exists, but its requests yield no boss.
 */
#include "EnemyFactory.h"

#include <cstdio>

#include "Enemy.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"

EnemyFactory::EnemyFactory() {
    char name[64];
    std::snprintf(name, sizeof name, "data/%s.qzm", EnemyModel::kFileName);
    if (!models_.loadResData(engine::Files::shared().fullPath(name)))
        engine::log("EnemyFactory: cannot read %s; no boss can be built", name);
}

EnemyFactory::~EnemyFactory() = default;

EnemyFactory* EnemyFactory::create() {
    EnemyFactory* factory = new EnemyFactory();
    if (!factory->init()) {
        factory->release();
        return nullptr;
    }
    return engine::autoreleased(factory);
}

bool EnemyFactory::init() {
    return true;
}

Enemy* EnemyFactory::getCurrEnemy(int index) {
    if (index < 0 || index >= models_.getModelSize()) {
        ENGINE_ASSERT(false, "EnemyFactory::getCurrEnemy Error!");
        return nullptr;
    }
    // A zero-filled record would make a boss with no hit points that dies on arrival.
    if (!models_.isLoaded()) return nullptr;
    // The boss copies the record, so it can outlive this factory and its table.
    return Enemy::create(models_.getModel(index));
}

void EnemyFactory::getAllEnemy(std::vector<Enemy*>& out) {
    for (int i = 0; i < models_.getModelSize(); ++i) {
        // Failed bosses are skipped, so positions in the output need not match record indexes.
        if (Enemy* boss = getCurrEnemy(i)) out.push_back(boss);
    }
}
