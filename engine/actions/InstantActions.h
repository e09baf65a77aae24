#pragma once

#include <functional>

#include "engine/actions/Action.h"

namespace engine {

// Calls a function once. The node is held for the duration of the call, so the function may
// remove it.
class Call : public InstantAction {
public:
    static Call* create(std::function<void()> fn);
    Call* clone() const override;
    Call* reverse() const override;  // the same call

protected:
    explicit Call(std::function<void()> fn) : fn_(std::move(fn)) {}
    void execute() override;
    std::function<void()> fn_;
};

// Removes the target from its parent with clean-up.
class RemoveSelf : public InstantAction {
public:
    static RemoveSelf* create();
    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override;  // none

protected:
    RemoveSelf() = default;
    void execute() override;
};

class Show : public InstantAction {
public:
    static Show* create();
    Show* clone() const override;
    InstantAction* reverse() const override;  // a Hide

protected:
    Show() = default;
    void execute() override;
};

class Hide : public InstantAction {
public:
    static Hide* create();
    Hide* clone() const override;
    InstantAction* reverse() const override;  // a Show

protected:
    Hide() = default;
    void execute() override;
};

}  // namespace engine
