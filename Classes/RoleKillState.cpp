/*
 * Supplies one shared instance whose hooks are all empty, so they change nothing on the hero.
 */
#include "RoleKillState.h"

RoleKillState* RoleKillState::instance() {
    static RoleKillState state;
    return &state;
}

void RoleKillState::enter(PlayRole*) {}

void RoleKillState::execute(PlayRole*) {}

void RoleKillState::exit(PlayRole*) {}

void RoleKillState::executeTime(PlayRole*, float) {}
