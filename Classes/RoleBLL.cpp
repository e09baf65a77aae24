/*
 * Keeps one loaded copy of the hero table and answers lookups, ownership changes and purchases on
 * it. The constructor loads the records, the getters hand out pointers to them, and changes reach
 * the file through saveData or, in buyRole, through a journal commit together with the payment.
 */
#include "RoleBLL.h"

#include "engine/core/Log.h"

RoleBLL::RoleBLL() {
    models_.loadWithSeed();
}
RoleBLL::~RoleBLL() = default;

RoleBLL* RoleBLL::create() {
    RoleBLL* bll = new RoleBLL();
    if (!bll->init()) {
        bll->release();
        return nullptr;
    }
    return engine::autoreleased(bll);
}

bool RoleBLL::init() {
    return true;
}

void RoleBLL::getAllRole(std::vector<RoleModel*>& out) {
    for (int i = 0; i < models_.getModelSize(); ++i) out.push_back(models_.getModel(i));
}

void RoleBLL::getBuyRole(std::vector<RoleModel*>& out) {
    for (int i = 0; i < models_.getModelSize(); ++i) {
        RoleModel* m = models_.getModel(i);
        if (m->IsBuy == 1) out.push_back(m);
    }
}

bool RoleBLL::setBuyRole(int index) {
    RoleModel* m = models_.getModel(index);  // asserts outside the table
    if (!m) return false;
    // No gold is taken here; buyRole is the paid way.
    m->IsBuy = 1;
    return saveData();
}

PurchaseResult RoleBLL::buyRole(int index, PlayerBLL& payer) {
    if (index < 0 || index >= models_.getModelSize()) return PurchaseResult::Refused;
    RoleModel* hero = models_.getModel(index);
    if (hero->IsBuy == 1) return PurchaseResult::Refused;
    if (hero->Price < 0) {
        engine::log("Heroes: hero %d has a negative price (%d); not sold", hero->RoleID,
                    hero->Price);
        return PurchaseResult::Refused;
    }
    PurchaseJournal::Change payment;
    const PurchaseResult paid = payer.takePayment(hero->Price, payment);
    if (paid != PurchaseResult::Bought) return paid;
    // The payment is already taken from payer at this point, so each failure from here on must
    // undo it.
    if (!models_.canSave()) {
        payer.undoPayment(payment);
        return PurchaseResult::NotSaved;
    }
    // The journal gets the table's bytes from before and after the change, so this first copy must
    // be taken before IsBuy is set.
    PurchaseJournal::Change item{RoleModel::kFileName, models_.bytes(), {}};
    hero->IsBuy = 1;
    item.after = models_.bytes();
    if (PurchaseJournal::commit({item, payment})) return PurchaseResult::Bought;
    // Puts memory back to unowned and undoes the payment, so neither side shows a purchase that
    // was not saved.
    hero->IsBuy = 0;
    payer.undoPayment(payment);
    engine::log("Heroes: hero %d not bought: it could not be saved", hero->RoleID);
    return PurchaseResult::NotSaved;
}

RoleModel* RoleBLL::getRoleModel(int id) {
    for (int i = 0; i < models_.getModelSize(); ++i) {
        RoleModel* m = models_.getModel(i);
        if (m->RoleID == id) return m;
    }
    return nullptr;
}

bool RoleBLL::saveData() {
    return models_.saveData();
}
