#pragma once

#include <typeinfo>

#include "State.h"
#include "engine/core/Log.h"

// The finite-state machine an owner creates with itself in its constructor and deletes in
// its destructor. It never owns its states (they are process-wide singletons).
template <typename T>
class StateMachine {
public:
    explicit StateMachine(T* owner) : owner_(owner) {}

    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    // Installs the initial state without running any enter or exit, and without touching
    // the previous state: the first changeState is the first transition the owner sees.
    void setCurrState(State<T>* state) { current_ = state; }
    void setGlobalState(State<T>* state) { global_ = state; }

    State<T>* getCurrState() const { return current_; }
    State<T>* getPreviousState() const { return previous_; }
    State<T>* getGlobalState() const { return global_; }
    T* getOwner() const { return owner_; }

    // Changing to the current state is a real transition: it is exited, entered again and
    // also becomes the previous state. A machine asked to change to nothing raises the
    // non-fatal assertion and stays as it is rather than be left without a state.
    void changeState(State<T>* next) {
        if (!next) {
            ENGINE_ASSERT(false, "changeState needs a state to change to");
            return;
        }
        previous_ = current_;
        if (current_) current_->exit(owner_);
        current_ = next;
        current_->enter(owner_);
    }

    // Returns to the previous state. The previous state is deliberately left as it is, so
    // a second backState exits and re-enters that same state.
    // With no previous state (no changeState yet) it raises the non-fatal assertion and
    // changes nothing.
    void backState() {
        if (!previous_) {
            ENGINE_ASSERT(false, "backState needs a previous state");
            return;
        }
        if (current_) current_->exit(owner_);
        current_ = previous_;
        current_->enter(owner_);
    }

    void updateTime(float dt) const {
        if (global_) global_->executeTime(owner_, dt);
        if (current_) current_->executeTime(owner_, dt);
    }

    // Compares concrete classes, not pointers, so any instance of a state class matches.
    // The game is one program and every state class has a key function, so each class has
    // exactly one type_info object: comparing their addresses is exact, and spares the
    // name comparison type_info's == falls back to for every "not in this state" answer
    // (the battle asks this hundreds of times a frame).
    bool isInState(const State<T>* state) const {
        if (!current_ || !state) return false;
        return current_ == state || &typeid(*current_) == &typeid(*state);
    }

private:
    T* owner_ = nullptr;
    State<T>* current_ = nullptr;
    State<T>* previous_ = nullptr;
    State<T>* global_ = nullptr;
};
