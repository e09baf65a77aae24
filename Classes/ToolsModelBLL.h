#pragma once

#include "QZModelTable.h"
#include "ToolsModel.h"

extern template class QZModelTable<ToolsModel>;

// Owner of the ToolsModel table: allocates it, fills it from a file and writes it back.
class ToolsModelBLL : public QZModelTable<ToolsModel> {
public:
    ToolsModelBLL();
    ~ToolsModelBLL() override;
};
