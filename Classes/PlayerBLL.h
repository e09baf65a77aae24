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

    PlayerModelBLL& modelBLL() { return models_; }

protected:
    PlayerBLL();
    ~PlayerBLL() override;

private:
    PlayerModelBLL models_;
};
