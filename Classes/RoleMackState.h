#pragma once

#include "PlayRole.h"
#include "State.h"

// Transformed: every touch is a kill hit, until the transformation time runs out.
class RoleMackState : public State<PlayRole> {
public:
    static RoleMackState* instance();

    void enter(PlayRole* hero) override;
    void execute(PlayRole* hero) override;
    void exit(PlayRole* hero) override;
    void executeTime(PlayRole* hero, float dt) override;

private:
    RoleMackState() = default;
};
