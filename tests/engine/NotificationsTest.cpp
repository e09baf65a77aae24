// Named notifications: synchronous delivery, sender filters and observers that change the
// observer list while a post is being delivered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Notifications.h"

using namespace engine;

namespace {

struct Target : Object {};

struct NotificationsTest : ::testing::Test {
    Notifications& center = Notifications::shared();
    Target a, b, c;
    std::vector<std::string> calls;
    void TearDown() override { center.reset(); }
};

TEST_F(NotificationsTest, SenderFilterSelectsWhichPostsAnObserverHears) {
    Target hero, other;
    center.addObserver(
        &a, "gameLose", [&](Object* s) { calls.push_back(s == &hero ? "a:hero" : "a:?"); }, &hero);
    center.addObserver(&b, "gameLose", [&](Object* s) {
        calls.push_back(s == nullptr ? "b:null" : s == &hero ? "b:hero" : "b:other");
    });
    center.addObserver(&c, "relive", [&](Object*) { calls.push_back("c"); });

    struct Post {
        Object* sender;
        std::vector<std::string> expected;
    };
    const Post posts[] = {
        {&hero, {"a:hero", "b:hero"}},
        {&other, {"b:other"}},
        {nullptr, {"b:null"}},
    };
    for (const auto& p : posts) {
        calls.clear();
        center.post("gameLose", p.sender);
        EXPECT_EQ(calls, p.expected);
    }
    // A second registration of the same target and name is ignored, not doubled.
    center.addObserver(&c, "relive", [&](Object*) { calls.push_back("c again"); });
    calls.clear();
    center.post("relive");
    EXPECT_EQ(calls, (std::vector<std::string>{"c"}));
}

TEST_F(NotificationsTest, ObserversRemovedOrAddedDuringAPostAreHandledSafely) {
    center.addObserver(&a, "playerInput", [&](Object*) {
        calls.push_back("a");
        center.removeObserver(&b, "playerInput");  // later in this post: not called
        center.removeAllObservers(&a);             // itself, while running
        center.addObserver(&c, "playerInput", [&](Object*) { calls.push_back("c"); });
    });
    center.addObserver(&b, "playerInput", [&](Object*) { calls.push_back("b"); });
    center.post("playerInput");
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));

    // The observer added during the first post hears the next one; the removed ones do not.
    calls.clear();
    center.post("playerInput");
    EXPECT_EQ(calls, (std::vector<std::string>{"c"}));
    EXPECT_EQ(center.observerCount(), 1u);
}

TEST_F(NotificationsTest, RemovingAnObserverReleasesWhatItsHandlerHeld) {
    // The handler owns the last reference to an object that removes observers as it dies.
    struct Watcher : Object {
        ~Watcher() override { Notifications::shared().removeAllObservers(this); }
    };
    auto* w = new Watcher();
    center.addObserver(w, "startGame", [](Object*) {});
    Retained<Watcher> held(w);
    w->release();
    center.addObserver(&a, "startGame", [held](Object*) {});
    held.reset();
    const std::size_t live = Object::liveCount();
    center.post("startGame");
    center.removeObserver(&a, "startGame");
    EXPECT_EQ(Object::liveCount(), live - 1);
    EXPECT_EQ(center.observerCount(), 0u);
}

}  // namespace
