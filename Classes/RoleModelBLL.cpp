#include "RoleModelBLL.h"

template class QZModelTable<RoleModel>;

RoleModelBLL::RoleModelBLL() = default;
RoleModelBLL::~RoleModelBLL() = default;
