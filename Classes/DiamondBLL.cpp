/*
 * Keeps the gem table behind a single instance, created on first use, whose constructor loads the
 * records.
 */
#include "DiamondBLL.h"

DiamondBLL* DiamondBLL::instance_ = nullptr;

DiamondBLL::DiamondBLL() {
    models_.loadWithSeed();
}
DiamondBLL::~DiamondBLL() = default;

DiamondBLL* DiamondBLL::getInstance() {
    if (!instance_) instance_ = new DiamondBLL();
    return instance_;
}

void DiamondBLL::destoryInstance() {
    // Deleting null does nothing, so this may be called twice or before any getInstance.
    delete instance_;
    instance_ = nullptr;
}

void DiamondBLL::getAllDiamond(std::vector<DiamondModel*>& out) {
    for (int i = 0; i < models_.getModelSize(); ++i) out.push_back(models_.getModel(i));
}

bool DiamondBLL::saveData() {
    return models_.saveData();
}
