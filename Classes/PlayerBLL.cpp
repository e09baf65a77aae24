#include "PlayerBLL.h"

PlayerBLL::PlayerBLL() {
    models_.loadWithSeed();
}
PlayerBLL::~PlayerBLL() = default;

PlayerBLL* PlayerBLL::create() {
    PlayerBLL* bll = new PlayerBLL();
    if (!bll->init()) {
        bll->release();
        return nullptr;
    }
    bll->autorelease();
    return bll;
}

bool PlayerBLL::init() {
    return true;
}

PlayerModel* PlayerBLL::getPlayerModel() {
    return models_.getModel(0);
}

bool PlayerBLL::saveData() {
    return models_.saveData();
}
