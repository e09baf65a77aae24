/*
 * Instantiates the upgrade table's template once; the header declares it extern.
 */
#include "ToolsModelBLL.h"

template class QZModelTable<ToolsModel>;

ToolsModelBLL::ToolsModelBLL() = default;
ToolsModelBLL::~ToolsModelBLL() = default;
