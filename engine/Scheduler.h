// The scheduler drives everything that must happen on frame time: per-frame updates and
// interval callbacks. The director owns one and calls Update once per frame, so nothing here
// runs while the frame loop is stopped.
//
// Targets are plain addresses (any object, reference counted or not); the scheduler never
// dereferences them and never keeps them alive. Whoever schedules for a target unschedules
// before the target dies (Node does so in Cleanup and its destructor).
//
// Order within a frame: per-frame updates by priority (lower values first, equal priorities
// in the order they were scheduled), then interval callbacks in the order they were scheduled.
//
// Re-entrancy: any call may be made from inside a callback. An unscheduled callback is never
// called again, not even later in the same frame; a callback scheduled during a frame gets
// its first call on the next frame. A callback object stays alive until its call returns,
// even when it unschedules itself.
#pragma once

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/Ref.h"

namespace engine {

class Scheduler : public Ref {
public:
    using Callback = std::function<void(float dt)>;
    // Seconds until a per-frame update next does anything visible (infinity: not until
    // something else happens).
    using WakeQuery = std::function<double()>;

    // Repeat count meaning "until unscheduled".
    static constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max();

    static Scheduler* Create();
    Scheduler() = default;

    // Advances every unpaused schedule by dt seconds.
    void Update(float dt);

    // Calls callback(dt) every frame. One per target: scheduling again replaces the target's
    // callback and priority. The paused flag applies to the target as a whole (see PauseTarget).
    void ScheduleUpdate(void* target, int priority, bool paused, Callback callback);
    void UnscheduleUpdate(void* target);
    bool IsUpdateScheduled(void* target) const;
    // Tells the frame loop when the target's per-frame update next matters, so that it may
    // wait instead of drawing identical frames. An update without one needs every frame.
    void SetUpdateWake(void* target, WakeQuery query);

    // Seconds until some unpaused schedule next needs a frame: 0 for one that runs every
    // frame (or was made this frame), infinity when there is none.
    double SecondsUntilDue() const;

    // Calls callback(elapsed) once delay has passed, then every interval seconds; elapsed is the
    // time since the previous call (or since scheduling). An interval of 0 means every frame.
    // It is called repeat + 1 times in all, or until unscheduled with kRepeatForever. A callback
    // fires at most once per frame: after a long frame the surplus is carried over, so it catches
    // up on the following frames. (target, key) names the callback; scheduling the same pair
    // again replaces it and starts its timing afresh.
    void Schedule(Callback callback, void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    // The common case: every interval seconds until unscheduled.
    void Schedule(Callback callback, void* target, float interval, bool paused,
                  const std::string& key);
    void Unschedule(const std::string& key, void* target);
    bool IsScheduled(const std::string& key, void* target) const;

    void UnscheduleAllForTarget(void* target);

    // A paused target's schedules keep their timing and get no calls until resumed. Pausing
    // is a state of the target's schedules: a target with none scheduled is not paused, and
    // its first schedule takes the paused flag it is given.
    void PauseTarget(void* target);
    void ResumeTarget(void* target);
    bool IsTargetPaused(void* target) const;

protected:
    ~Scheduler() override = default;

private:
    struct UpdateEntry {
        void* target;
        int priority;
        bool paused;
        bool removed;
        Callback callback;
        WakeQuery wake;
    };
    struct Timer {
        void* target;
        std::string key;
        float interval;
        float delay;
        unsigned remaining;  // calls left after the next one, or kRepeatForever
        float elapsed;       // time accumulated towards the next call
        float sinceLast;     // time since the previous call
        bool waitingForDelay;
        bool paused;
        bool removed;
        Callback callback;
    };

    void RunUpdates(float dt);
    void RunTimers(float dt);
    static void FireIfDue(Timer& timer, float dt);
    // Folds schedules made during the frame into the live lists and drops removed ones.
    void Flush();
    void FlushIfIdle();
    // The paused state a new schedule of target joins, or fallback when it has none.
    bool TargetPausedOr(void* target, bool fallback) const;
    void SetTargetPaused(void* target, bool paused);
    void MarkUpdateRemoved(void* target);
    void MarkTimerRemoved(void* target, const std::string* key);

    std::vector<UpdateEntry> updates_;
    std::vector<UpdateEntry> newUpdates_;
    std::vector<Timer> timers_;
    std::vector<Timer> newTimers_;
    bool updating_ = false;
    bool dirty_ = false;
};

}  // namespace engine
