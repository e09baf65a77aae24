/*
 * Keeps the player's balances in a table loaded by the constructor and changes them in memory
 * before writing. Spending and gaining methods check the amount, remember the old balance, change
 * it and save, putting the old value back if the save fails. takePayment() and undoPayment()
 * instead leave the writing to the caller, who holds the before and after bytes in a journal
 * change.
 */
#include "PlayerBLL.h"

#include <cstdint>
#include <cstring>

#include "QZTools.h"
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
// Rejects a negative price first, because subtracting it would raise the balance. A price equal to
// the balance passes: 50 against 50 leaves 0.
bool canSpend(std::int32_t balance, int price, const char* what) {
    if (price < 0) {
        engine::log("Player: refusing a negative %s price (%d)", what, price);
        return false;
    }
    return balance >= price;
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
    // Near the top the sum is clamped: 2147483600 plus 100 gives 2147483647, not a negative
    // balance.
    m->Gold = QZTools::saturatingAdd(m->Gold, amount);
    if (saveData()) return true;
    m->Gold = before;
    return false;
}

PurchaseResult PlayerBLL::exchangeDiamondForGold(int gemPrice, int gold) {
    PlayerModel* m = getPlayerModel();
    if (!m) return PurchaseResult::Refused;
    if (gemPrice < 0 || gold < 0) {
        engine::log("Player: refusing a gold pack of %d gold for %d gems", gold, gemPrice);
        return PurchaseResult::Refused;
    }
    if (m->Diamond < gemPrice) return PurchaseResult::TooPoor;
    // Both balances are kept because one save covers both. With 30 gems and 100 gold, a pack of
    // 500 gold for 10 gems gives 20 and 600; a failed save returns to 30 and 100.
    const std::int32_t gems = m->Diamond, coins = m->Gold;
    m->Diamond -= gemPrice;
    m->Gold = QZTools::saturatingAdd(m->Gold, gold);
    if (saveData()) return PurchaseResult::Bought;
    m->Diamond = gems;
    m->Gold = coins;
    return PurchaseResult::NotSaved;
}

PurchaseResult PlayerBLL::takePayment(int price, PurchaseJournal::Change& change) {
    PlayerModel* m = getPlayerModel();
    if (!m) return PurchaseResult::Refused;
    if (price < 0) {
        engine::log("Player: refusing a negative gold price (%d)", price);
        return PurchaseResult::Refused;
    }
    if (m->Gold < price) return PurchaseResult::TooPoor;
    // Tested before the balance changes, so this refusal leaves nothing to undo.
    if (!models_.canSave()) return PurchaseResult::NotSaved;
    change.fileName = PlayerModel::kFileName;
    // The whole table is copied before the subtraction and again after it; swapping these steps
    // would lose the old balance.
    change.before = models_.bytes();
    m->Gold -= price;  // Gold >= price >= 0: no overflow
    change.after = models_.bytes();
    return PurchaseResult::Bought;
}

void PlayerBLL::undoPayment(const PurchaseJournal::Change& change) {
    // Restores the whole table, not just Gold, so other edits made since takePayment() are lost
    // too. A copy of any other size is ignored, which keeps the memcpy within the table.
    if (change.before.size() == PlayerModelBLL::kTableSize)
        std::memcpy(static_cast<void*>(models_.data()), change.before.data(), change.before.size());
}

bool PlayerBLL::saveData() {
    return models_.saveData();
}
