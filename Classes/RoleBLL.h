#pragma once

#include <vector>

#include "PlayerBLL.h"
#include "RoleModelBLL.h"
#include "engine/core/Object.h"

// The hero table: every hero, which ones the player owns, and lookup by RoleID. Made per
// use; each instance reads the file afresh.
class RoleBLL : public engine::Object {
public:
    static RoleBLL* create();
    virtual bool init();

    // Appends all records, in table order, without clearing `out`.
    void getAllRole(std::vector<RoleModel*>& out);
    // Appends the owned records (IsBuy == 1), in table order.
    void getBuyRole(std::vector<RoleModel*>& out);
    // Marks the record at table position `index` (not a RoleID) owned and saves. True when
    // the change was saved (false, changing nothing, outside the table).
    bool setBuyRole(int index);
    // The store's hero purchase: the hero at table position `index` for its Price in gold
    // from `payer`, both saved as one (PurchaseJournal: the hero file, then the player
    // file) or neither. Refused for an owned hero, a negative price or a position outside
    // the table. Whatever the result, this table and `payer` agree with the files.
    PurchaseResult buyRole(int index, PlayerBLL& payer);
    // The first record whose RoleID is `id`; null when none is.
    RoleModel* getRoleModel(int id);
    bool saveData();

    RoleModelBLL& modelBLL() { return models_; }

protected:
    RoleBLL();
    ~RoleBLL() override;

private:
    RoleModelBLL models_;
};
