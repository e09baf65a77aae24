#include "PlayRoleFactory.h"

#include <vector>

#include "PlayRole.h"
#include "PlayerBLL.h"
#include "RoleBLL.h"
#include "engine/core/Log.h"

PlayRole* PlayRoleFactory::getCurrPlayRole() {
    PlayerBLL* player = PlayerBLL::create();
    PlayerModel* record = player ? player->getPlayerModel() : nullptr;
    const int id = record ? record->CurrRoleID : 0;
    RoleBLL* roles = RoleBLL::create();
    if (!roles) return nullptr;
    RoleModel* role = roles->getRoleModel(id);
    if (!role) {
        // A damaged or hand-edited player record: fly with a hero the player has rather
        // than with none. The record itself is left as it is.
        std::vector<RoleModel*> candidates;
        roles->getBuyRole(candidates);
        if (candidates.empty()) roles->getAllRole(candidates);
        role = candidates.empty() ? nullptr : candidates.front();
        engine::log("PlayRoleFactory: no hero with RoleID %d, using %d instead", id,
                    role ? role->RoleID : -1);
    }
    return role ? PlayRole::create(role) : nullptr;
}
