#pragma once

#include <vector>

#include "PlayerBLL.h"
#include "ToolsModelBLL.h"

// The upgrades bought in the store and applied to the hero at the start of every battle.
// Record positions: 0 transformation time, 1 maximum lives, 2 attack, 3 starting lives,
// 4 kill attack.
class ToolsBLL {
public:
    enum Index { kKillTime = 0, kHpMax = 1, kAttack = 2, kHpInit = 3, kKillAttack = 4 };

    static ToolsBLL* getInstance();
    // Drops the instance without saving; the next getInstance() reads the file again.
    static void destoryInstance();

    // Appends all records, in table order, without clearing `out`.
    void getAllTools(std::vector<ToolsModel*>& out);
    // The price of an upgrade no gold can buy: what getToolsPrice gives for a record whose
    // price would be negative, would fall to 0 from a positive base or past int's range.
    static constexpr int kUnaffordable = 2147483647;

    // One more level: Level + 1 and AddValue + AddStep (both stop at int's ends), saved at
    // once. The store only offers it below MaxLevel; the record itself does not refuse.
    // True when the change was saved (false, changing nothing, outside the table).
    bool setUpTools(int index);
    // The store's upgrade purchase: the next level of upgrade `index` for getToolsPrice in
    // gold from `payer`, both saved as one (PurchaseJournal: the upgrade file, then the
    // player file) or neither. Refused at MaxLevel or outside the table. Whatever the
    // result, this table and `payer` agree with the files.
    PurchaseResult buyTools(int index, PlayerBLL& payer);
    // Price of the next level: Price at level 0, else Price + Price * (PriceRote / 100) *
    // Level with the percentage divided as integers first (150 % counts as 1, 50 % as 0).
    // Never negative; kUnaffordable for absurd records (see there).
    int getToolsPrice(int index);

    // The upgrade effects: percentages as fractions, lives as counts.
    float getAddKillTime();
    int getAddHpMax();
    float getAddAttack();
    int getAddHpInit();
    float getAddKillAttack();

    bool saveData();
    ToolsModelBLL& modelBLL() { return models_; }

private:
    ToolsBLL();
    ~ToolsBLL();
    const ToolsModel* effectRecord(int index);

    static ToolsBLL* instance_;
    ToolsModelBLL models_;
};
