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
    // The battle asks for the boss after the eleventh too: the stray index asserts (a log
    // line, play goes on) and nothing is written.
    EnemyModel* m = models_.getModel(index);
    if (!m) return;
    m->IsUnLock = 1;
    saveData();
}

bool EnemyBLL::saveData() {
    return models_.saveData();
}
