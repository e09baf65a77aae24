#pragma once

#include "PlayRole.h"
#include "State.h"

// The last life is gone: the death slide, then "gameLose".
class RoleDieState : public State<PlayRole> {
public:
    static RoleDieState* instance();

    void enter(PlayRole* hero) override;
    void execute(PlayRole* hero) override;
    void exit(PlayRole* hero) override;
    void executeTime(PlayRole* hero, float dt) override;

private:
    RoleDieState() = default;
};
