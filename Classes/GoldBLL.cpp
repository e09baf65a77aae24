/*
 * Keeps one table of gold packs, loaded when the first caller asks for the instance; pointers
 * handed out point into it and die with destoryInstance().
 */
#include "GoldBLL.h"

GoldBLL* GoldBLL::instance_ = nullptr;

GoldBLL::GoldBLL() {
    models_.loadWithSeed();
}
GoldBLL::~GoldBLL() = default;

GoldBLL* GoldBLL::getInstance() {
    if (!instance_) instance_ = new GoldBLL();
    return instance_;
}

void GoldBLL::destoryInstance() {
    delete instance_;
    instance_ = nullptr;
}

void GoldBLL::getAllGold(std::vector<GoldModel*>& out) {
    for (int i = 0; i < models_.getModelSize(); ++i) out.push_back(models_.getModel(i));
}

bool GoldBLL::saveData() {
    return models_.saveData();
}
