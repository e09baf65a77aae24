/*
 * Starts the flying animation on entry and calls the hero's fall on each executeTime, ignoring dt.
 */
#include "RoleFlyState.h"

RoleFlyState* RoleFlyState::instance() {
    static RoleFlyState state;
    return &state;
}

void RoleFlyState::enter(PlayRole* hero) {
    hero->flyAnimate();
}

void RoleFlyState::execute(PlayRole*) {}

void RoleFlyState::exit(PlayRole*) {}

void RoleFlyState::executeTime(PlayRole* hero, float dt) {
    (void)dt;
    hero->fall();
}
