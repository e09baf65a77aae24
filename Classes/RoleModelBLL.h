#pragma once

#include "RoleModel.h"
#include "QZModelTable.h"

extern template class QZModelTable<RoleModel>;

// Owner of the RoleModel table: allocates it, fills it from a file and writes it back.
class RoleModelBLL : public QZModelTable<RoleModel> {
public:
    RoleModelBLL();
    ~RoleModelBLL() override;
};
