#pragma once

#include <vector>

#include "EnemyModelBLL.h"
#include "engine/core/Object.h"

// The boss table as the gallery sees it: which bosses the player has met. Made per use;
// each instance reads the file afresh, so it sees what earlier instances saved.
class EnemyBLL : public engine::Object {
public:
    static EnemyBLL* create();
    virtual bool init();

    // Appends the unlocked records (IsUnLock == 1), in table order.
    void getUnLockEnemy(std::vector<EnemyModel*>& out);
    // Marks the record at table position `index` unlocked and saves. The battle asks for
    // the boss after the one it has just built, so after the last boss it asks for one
    // past the table: that writes nothing.
    void setUnLockEnemy(int index);
    bool saveData();

    EnemyModelBLL& modelBLL() { return models_; }

protected:
    EnemyBLL();
    ~EnemyBLL() override;

private:
    EnemyModelBLL models_;
};
