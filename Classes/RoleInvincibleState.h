#pragma once

#include "PlayRole.h"
#include "State.h"

// The 2-second blink after a lost life (or a transformation): no hit counts.
class RoleInvincibleState : public State<PlayRole> {
public:
    static RoleInvincibleState* instance();

    void enter(PlayRole* hero) override;
    void execute(PlayRole* hero) override;
    void exit(PlayRole* hero) override;
    void executeTime(PlayRole* hero, float dt) override;

private:
    RoleInvincibleState() = default;
};
