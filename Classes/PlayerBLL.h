#pragma once

#include "PlayerModelBLL.h"
#include "engine/core/Object.h"

// The player record: balances and the chosen hero. Made per use and read afresh each
// time, so a purchase always works on the saved balance. The reference count is inherited
// privately; holders that keep one past the frame use retain()/release().
class PlayerBLL : private engine::Object {
public:
    static PlayerBLL* create();
    virtual bool init();

    using engine::Object::referenceCount;
    using engine::Object::release;
    using engine::Object::retain;

    // The single record. Change Diamond, Gold or CurrRoleID through it, then saveData().
    PlayerModel* getPlayerModel();
    bool saveData();

    // Purchases and revivals: a negative price, or one above the balance, is refused and
    // changes nothing; otherwise the balance drops by the price and the record is saved.
    // True only when the new balance was saved: a failed save puts the old balance back.
    bool spendGold(int price);
    bool spendDiamond(int price);
    // Banks coins won in battle: stops at int's maximum, a negative amount is refused. True
    // when saved; a failed save puts the old balance back.
    bool addGold(int amount);
    // A gold pack: `gemPrice` gems for `gold` coins in one save, both or neither (refused for
    // negative values or too few gems; the gold saturates).
    bool exchangeDiamondForGold(int gemPrice, int gold);

    PlayerModelBLL& modelBLL() { return models_; }

protected:
    PlayerBLL();
    ~PlayerBLL() override;

private:
    PlayerModelBLL models_;
};
