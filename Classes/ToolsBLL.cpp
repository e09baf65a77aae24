/*
 * Sells upgrade levels and turns the upgrade table into bonuses for the hero. The table is loaded
 * when the singleton is created; later calls read and change it in memory. A purchase takes the
 * payment, raises the level and commits both changes together, and a failed commit puts both back.
 * The bonus getters each read one fixed row and give 0 when it is absent.
 */
#include "ToolsBLL.h"

#include <cstdint>

#include "QZTools.h"
#include "engine/core/Log.h"

ToolsBLL* ToolsBLL::instance_ = nullptr;

ToolsBLL::ToolsBLL() {
    models_.loadWithSeed();
}
ToolsBLL::~ToolsBLL() = default;

ToolsBLL* ToolsBLL::getInstance() {
    if (!instance_) instance_ = new ToolsBLL();
    return instance_;
}

void ToolsBLL::destoryInstance() {
    delete instance_;
    instance_ = nullptr;
}

void ToolsBLL::getAllTools(std::vector<ToolsModel*>& out) {
    for (int i = 0; i < models_.getModelSize(); ++i) out.push_back(models_.getModel(i));
}

namespace {
// With AddStep 5, a record at Level 2 and AddValue 10 goes to Level 3 and AddValue 15.
void levelUp(ToolsModel& m) {
    m.Level = QZTools::saturatingAdd(m.Level, 1);
    m.AddValue = QZTools::saturatingAdd(m.AddValue, m.AddStep);
}
}  // namespace

// Takes no gold; buyTools is the path that charges the player and checks MaxLevel.
bool ToolsBLL::setUpTools(int index) {
    ToolsModel* m = models_.getModel(index);  // asserts outside the table
    if (!m) return false;
    levelUp(*m);
    return saveData();
}

PurchaseResult ToolsBLL::buyTools(int index, PlayerBLL& payer) {
    if (index < 0 || index >= models_.getModelSize()) return PurchaseResult::Refused;
    ToolsModel* tool = models_.getModel(index);
    if (tool->Level >= tool->MaxLevel) return PurchaseResult::Refused;
    PurchaseJournal::Change payment;
    const PurchaseResult paid = payer.takePayment(getToolsPrice(index), payment);
    // Nothing in the table has changed yet, so the payer's result can be returned as it is.
    if (paid != PurchaseResult::Bought) return paid;
    if (!models_.canSave()) {
        // The gold has already been taken at this point, so it must go back before leaving.
        payer.undoPayment(payment);
        return PurchaseResult::NotSaved;
    }
    // The table's bytes are captured on both sides of levelUp, giving the journal the file's
    // contents before and after. Raising the level any earlier would make the two the same.
    PurchaseJournal::Change item{ToolsModel::kFileName, models_.bytes(), {}};
    const ToolsModel before = *tool;
    levelUp(*tool);
    item.after = models_.bytes();
    if (PurchaseJournal::commit({item, payment})) return PurchaseResult::Bought;
    *tool = before;
    payer.undoPayment(payment);
    engine::log("Upgrades: upgrade %d not bought: it could not be saved", index);
    return PurchaseResult::NotSaved;
}

int ToolsBLL::getToolsPrice(int index) {
    const ToolsModel* m = models_.getModel(index);
    if (!m) return 0;  // no such upgrade to buy: setUpTools does nothing for it either
    // A negative price would pay the player for the upgrade.
    if (m->Level <= 0) return m->Price < 0 ? kUnaffordable : m->Price;
    // With Price 200, PriceRote 150 and Level 3, q is 1 and the price is 200 + 200 * 1 * 3 = 800.
    // With PriceRote 50, q is 0 and the price stays 200 at each level.
    const __int128 q = m->PriceRote / 100;
    // Exact in 128 bits: |Price * q * Level| < 2^31 * 2^25 * 2^31.
    const __int128 price = __int128(m->Price) + __int128(m->Price) * q * m->Level;
    // Nothing a record holds may make an upgrade free (a positive base price falling to 0),
    // pay the player (below 0) or wrap round: such a price is refused as unaffordable.
    if (price < 0 || (price == 0 && m->Price != 0) || price > kUnaffordable) return kUnaffordable;
    // The checks above leave a value from 0 to kUnaffordable, so the cast loses nothing.
    return static_cast<int>(price);
}

const ToolsModel* ToolsBLL::effectRecord(int index) {
    const ToolsModel* m = models_.getModel(index);
    ENGINE_ASSERT(m != nullptr, "model is not null");
    return m;
}

float ToolsBLL::getAddKillTime() {
    const ToolsModel* m = effectRecord(kKillTime);
    // Dividing by a floating-point 100.0 keeps the fraction: an AddValue of 15 gives 0.15, where
    // integer division would give 0.
    return m ? static_cast<float>(m->AddValue / 100.0) : 0.0f;
}

int ToolsBLL::getAddHpMax() {
    const ToolsModel* m = effectRecord(kHpMax);
    return m ? m->AddValue : 0;
}

float ToolsBLL::getAddAttack() {
    const ToolsModel* m = effectRecord(kAttack);
    return m ? static_cast<float>(m->AddValue / 100.0) : 0.0f;
}

int ToolsBLL::getAddHpInit() {
    const ToolsModel* m = effectRecord(kHpInit);
    return m ? m->AddValue : 0;
}

float ToolsBLL::getAddKillAttack() {
    const ToolsModel* m = effectRecord(kKillAttack);
    return m ? static_cast<float>(m->AddValue / 100.0) : 0.0f;
}

bool ToolsBLL::saveData() {
    return models_.saveData();
}
