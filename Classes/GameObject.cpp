#include "GameObject.h"

GameObject* GameObject::create() {
    return engine::makeNode<GameObject>();
}

GameObject::GameObject() : objectFSM_(new StateMachine<GameObject>(this)) {}

GameObject::~GameObject() {
    delete objectFSM_;
}

bool GameObject::init() {
    return engine::Node::init();
}
