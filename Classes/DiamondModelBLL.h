#pragma once

#include "DiamondModel.h"
#include "QZModelTable.h"

extern template class QZModelTable<DiamondModel>;

// Owner of the DiamondModel table: allocates it, fills it from a file and writes it back.
class DiamondModelBLL : public QZModelTable<DiamondModel> {
public:
    DiamondModelBLL();
    ~DiamondModelBLL() override;
};
