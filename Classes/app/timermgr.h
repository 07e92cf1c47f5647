// CTimerMgr gives any TimeCallback repeating timers - an id of the owner's choosing and an
// interval in seconds - driven by the engine's per-frame update, so they count running
// frame time only and stand still while the frame loop is stopped (in the background).
// Callbacks are plain pointers; each owner calls delTimer(this) before it is destroyed.
#pragma once

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "engine/Ref.h"

class TimeCallback {
public:
    // Does not remove the object's timers: the owner does that itself.
    virtual ~TimeCallback() = default;
    virtual void onTime(int id) = 0;
};

class CTimerMgr : public engine::Ref {
public:
    // The scheduler priority of the manager's update.
    static constexpr int kPriority = 1;

    struct TimerParam {
        int id = 0;
        float interval = 0.0f;
        float elapsed = 0.0f;

        // Adds dt; once a whole interval has run, takes it off and fires. At most one firing
        // per call: a long frame's surplus carries over to the next ones.
        bool Trigger(float dt);
    };

    static CTimerMgr& Instance();

    // Appends a timer (elapsed 0); ids need not be unique. Always true.
    bool addTimer(TimeCallback* callback, int id, float interval);
    // Removes the callback's first timer with that id; nothing if there is none.
    void delTimer(TimeCallback* callback, int id);
    // Removes every timer of the callback.
    void delTimer(TimeCallback* callback);

    // Seconds until the first timer fires; infinity with none. The frame loop may sleep
    // that long when nothing else moves.
    double SecondsUntilNextTimer() const;

    virtual void update(float dt);
    // Advances every timer first, then calls onTime for each that fired, so callbacks may add
    // and remove timers freely. A timer removed by an earlier callback of the same tick does
    // not fire.
    virtual void tick(float dt);

    // The callback's timers in order, or null; for inspection.
    const std::vector<TimerParam>* GetTimers(const TimeCallback* callback) const;

private:
    CTimerMgr();
    ~CTimerMgr() override;

    bool HasTimer(TimeCallback* callback, int id) const;

    std::map<TimeCallback*, std::vector<TimerParam>, std::less<>> timers_;
    std::vector<std::pair<TimeCallback*, int>> fired_;
};
