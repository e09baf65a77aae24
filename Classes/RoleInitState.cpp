/*
 * Does nothing in every hook, so the hero gets no fall call from this state.
 */
#include "RoleInitState.h"

RoleInitState* RoleInitState::instance() {
    static RoleInitState state;
    return &state;
}

void RoleInitState::enter(PlayRole*) {}

void RoleInitState::execute(PlayRole*) {}

void RoleInitState::exit(PlayRole*) {}

void RoleInitState::executeTime(PlayRole*, float) {}
