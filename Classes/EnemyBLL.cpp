#include "EnemyBLL.h"

EnemyBLL::EnemyBLL() {
    models_.loadWithSeed();
}
EnemyBLL::~EnemyBLL() = default;

EnemyBLL* EnemyBLL::create() {
    EnemyBLL* bll = new EnemyBLL();
    if (!bll->init()) {
        bll->release();
        return nullptr;
    }
    return engine::autoreleased(bll);
}

bool EnemyBLL::init() {
    return true;
}

void EnemyBLL::getUnLockEnemy(std::vector<EnemyModel*>& out) {
    for (int i = 0; i < models_.getModelSize(); ++i) {
        EnemyModel* m = models_.getModel(i);
        if (m->IsUnLock == 1) out.push_back(m);
    }
}

void EnemyBLL::setUnLockEnemy(int index) {
    // The battle marks the boss after the one it has just built, so after the eleventh of
    // a cycle it names the slot one past the table: routine, so quiet, and nothing to mark.
    // Any other index outside the table is a caller's fault and asserts in getModel.
    if (index == models_.getModelSize()) return;
    EnemyModel* m = models_.getModel(index);
    if (!m) return;
    m->IsUnLock = 1;
    saveData();
}

bool EnemyBLL::saveData() {
    return models_.saveData();
}
