#pragma once

#include "QZModelTable.h"
#include "RoleModel.h"

extern template class QZModelTable<RoleModel>;

// Owner of the RoleModel table: allocates it, fills it from a file and writes it back.
class RoleModelBLL : public QZModelTable<RoleModel> {
public:
    RoleModelBLL();
    ~RoleModelBLL() override;
};
