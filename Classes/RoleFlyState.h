#pragma once

#include "PlayRole.h"
#include "State.h"

// Flying: the hero falls, and every touch is a jump.
class RoleFlyState : public State<PlayRole> {
public:
    static RoleFlyState* instance();

    void enter(PlayRole* hero) override;
    void execute(PlayRole* hero) override;
    void exit(PlayRole* hero) override;
    void executeTime(PlayRole* hero, float dt) override;

private:
    RoleFlyState() = default;
};
