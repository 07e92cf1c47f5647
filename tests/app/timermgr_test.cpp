/*
 * Tests the timer manager with a callback object that records the ids fired, moving time by hand
 * with tick or, in the fixture test, through the frame loop. The manager is one shared instance,
 * so timers left over from one test would disturb the next: each Ticker deletes its own when
 * destroyed, and the last test counts on starting with none. The hand-fed steps, such as 0.25 and
 * 0.5, are exact in float, so elapsed times can be compared for equality.
 */
#include "app/timermgr.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "support/engine_fixture.h"

namespace {

class Ticker : public TimeCallback {
public:
    // Without this the manager would go on calling a destroyed object.
    ~Ticker() override { CTimerMgr::Instance().delTimer(this); }
    void onTime(int id) override {
        fired.push_back(id);
        if (onFire) {
            onFire(id);
        }
    }
    // Needs a ticker that still has a timer: GetTimers gives null once the last one is deleted.
    float Elapsed(size_t i = 0) const {
        return (*CTimerMgr::Instance().GetTimers(this))[i].elapsed;
    }

    std::vector<int> fired;
    std::function<void(int)> onFire;
};

// Each tick's count of firings.
std::vector<size_t> TickAndCount(Ticker& ticker, const std::vector<float>& steps) {
    std::vector<size_t> counts;
    for (float dt : steps) {
        const size_t before = ticker.fired.size();
        CTimerMgr::Instance().tick(dt);
        counts.push_back(ticker.fired.size() - before);
    }
    return counts;
}

TEST(CTimerMgrTest, FiresOnTheTickThatCompletesTheInterval) {
    Ticker ticker;
    CTimerMgr::Instance().addTimer(&ticker, 1, 1.0f);
    EXPECT_EQ(TickAndCount(ticker, {0.25f, 0.25f, 0.25f, 0.25f}),
              (std::vector<size_t>{0, 0, 0, 1}));
    EXPECT_EQ(ticker.Elapsed(), 0.0f);
    EXPECT_EQ(ticker.fired, (std::vector<int>{1}));
}

TEST(CTimerMgrTest, ALongFrameCarriesItsSurplusOverOneFiringPerTick) {
    Ticker ticker;
    CTimerMgr::Instance().addTimer(&ticker, 1, 1.0f);
    // 3.5 s fires once and leaves 2.5. The zero-length ticks then fire at 2.5 and at 1.5, the
    // third finds only 0.5, and two quarter steps complete the next second.
    EXPECT_EQ(TickAndCount(ticker, {3.5f}), (std::vector<size_t>{1}));
    EXPECT_EQ(ticker.Elapsed(), 2.5f);
    EXPECT_EQ(TickAndCount(ticker, {0.0f, 0.0f, 0.0f, 0.25f, 0.25f}),
              (std::vector<size_t>{1, 1, 0, 0, 1}));
    EXPECT_EQ(ticker.Elapsed(), 0.0f);
}

TEST(CTimerMgrTest, DuplicateIdsBothFireAndDeletingOneRemovesTheFirst) {
    Ticker ticker;
    CTimerMgr& mgr = CTimerMgr::Instance();
    mgr.addTimer(&ticker, 7, 1.0f);
    mgr.addTimer(&ticker, 7, 2.0f);
    mgr.addTimer(&ticker, 3, 1.0f);
    mgr.tick(2.0f);
    EXPECT_EQ(ticker.fired, (std::vector<int>{7, 7, 3}));

    // Of the two timers with id 7 the one added first, with the 1 s interval, goes, which moves
    // the 2 s one to index 0.
    mgr.delTimer(&ticker, 7);
    ASSERT_EQ(mgr.GetTimers(&ticker)->size(), 2u);
    EXPECT_EQ((*mgr.GetTimers(&ticker))[0].interval, 2.0f);
    EXPECT_EQ((*mgr.GetTimers(&ticker))[1].id, 3);
    mgr.delTimer(&ticker, 99);  // no such timer
    mgr.delTimer(&ticker, 7);
    mgr.delTimer(&ticker, 3);
    EXPECT_EQ(mgr.GetTimers(&ticker), nullptr);
}

TEST(CTimerMgrTest, ACallbackMayRemoveItselfOrOthersWhileFiring) {
    CTimerMgr& mgr = CTimerMgr::Instance();
    Ticker quitter;
    // Both timers are due in the same tick. The first callback deletes them, so the second must
    // not run, nor anything on the next tick.
    quitter.onFire = [&](int) { mgr.delTimer(&quitter); };
    mgr.addTimer(&quitter, 1, 1.0f);
    mgr.addTimer(&quitter, 1, 1.0f);
    mgr.tick(1.0f);
    mgr.tick(1.0f);
    EXPECT_EQ(quitter.fired, (std::vector<int>{1}));

    // Two objects firing in one tick: whichever the manager calls first destroys the other.
    auto a = std::make_unique<Ticker>();
    auto b = std::make_unique<Ticker>();
    a->onFire = [&](int) { b.reset(); };
    b->onFire = [&](int) { a.reset(); };
    mgr.addTimer(a.get(), 1, 1.0f);
    mgr.addTimer(b.get(), 1, 1.0f);
    mgr.tick(1.0f);
    // The order between objects is left open; the two checks together say that exactly one
    // survived, so the destroyed one was not called.
    EXPECT_TRUE(a == nullptr || b == nullptr);
    EXPECT_FALSE(a == nullptr && b == nullptr);

    // Timers added from inside a callback start counting from zero.
    Ticker adder;
    adder.onFire = [&](int id) {
        if (id == 1) {
            mgr.addTimer(&adder, 2, 0.5f);
        }
    };
    mgr.addTimer(&adder, 1, 1.0f);
    // Had the new 0.5 s timer been credited with this 1 s tick, id 2 would already have fired
    // here.
    mgr.tick(1.0f);
    EXPECT_EQ(adder.fired, (std::vector<int>{1}));
    mgr.tick(0.5f);
    EXPECT_EQ(adder.fired, (std::vector<int>{1, 2}));
}

class TimerFrameTest : public engine_test::EngineFixture {};

TEST_F(TimerFrameTest, TimersRunOnTheFrameLoopAndStandStillWhileItIsStopped) {
    Ticker ticker;
    CTimerMgr::Instance().addTimer(&ticker, 1, 1.0f);
    RunScene();
    StepSeconds(1.0f);
    EXPECT_EQ(ticker.fired.size(), 1u);

    engine::Director::Instance().StopAnimation();
    Step(90);
    EXPECT_EQ(ticker.fired.size(), 1u);
    // Read after the stopped steps and compared again after the restart, so that starting the loop
    // may not add the pause to the timer.
    const float elapsed = ticker.Elapsed();
    engine::Director::Instance().StartAnimation();
    EXPECT_EQ(ticker.Elapsed(), elapsed);
    StepSeconds(1.0f);
    EXPECT_EQ(ticker.fired.size(), 2u);
}

}  // namespace

TEST(CTimerMgrTest, TellsWhenItsFirstTimerFires) {
    EXPECT_EQ(CTimerMgr::Instance().SecondsUntilNextTimer(),
              std::numeric_limits<double>::infinity());
    Ticker slow, fast;
    CTimerMgr::Instance().addTimer(&slow, 1, 5.0f);
    CTimerMgr::Instance().tick(1.0f);
    EXPECT_DOUBLE_EQ(CTimerMgr::Instance().SecondsUntilNextTimer(), 4.0);
    CTimerMgr::Instance().addTimer(&fast, 2, 0.5f);
    EXPECT_DOUBLE_EQ(CTimerMgr::Instance().SecondsUntilNextTimer(), 0.5);
    CTimerMgr::Instance().delTimer(&fast);
    // The slow timer has 1 s behind it, so 4 s more completes its 5 s, and a full interval lies
    // ahead again.
    CTimerMgr::Instance().tick(4.0f);
    EXPECT_EQ(slow.fired, (std::vector<int>{1}));
    EXPECT_DOUBLE_EQ(CTimerMgr::Instance().SecondsUntilNextTimer(), 5.0);
}
