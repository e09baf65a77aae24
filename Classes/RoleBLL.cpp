#include "RoleBLL.h"

RoleBLL::RoleBLL() {
    models_.loadWithSeed();
}
RoleBLL::~RoleBLL() = default;

RoleBLL* RoleBLL::create() {
    RoleBLL* bll = new RoleBLL();
    if (!bll->init()) {
        bll->release();
        return nullptr;
    }
    return engine::autoreleased(bll);
}

bool RoleBLL::init() {
    return true;
}

void RoleBLL::getAllRole(std::vector<RoleModel*>& out) {
    for (int i = 0; i < models_.getModelSize(); ++i) out.push_back(models_.getModel(i));
}

void RoleBLL::getBuyRole(std::vector<RoleModel*>& out) {
    for (int i = 0; i < models_.getModelSize(); ++i) {
        RoleModel* m = models_.getModel(i);
        if (m->IsBuy == 1) out.push_back(m);
    }
}

bool RoleBLL::setBuyRole(int index) {
    RoleModel* m = models_.getModel(index);  // asserts outside the table
    if (!m) return false;
    m->IsBuy = 1;
    return saveData();
}

RoleModel* RoleBLL::getRoleModel(int id) {
    for (int i = 0; i < models_.getModelSize(); ++i) {
        RoleModel* m = models_.getModel(i);
        if (m->RoleID == id) return m;
    }
    return nullptr;
}

bool RoleBLL::saveData() {
    return models_.saveData();
}
