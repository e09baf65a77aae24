#pragma once

#include <vector>

#include "EnemyModelBLL.h"
#include "engine/core/Object.h"

class Enemy;

// Makes bosses from the eleven boss records. Battle data always comes from the shipped
// seed copy of the boss file; the player's copy only holds the gallery's unlock marks.
class EnemyFactory : public engine::Object {
public:
    static EnemyFactory* create();
    virtual bool init();

    // A new boss for record `index` (0 to 10). Out of range: an assertion and null; also
    // null when the boss file could not be read.
    Enemy* getCurrEnemy(int index);
    // Appends a new boss for every record, in record order.
    void getAllEnemy(std::vector<Enemy*>& out);
    int getEnemyCount() const { return models_.getModelSize(); }
    bool isLoaded() const { return models_.isLoaded(); }

protected:
    EnemyFactory();
    ~EnemyFactory() override;

private:
    EnemyModelBLL models_;
};
