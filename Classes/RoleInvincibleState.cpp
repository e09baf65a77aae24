/*
 * Starts the blink on entry and keeps the hero falling while getIsBlink holds; the first
 * executeTime after it ends switches to RoleFlyState instead of falling.
 */
#include "RoleInvincibleState.h"

#include "RoleFlyState.h"

RoleInvincibleState* RoleInvincibleState::instance() {
    static RoleInvincibleState state;
    return &state;
}

void RoleInvincibleState::enter(PlayRole* hero) {
    hero->invincibleAnimate();
}

void RoleInvincibleState::execute(PlayRole*) {}

void RoleInvincibleState::exit(PlayRole*) {}

void RoleInvincibleState::executeTime(PlayRole* hero, float dt) {
    (void)dt;
    if (hero->getIsBlink())
        hero->fall();
    else
        hero->getFSM()->changeState(RoleFlyState::instance());
}
