#pragma once

#include "PlayRole.h"
#include "State.h"

// The transformation's opening: the world zooms on the hero for 2.1 s.
class RoleReadyMakeState : public State<PlayRole> {
public:
    static RoleReadyMakeState* instance();

    void enter(PlayRole* hero) override;
    void execute(PlayRole* hero) override;
    void exit(PlayRole* hero) override;
    void executeTime(PlayRole* hero, float dt) override;

private:
    RoleReadyMakeState() = default;
};
