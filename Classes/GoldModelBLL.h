#pragma once

#include "GoldModel.h"
#include "QZModelTable.h"

extern template class QZModelTable<GoldModel>;

// Owner of the GoldModel table: allocates it, fills it from a file and writes it back.
class GoldModelBLL : public QZModelTable<GoldModel> {
public:
    GoldModelBLL();
    ~GoldModelBLL() override;
};
