#pragma once

#include "StateMachine.h"
#include "engine/scene/Node.h"

// Base scene node of every actor of a battle (hero, boss, pickups, bullets, missiles).
// Its own machine is created with the object and never given a state: the hero and the
// boss drive machines of their own type.
class GameObject : public engine::Node {
public:
    static GameObject* create();

    GameObject();
    ~GameObject() override;

    bool init() override;

    StateMachine<GameObject>* getObjectFSM() const { return objectFSM_; }

private:
    StateMachine<GameObject>* objectFSM_;
};
