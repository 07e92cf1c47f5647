// The timer manager's per-frame tick: the steady frame (almost no timer fires) must stay a
// plain walk over the timers, and a firing frame costs one call per fired timer.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/timermgr.h"

namespace {

class Counter : public TimeCallback {
public:
    ~Counter() override { CTimerMgr::Instance().delTimer(this); }
    void onTime(int /*id*/) override { ++fired; }
    long fired = 0;
};

std::vector<std::unique_ptr<Counter>> MakeTimers(int count, float interval) {
    std::vector<std::unique_ptr<Counter>> counters;
    for (int i = 0; i < count; ++i) {
        counters.push_back(std::make_unique<Counter>());
        CTimerMgr::Instance().addTimer(counters.back().get(), 1, interval);
    }
    return counters;
}

// A frame at 30 fps with timers of a 60 s period: each timer fires once in 1,800 frames (the
// benchmark runs far more), so nearly every tick only counts the timers down.
void BM_TickSteady(benchmark::State& state) {
    const auto counters = MakeTimers(static_cast<int>(state.range(0)), 60.0f);
    for (auto _ : state) {
        CTimerMgr::Instance().tick(1.0f / 30.0f);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TickSteady)->Arg(4)->Arg(64)->Arg(1024);

// Every timer fires on every frame.
void BM_TickFiring(benchmark::State& state) {
    const auto counters = MakeTimers(static_cast<int>(state.range(0)), 0.0f);
    for (auto _ : state) {
        CTimerMgr::Instance().tick(1.0f / 30.0f);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TickFiring)->Arg(4)->Arg(64)->Arg(1024);

}  // namespace

BENCHMARK_MAIN();
