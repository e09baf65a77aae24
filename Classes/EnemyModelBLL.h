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
};
