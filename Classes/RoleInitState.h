#pragma once

#include "PlayRole.h"
#include "State.h"

// Before the first touch: the hero hangs in place.
class RoleInitState : public State<PlayRole> {
public:
    static RoleInitState* instance();

    void enter(PlayRole* hero) override;
    void execute(PlayRole* hero) override;
    void exit(PlayRole* hero) override;
    void executeTime(PlayRole* hero, float dt) override;

private:
    RoleInitState() = default;
};
