/*
 * Steps a scheduler by hand with chosen frame lengths and compares what its callbacks recorded
 * with the expected order, count and timing. No real clock is involved: time passes only through
 * the number given to Update. Targets are addresses of plain ints, so they act purely as
 * identities under which schedules are grouped, paused and removed. A typical test schedules
 * callbacks that append to a shared log, runs some frames and then compares the whole log, so an
 * extra call fails it just as a missing one does.
 */
#include "engine/Scheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using engine::RefPtr;
using engine::Scheduler;

class SchedulerTest : public ::testing::Test {
protected:
    // Empties the shared pool so nothing autoreleased in one test lingers into the next; the
    // fixture's own reference keeps the scheduler alive until the fixture is destroyed.
    void TearDown() override { engine::AutoreleasePool::Instance().Clear(); }

    RefPtr<Scheduler> scheduler_{Scheduler::Create()};
    std::vector<std::string> log_;
    int a_ = 0, b_ = 0, c_ = 0;  // distinct addresses serve as targets

    // The text is copied into the callback, but the log is reached through the fixture, so the
    // callback must not run after the fixture is gone.
    Scheduler::Callback Record(const std::string& text) {
        return [this, text](float) { log_.push_back(text); };
    }
};

// Scheduled as a, b, c, d with priorities 1, -5, 1, 0: lower numbers run first, and the tie at 1
// keeps a before c.
TEST_F(SchedulerTest, UpdatesRunByPriorityThenOrderOfScheduling) {
    scheduler_->ScheduleUpdate(&a_, 1, false, Record("a:1"));
    scheduler_->ScheduleUpdate(&b_, -5, false, Record("b:-5"));
    scheduler_->ScheduleUpdate(&c_, 1, false, Record("c:1"));
    int d = 0;
    scheduler_->ScheduleUpdate(&d, 0, false, Record("d:0"));
    scheduler_->Update(0.1f);
    EXPECT_EQ(log_, (std::vector<std::string>{"b:-5", "d:0", "a:1", "c:1"}));
}

TEST_F(SchedulerTest, OneUpdatePerTargetAndReschedulingReplacesIt) {
    scheduler_->ScheduleUpdate(&a_, 0, false, Record("first"));
    scheduler_->ScheduleUpdate(&a_, 0, false, Record("second"));
    scheduler_->Update(0.1f);
    EXPECT_EQ(log_, (std::vector<std::string>{"second"}));
}

TEST_F(SchedulerTest, PausedTargetGetsNothingAndResumesWithItsTiming) {
    scheduler_->ScheduleUpdate(&a_, 0, false, Record("update"));
    scheduler_->Schedule(Record("timer"), &a_, 1.0f, false, "t");
    scheduler_->ScheduleUpdate(&b_, 0, false, Record("other"));
    scheduler_->Update(0.5f);
    // The timer has gathered 0.5 s by now. The ten paused seconds must not count towards its 1 s,
    // while the other target goes on: 1 + 10 = 11 calls.
    scheduler_->PauseTarget(&a_);
    EXPECT_TRUE(scheduler_->IsTargetPaused(&a_));
    for (int i = 0; i < 10; ++i) {
        scheduler_->Update(1.0f);
    }
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "update"), 1);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "timer"), 0);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "other"), 11);

    scheduler_->ResumeTarget(&a_);
    log_.clear();
    scheduler_->Update(0.4f);  // 0.9 s on the timer: not yet
    scheduler_->Update(0.1f);
    // In the last frame the timer reaches 0.5 + 0.4 + 0.1 = 1 s and fires after the updates of
    // both targets: updates run before timers within a frame.
    EXPECT_EQ(log_, (std::vector<std::string>{"update", "other", "update", "other", "timer"}));
}

TEST_F(SchedulerTest, NewScheduleJoinsThePausedStateOfItsTarget) {
    scheduler_->ScheduleUpdate(&a_, 0, true, Record("paused"));
    // The call passes false for paused, yet the target's existing paused state wins.
    scheduler_->Schedule(Record("joined"), &a_, 0.0f, false, "k");
    EXPECT_TRUE(scheduler_->IsTargetPaused(&a_));
    scheduler_->Update(0.1f);
    EXPECT_TRUE(log_.empty());
    // A target without schedules is not paused; its first schedule decides.
    scheduler_->UnscheduleAllForTarget(&a_);
    EXPECT_FALSE(scheduler_->IsTargetPaused(&a_));
    scheduler_->Schedule(Record("fresh"), &a_, 0.0f, false, "k");
    scheduler_->Update(0.1f);
    EXPECT_EQ(log_, (std::vector<std::string>{"fresh"}));
}

TEST_F(SchedulerTest, IntervalRepeatAndDelay) {
    struct Case {
        float interval;
        unsigned repeat;
        float delay;
        std::vector<int> firingFrames;  // frames of 0.25 s, counted from 1
    };
    const Case cases[] = {
        {1.0f, Scheduler::kRepeatForever, 0.0f, {4, 8, 12}},
        {0.0f, 2, 0.0f, {1, 2, 3}},  // every frame, three calls in all
        {0.5f, 1, 1.0f, {4, 6}},     // after the delay, then once more
        {1.0f, 0, 0.5f, {2}},        // once, after the delay
    };
    for (const Case& c : cases) {
        RefPtr<Scheduler> scheduler(Scheduler::Create());
        std::vector<int> fired;
        int frame = 0;
        // The frame counter is captured by reference, so the callback records the frame that is
        // running when it fires.
        scheduler->Schedule([&](float) { fired.push_back(frame); }, &a_, c.interval, c.repeat,
                            c.delay, false, "k");
        for (frame = 1; frame <= 12; ++frame) {
            scheduler->Update(0.25f);
        }
        EXPECT_EQ(fired, c.firingFrames) << "interval " << c.interval << " repeat " << c.repeat;
        // A schedule that has used up its repeats removes itself, without an Unschedule call.
        if (c.repeat != Scheduler::kRepeatForever) {
            EXPECT_FALSE(scheduler->IsScheduled("k", &a_));
        }
    }
}

TEST_F(SchedulerTest, LongFrameFiresOnceAndCatchesUpOnTheNextFrames) {
    std::vector<float> calls;
    scheduler_->Schedule([&](float elapsed) { calls.push_back(elapsed); }, &a_, 1.0f, false, "k");
    scheduler_->Update(3.5f);
    EXPECT_EQ(calls, (std::vector<float>{3.5f}));
    scheduler_->Update(0.01f);
    scheduler_->Update(0.01f);
    scheduler_->Update(0.01f);  // 0.53 s left over: no call
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_FLOAT_EQ(calls[1], 0.01f);  // time since the previous call
}

// Both removed callbacks are still ahead in the running frame: b has a higher priority number than
// a, and c's timer comes after the updates. Neither may run even once.
TEST_F(SchedulerTest, UnschedulingInsideACallbackStopsLaterCallsAtOnce) {
    // a's update removes b's update and c's timer, which come later in the same frame.
    scheduler_->ScheduleUpdate(&a_, -1, false, [this](float) {
        log_.push_back("a");
        scheduler_->UnscheduleUpdate(&b_);
        scheduler_->Unschedule("t", &c_);
    });
    scheduler_->ScheduleUpdate(&b_, 0, false, Record("b"));
    scheduler_->Schedule(Record("c"), &c_, 0.0f, false, "t");
    scheduler_->Update(0.1f);
    scheduler_->Update(0.1f);
    EXPECT_EQ(log_, (std::vector<std::string>{"a", "a"}));
}

TEST_F(SchedulerTest, SelfRemovalAndSchedulingInsideCallbacks) {
    int calls = 0;
    // The callback's own state outlives its unscheduling until it returns.
    std::string captured = "still here";
    scheduler_->ScheduleUpdate(&a_, 0, false, [this, &calls, captured](float) {
        scheduler_->UnscheduleAllForTarget(&a_);
        ++calls;
        log_.push_back(captured);
        // Scheduled now, called from the next frame on.
        scheduler_->ScheduleUpdate(&b_, 0, false, Record("b"));
    });
    scheduler_->Update(0.1f);
    EXPECT_EQ(log_, (std::vector<std::string>{"still here"}));
    scheduler_->Update(0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(log_, (std::vector<std::string>{"still here", "b"}));
}

// A repeat of 0 means a single call, so each round ends the schedule while its callback adds a new
// one under the same key. Clearing away the finished schedule must not take the new one with it.
// The third round adds nothing, so the last frames stay silent.
TEST_F(SchedulerTest, LastRepeatMayRescheduleItsOwnKey) {
    int rounds = 0;
    std::function<void(float)> once = [&](float) {
        ++rounds;
        if (rounds < 3) {
            scheduler_->Schedule(once, &a_, 0.0f, 0, 0.0f, false, "k");
        }
    };
    scheduler_->Schedule(once, &a_, 0.0f, 0, 0.0f, false, "k");
    for (int i = 0; i < 5; ++i) {
        scheduler_->Update(0.1f);
    }
    EXPECT_EQ(rounds, 3);
    EXPECT_FALSE(scheduler_->IsScheduled("k", &a_));
}

}  // namespace

// What the frame loop may sleep for: nothing while a schedule runs every frame; the time to
// the nearest timer (its delay first); an update that tells its next moment is trusted;
// paused and removed schedules do not count.
TEST(SchedulerIdleTest, SecondsUntilDueFollowsTheNearestSchedule) {
    // No update runs after the second half-second step, so a's timer keeps 1.5 s left through the
    // rest of the test and is the answer again once the nearer schedules are gone or paused.
    const RefPtr<Scheduler> s{Scheduler::Create()};
    int a = 0, b = 0, c = 0;
    const auto none = [](float) {};
    EXPECT_EQ(s->SecondsUntilDue(), std::numeric_limits<double>::infinity());
    s->Schedule(none, &a, 2.0f, Scheduler::kRepeatForever, 0.5f, false, "t");
    EXPECT_DOUBLE_EQ(s->SecondsUntilDue(), 0.5);
    s->Update(0.5f);  // the delay ends: then every 2 s
    EXPECT_DOUBLE_EQ(s->SecondsUntilDue(), 2.0);
    s->Update(0.5f);
    EXPECT_DOUBLE_EQ(s->SecondsUntilDue(), 1.5);
    s->ScheduleUpdate(&b, 0, false, none);
    EXPECT_EQ(s->SecondsUntilDue(), 0.0);
    s->SetUpdateWake(&b, [] { return 0.25; });
    EXPECT_DOUBLE_EQ(s->SecondsUntilDue(), 0.25);
    // A wake time in the past counts as due now: the result is 0, not a negative wait.
    s->SetUpdateWake(&b, [] { return -1.0; });
    EXPECT_EQ(s->SecondsUntilDue(), 0.0);
    s->UnscheduleUpdate(&b);
    s->Schedule(none, &c, 0.0f, false, "every frame");
    EXPECT_EQ(s->SecondsUntilDue(), 0.0);
    s->PauseTarget(&c);
    EXPECT_DOUBLE_EQ(s->SecondsUntilDue(), 1.5);
    s->UnscheduleAllForTarget(&a);
    EXPECT_EQ(s->SecondsUntilDue(), std::numeric_limits<double>::infinity());
    // This test has no fixture, so it empties the pool itself.
    engine::AutoreleasePool::Instance().Clear();
}
