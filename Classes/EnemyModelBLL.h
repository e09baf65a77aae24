#pragma once

#include "EnemyModel.h"
#include "QZModelTable.h"

extern template class QZModelTable<EnemyModel>;

// Owner of the EnemyModel table: allocates it, fills it from a file and writes it back.
class EnemyModelBLL : public QZModelTable<EnemyModel> {
public:
    EnemyModelBLL();
    ~EnemyModelBLL() override;
    // Debug dump of every record, field by field, to the log.
    void printData() const;

    // A boss's health is held to 1 .. kMaxHp when a file is read (the shipped bosses have
    // 100 to 960).
    static constexpr int kMaxHp = 10000000;

protected:
    void clampLoaded(const std::string& path) override;
};
