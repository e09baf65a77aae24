#pragma once

#include "PlayerModelBLL.h"
#include "PurchaseJournal.h"
#include "engine/core/Object.h"

// What a purchase came to. The store shows a tip for TooPoor and NotSaved; a refused
// purchase (owned already, at its top level, a damaged record) just does nothing. It tests
// true only when bought, so `if (player->exchangeDiamondForGold(...))` reads as a yes/no.
class PurchaseResult {
public:
    enum Kind { Bought, TooPoor, Refused, NotSaved };
    constexpr PurchaseResult(Kind kind) : kind_(kind) {}
    constexpr Kind kind() const { return kind_; }
    constexpr operator bool() const { return kind_ == Bought; }
    friend constexpr bool operator==(PurchaseResult a, Kind b) { return a.kind_ == b; }
    friend constexpr bool operator!=(PurchaseResult a, Kind b) { return a.kind_ != b; }
    friend constexpr bool operator==(PurchaseResult a, PurchaseResult b) {
        return a.kind_ == b.kind_;
    }
    friend constexpr bool operator!=(PurchaseResult a, PurchaseResult b) {
        return a.kind_ != b.kind_;
    }

private:
    Kind kind_;
};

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
    // negative values, TooPoor for too few gems; the gold saturates).
    PurchaseResult exchangeDiamondForGold(int gemPrice, int gold);

    // The part of a purchase in another store (RoleBLL::buyRole, ToolsBLL::buyTools): takes
    // `price` gold from this copy of the record and gives the journal change it makes, or
    // says why not (nothing changed). undoPayment() puts the balance back when the
    // purchase is not saved.
    PurchaseResult takePayment(int price, PurchaseJournal::Change& change);
    void undoPayment(const PurchaseJournal::Change& change);

    PlayerModelBLL& modelBLL() { return models_; }

protected:
    PlayerBLL();
    ~PlayerBLL() override;

private:
    PlayerModelBLL models_;
};
