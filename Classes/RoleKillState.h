/*
 * Declares a hero state reached through a shared instance; the private constructor keeps other
 * code from making a second one.
 */
#pragma once

#include "PlayRole.h"
#include "State.h"

// Reserved: nothing leads to it.
class RoleKillState : public State<PlayRole> {
public:
    static RoleKillState* instance();

    void enter(PlayRole* hero) override;
    void execute(PlayRole* hero) override;
    void exit(PlayRole* hero) override;
    void executeTime(PlayRole* hero, float dt) override;

private:
    RoleKillState() = default;
};
