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
bool canSpend(std::int32_t balance, int price, const char* what) {
    if (price < 0) {
        engine::log("Player: refusing a negative %s price (%d)", what, price);
        return false;
    }
    return balance >= price;
}

std::int32_t saturatingGain(std::int32_t balance, int amount) {
    std::int32_t sum;
    return __builtin_add_overflow(balance, amount, &sum) ? INT32_MAX : sum;
}
}  // namespace

bool PlayerBLL::spendGold(int price) {
    PlayerModel* m = getPlayerModel();
    if (!m || !canSpend(m->Gold, price, "gold")) return false;
    const std::int32_t before = m->Gold;
    m->Gold -= price;  // Gold >= price >= 0: no overflow
    if (saveData()) return true;
    m->Gold = before;
    return false;
}

bool PlayerBLL::spendDiamond(int price) {
    PlayerModel* m = getPlayerModel();
    if (!m || !canSpend(m->Diamond, price, "gem")) return false;
    const std::int32_t before = m->Diamond;
    m->Diamond -= price;
    if (saveData()) return true;
    m->Diamond = before;
    return false;
}

bool PlayerBLL::addGold(int amount) {
    PlayerModel* m = getPlayerModel();
    if (!m) return false;
    if (amount < 0) {
        engine::log("Player: refusing a negative gold gain (%d)", amount);
        return false;
    }
    const std::int32_t before = m->Gold;
    m->Gold = saturatingGain(m->Gold, amount);
    if (saveData()) return true;
    m->Gold = before;
    return false;
}

bool PlayerBLL::exchangeDiamondForGold(int gemPrice, int gold) {
    PlayerModel* m = getPlayerModel();
    if (!m || !canSpend(m->Diamond, gemPrice, "gem")) return false;
    if (gold < 0) {
        engine::log("Player: refusing a negative gold pack (%d)", gold);
        return false;
    }
    const std::int32_t gems = m->Diamond, coins = m->Gold;
    m->Diamond -= gemPrice;
    m->Gold = saturatingGain(m->Gold, gold);
    if (saveData()) return true;
    m->Diamond = gems;
    m->Gold = coins;
    return false;
}

bool PlayerBLL::saveData() {
    return models_.saveData();
}
