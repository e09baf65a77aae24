/*
 * Drives StateMachine through owners whose states log each hook call on the owner, so a test can
 * read which hooks ran and in what order. The owner is passed to every hook, which lets one state
 * object serve several machines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StateMachine.h"

namespace {

struct Owner {
    // Members are initialised in declaration order, so name, elapsed and calls already exist when
    // fsm receives the owner's address.
    explicit Owner(std::string n) : name(std::move(n)), fsm(this) {}
    std::string name;
    float elapsed = 0;
    std::vector<std::string> calls;
    StateMachine<Owner> fsm;
};

// Records every call on the owner; the time goes into the owner, never into the state.
template <char Tag>
class Recording : public State<Owner> {
public:
    // Each tag is a separate class with its own static object. Repeated calls return the same
    // address, which the pointer checks on getPreviousState rely on.
    static Recording* instance() {
        static Recording s;
        return &s;
    }
    void enter(Owner* o) override { o->calls.push_back(std::string("enter ") + Tag); }
    void execute(Owner* o) override { o->calls.push_back(std::string("execute ") + Tag); }
    void exit(Owner* o) override { o->calls.push_back(std::string("exit ") + Tag); }
    void executeTime(Owner* o, float dt) override {
        o->elapsed += dt;
        o->calls.push_back(std::string("time ") + Tag);
    }
};
using A = Recording<'A'>;
using B = Recording<'B'>;

using Calls = std::vector<std::string>;

TEST(StateMachine, FreshMachineIsInNoStateAndUpdatesNothing) {
    Owner o("o");
    EXPECT_FALSE(o.fsm.isInState(A::instance()));
    // With neither a current nor a global state set, the update has to pass over both and call
    // nothing.
    o.fsm.updateTime(0.5f);
    EXPECT_TRUE(o.calls.empty());
    EXPECT_EQ(o.fsm.getCurrState(), nullptr);
}

TEST(StateMachine, SetCurrStateDoesNotEnterButUpdates) {
    Owner o("o");
    o.fsm.setCurrState(A::instance());
    o.fsm.updateTime(0.25f);
    // updateTime reaches executeTime alone: no execute line appears, and no enter line from
    // setCurrState.
    EXPECT_EQ(o.calls, (Calls{"time A"}));
    EXPECT_TRUE(o.fsm.isInState(A::instance()));
    EXPECT_FALSE(o.fsm.isInState(B::instance()));
    EXPECT_EQ(o.fsm.getPreviousState(), nullptr);
}

TEST(StateMachine, TransitionsRunExitBeforeEnterAndBackStateKeepsPrevious) {
    Owner o("o");
    o.fsm.setCurrState(A::instance());
    o.fsm.changeState(B::instance());
    EXPECT_EQ(o.calls, (Calls{"exit A", "enter B"}));
    EXPECT_TRUE(o.fsm.isInState(B::instance()));
    EXPECT_EQ(o.fsm.getPreviousState(), A::instance());

    o.calls.clear();
    o.fsm.backState();
    EXPECT_EQ(o.calls, (Calls{"exit B", "enter A"}));
    // Had backState recorded B here, the second call below would go to B instead of leaving and
    // re-entering A.
    EXPECT_EQ(o.fsm.getPreviousState(), A::instance());

    // The previous state was not updated, so a second back re-enters A.
    o.calls.clear();
    o.fsm.backState();
    EXPECT_EQ(o.calls, (Calls{"exit A", "enter A"}));
    EXPECT_TRUE(o.fsm.isInState(A::instance()));
}

TEST(StateMachine, ChangingToTheCurrentStateExitsAndEntersIt) {
    Owner o("o");
    o.fsm.setCurrState(A::instance());
    // An unchanged state gets no shortcut: both hooks run, and the state becomes its own
    // predecessor.
    o.fsm.changeState(A::instance());
    EXPECT_EQ(o.calls, (Calls{"exit A", "enter A"}));
    EXPECT_EQ(o.fsm.getPreviousState(), A::instance());
}

TEST(StateMachine, GlobalStateRunsBeforeCurrent) {
    Owner o("o");
    o.fsm.setCurrState(A::instance());
    o.fsm.setGlobalState(B::instance());
    o.fsm.updateTime(0.1f);
    EXPECT_EQ(o.calls, (Calls{"time B", "time A"}));
}

// isInState compares classes, so a second object of the same state class matches too.
TEST(StateMachine, IsInStateComparesConcreteClassesAndOwnersShareStates) {
    Owner first("first"), second("second");
    first.fsm.setCurrState(A::instance());
    second.fsm.setCurrState(A::instance());
    A other;
    EXPECT_TRUE(first.fsm.isInState(&other));
    EXPECT_FALSE(first.fsm.isInState(nullptr));
    first.fsm.updateTime(1.0f);
    second.fsm.updateTime(0.5f);
    // Both machines hold the same A object, yet the times stay apart because executeTime adds to
    // the owner it is handed.
    EXPECT_EQ(first.fsm.getCurrState(), second.fsm.getCurrState());
    EXPECT_FLOAT_EQ(first.elapsed, 1.0f);
    EXPECT_FLOAT_EQ(second.elapsed, 0.5f);
}

}  // namespace
