/*
 * Ticks a bare scheduler by hand in steps of 1/60 s and records which callbacks run, in what order
 * and on which tick. Two kinds of work are covered: updates, which run each tick by priority, and
 * keyed timers with interval, repeat and delay, which run after the updates of the same tick. Many
 * cases change the schedule from inside a callback: a removal counts at once, while an addition
 * waits for the next tick. The fixture owns the targets and must empty the scheduler before it
 * releases them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Scheduler.h"

using namespace engine;

// The scheduler works on any reference-counted target, so these drive one directly.
namespace {
class SchedulerTest : public ::testing::Test {
protected:
    // Callbacks go first, so that nothing is left scheduled on a target when its last reference is
    // dropped.
    void TearDown() override {
        sched.unscheduleAll();
        for (Object* o : targets) o->release();
    }
    // A new object starts with one reference; the list holds it until TearDown, so tests must not
    // release these targets themselves.
    Object* target() {
        targets.push_back(new Object());
        return targets.back();
    }
    // Six ticks make 0.1 s and thirty make 0.5 s; the expected tick numbers in the tests below
    // rest on this step.
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) sched.update(1.0f / 60);
    }
    Scheduler sched;
    std::vector<Object*> targets;
    std::vector<std::string> log;
};
}  // namespace

// The lowest priority value runs first; a and c share 0 and keep the order in which they were
// scheduled.
TEST_F(SchedulerTest, UpdatesRunByPriorityThenSchedulingOrder) {
    Object *a = target(), *b = target(), *c = target(), *d = target();
    sched.scheduleUpdate(
        a, 0, [&](float) { log.push_back("a"); }, false);
    sched.scheduleUpdate(
        b, -1, [&](float) { log.push_back("b"); }, false);
    sched.scheduleUpdate(
        c, 0, [&](float) { log.push_back("c"); }, false);
    sched.scheduleUpdate(
        d, 5, [&](float) { log.push_back("d"); }, false);
    tick();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a", "c", "d"}));
}

// Despite the name, removals work within the tick: b, due after a, is skipped. Only the addition
// waits. With priority -10, late would belong before a, and it first runs at the head of the
// second tick.
TEST_F(SchedulerTest, ChangesDuringATickApplyFromTheNextTick) {
    Object *a = target(), *b = target(), *c = target(), *late = target();
    sched.scheduleUpdate(
        a, 0,
        [&](float) {
            log.push_back("a");
            sched.unscheduleUpdate(a);  // itself
            sched.unscheduleUpdate(b);  // a later one
            sched.scheduleUpdate(
                late, -10, [&](float) { log.push_back("late"); }, false);
        },
        false);
    sched.scheduleUpdate(
        b, 1, [&](float) { log.push_back("b"); }, false);
    sched.scheduleUpdate(
        c, 2, [&](float) { log.push_back("c"); }, false);
    tick();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
    log.clear();
    tick();
    EXPECT_EQ(log, (std::vector<std::string>{"late", "c"}));
    EXPECT_FALSE(sched.isUpdateScheduled(a));
    EXPECT_TRUE(sched.isUpdateScheduled(late));
}

TEST_F(SchedulerTest, CallbackMayReleaseItsOwnTarget) {
    const std::size_t before = Object::liveCount();
    // Kept out of the fixture's list, because the callback gives up the creator's reference and
    // TearDown would release it a second time.
    Object* owned = new Object();
    sched.scheduleUpdate(
        owned, 0,
        [&](float) {
            sched.unscheduleUpdate(owned);
            // The closure is still running after it has been unscheduled and its target released,
            // and it goes on to use its captures. The scheduler must therefore keep it alive until
            // the call returns, then let go of the target so that the live count falls back.
            owned->release();
            log.push_back("ran");
        },
        false);
    tick(3);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(Object::liveCount(), before);
}

TEST_F(SchedulerTest, TimersHonourIntervalRepeatAndDelay) {
    struct Case {
        float interval;
        // Counts the calls after the first, so 3 gives four calls in all; -1 repeats without end.
        int repeat;
        // Wait before the first call. With 0 the first call comes after one interval instead, as
        // on frame 15 for 0.25 s.
        float delay;
        std::vector<int> frames;  // frames (1-based) of the calls within 60 frames
    } cases[] = {
        {0, 2, 0, {1, 2, 3}},              // every frame, 1 + 2 calls
        {0.25f, -1, 0, {15, 30, 45, 60}},  // every quarter second for ever
        {0.5f, 1, 0.1f, {6, 36}},          // first after the delay, then the interval
        {0, 0, 0.5f, {30}},                // once after half a second
        {0.1f, 3, 0, {6, 12, 18, 24}},
    };
    for (const Case& c : cases) {
        Object* t = target();
        std::vector<int> frames;
        // Declared outside the loop that advances it, so that the callback, which captures it by
        // reference, reads the current frame.
        int frame = 0;
        sched.schedule(
            t, "k", [&](float) { frames.push_back(frame); }, c.interval, c.repeat, c.delay, false);
        for (frame = 1; frame <= 60; ++frame) tick();
        EXPECT_EQ(frames, c.frames) << "interval " << c.interval << " repeat " << c.repeat;
        // The endless timer is still active here, and its closure refers to locals that die with
        // this round.
        sched.unscheduleAllFor(t);
    }
}

// The single call comes on tick 6 and is handed the whole 0.1 s, not one frame's step. It
// schedules the same key anew; ending the old timer must not remove the new one, which fires a
// tick later with 1/60 s. Then the key is free.
TEST_F(SchedulerTest, TimerGetsTimeSinceItsLastCallAndMayRescheduleItself) {
    Object* t = target();
    std::vector<float> got;
    sched.schedule(
        t, "k",
        [&](float dt) {
            got.push_back(dt);
            if (got.size() == 1) {
                sched.schedule(
                    t, "k", [&](float dt2) { got.push_back(dt2); }, 0, 0, 0, false);
            }
        },
        0, 0, 0.1f, false);
    tick(10);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NEAR(got[0], 0.1f, 1e-5);
    EXPECT_NEAR(got[1], 1.0f / 60, 1e-6);
    EXPECT_FALSE(sched.isScheduled(t, "k"));
}

TEST_F(SchedulerTest, PausedTargetsHoldTheirTimeAndResume) {
    Object* t = target();
    int updates = 0, fired = 0;
    sched.scheduleUpdate(
        t, 0, [&](float) { ++updates; }, false);
    sched.schedule(
        t, "once", [&](float) { ++fired; }, 0, 0, 0.5f, false);
    tick(20);
    sched.pauseTarget(t);
    EXPECT_TRUE(sched.isTargetPaused(t));
    // Paused ticks count for nothing: the timer has 20 of its 30 ticks behind it, so it stays
    // silent for nine more after resuming and fires on the tenth.
    tick(100);
    EXPECT_EQ(updates, 20);
    EXPECT_EQ(fired, 0);
    sched.resumeTarget(t);
    tick(9);
    EXPECT_EQ(fired, 0);
    tick();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(updates, 30);
}

// A timer set up by an update is not advanced by the tick that set it up: its wait counts
// from the next tick, whatever its position in the timer list.
TEST_F(SchedulerTest, TimerScheduledDuringATickFirstAdvancesOnTheNextTick) {
    Object *hero = target(), *boss = target();
    int tickNo = 0;
    std::vector<std::string> fired;
    sched.scheduleUpdate(
        hero, 0,
        [&](float) {
            // The update runs on each tick but must set up the two timers once only.
            if (tickNo != 1) return;
            sched.schedule(
                hero, "now", [&](float) { fired.push_back("now@" + std::to_string(tickNo)); }, 0, 0,
                0, false);
            sched.schedule(
                hero, "later", [&](float) { fired.push_back("later@" + std::to_string(tickNo)); },
                0, 0, 0.05f, false);
        },
        false);
    // A timer that is already running schedules another from its own call.
    sched.schedule(
        boss, "volley",
        [&](float) {
            sched.schedule(
                boss, "bullet", [&](float) { fired.push_back("bullet@" + std::to_string(tickNo)); },
                0, 0, 1.0f / 60, false);
        },
        0, 0, 0, false);
    // Tick 1 only sets the timers up, and their time starts on tick 2. The zero delay and the 1/60
    // s one both end there; 0.05 s takes ticks 2, 3 and 4.
    for (tickNo = 1; tickNo <= 6; ++tickNo) tick();
    EXPECT_EQ(fired, (std::vector<std::string>{"now@2", "bullet@2", "later@4"}));
}

TEST_F(SchedulerTest, TimerUnscheduledEarlierInTheSameTickDoesNotFire) {
    Object *owner = target(), *a = target(), *b = target(), *c = target();
    std::vector<std::string> fired;
    int tickNo = 0;
    // All three are due on tick 6; the update drops c, a's call drops b.
    sched.scheduleUpdate(
        owner, 0,
        [&](float) {
            if (tickNo == 6) sched.unschedule(c, "due");
        },
        false);
    sched.schedule(
        a, "due",
        [&](float) {
            fired.push_back("a");
            sched.unschedule(b, "due");
        },
        0.1f, -1, 0, false);
    sched.schedule(
        b, "due", [&](float) { fired.push_back("b"); }, 0.1f, -1, 0, false);
    sched.schedule(
        c, "due", [&](float) { fired.push_back("c"); }, 0.1f, -1, 0, false);
    // Tick 12 is the second round of the 0.1 s interval. Only a is left by then, and it
    // unschedules b again, which is harmless for a key already gone.
    for (tickNo = 1; tickNo <= 12; ++tickNo) tick();
    EXPECT_EQ(fired, (std::vector<std::string>{"a", "a"}));
    EXPECT_FALSE(sched.isScheduled(b, "due"));
    EXPECT_FALSE(sched.isScheduled(c, "due"));
}
