#include "PlayerBLL.h"

#include <cstdint>

#include "engine/core/Log.h"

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

namespace {
bool spend(std::int32_t& balance, int price, const char* what) {
    if (price < 0) {
        engine::log("Player: refusing a negative %s price (%d)", what, price);
        return false;
    }
    if (balance < price) return false;
    balance -= price;  // balance >= price >= 0: no overflow
    return true;
}
}  // namespace

bool PlayerBLL::spendGold(int price) {
    PlayerModel* m = getPlayerModel();
    if (!m || !spend(m->Gold, price, "gold")) return false;
    saveData();
    return true;
}

bool PlayerBLL::spendDiamond(int price) {
    PlayerModel* m = getPlayerModel();
    if (!m || !spend(m->Diamond, price, "gem")) return false;
    saveData();
    return true;
}

void PlayerBLL::addGold(int amount) {
    PlayerModel* m = getPlayerModel();
    if (!m) return;
    if (amount < 0) {
        engine::log("Player: ignoring a negative gold gain (%d)", amount);
        return;
    }
    std::int32_t sum;
    m->Gold = __builtin_add_overflow(m->Gold, amount, &sum) ? INT32_MAX : sum;
    saveData();
}

bool PlayerBLL::saveData() {
    return models_.saveData();
}
