/*
 * A do-nothing state kept as one shared instance, built on the first call to instance().
 */
#include "PlayRoleStateGlobal.h"

PlayRoleStateGlobal* PlayRoleStateGlobal::instance() {
    static PlayRoleStateGlobal state;
    return &state;
}

void PlayRoleStateGlobal::enter(GameObject*) {}
void PlayRoleStateGlobal::execute(GameObject*) {}
void PlayRoleStateGlobal::exit(GameObject*) {}
void PlayRoleStateGlobal::executeTime(GameObject*, float) {}
