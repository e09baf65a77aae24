#pragma once

#include "GameObject.h"
#include "State.h"

// A global state for any actor's machine; it does nothing and nothing installs it.
class PlayRoleStateGlobal : public State<GameObject> {
public:
    static PlayRoleStateGlobal* instance();

    void enter(GameObject* owner) override;
    void execute(GameObject* owner) override;
    void exit(GameObject* owner) override;
    void executeTime(GameObject* owner, float dt) override;

private:
    PlayRoleStateGlobal() = default;
};
