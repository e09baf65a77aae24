/*
 * Entering starts the hero's dieAnimate; the empty hooks leave everything after that to the hero.
 */
#include "RoleDieState.h"

RoleDieState* RoleDieState::instance() {
    static RoleDieState state;
    return &state;
}

void RoleDieState::enter(PlayRole* hero) {
    hero->dieAnimate();
}

void RoleDieState::execute(PlayRole*) {}

void RoleDieState::exit(PlayRole*) {}

void RoleDieState::executeTime(PlayRole*, float) {}
