#pragma once

// Behaviour of one state of an owner's machine. States hold no data: everything that
// changes during play lives in the owner, so one instance of each concrete state serves
// every owner. Concrete states expose it as `static SomeState* instance()` returning a
// function-local static (created on first use, safe against a concurrent first call,
// destroyed at exit) and are never copied.
template <typename T>
class State {
public:
    virtual ~State() = default;

    // Called when the state becomes current through changeState or backState.
    virtual void enter(T* owner) = 0;
    // A hook without a time step; the machine never calls it.
    virtual void execute(T* owner) = 0;
    // Called when the state stops being current through changeState or backState.
    virtual void exit(T* owner) = 0;
    // Called on every StateMachine::updateTime with the frame's time step in seconds.
    virtual void executeTime(T* owner, float dt) = 0;
};
