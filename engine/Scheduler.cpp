/*
 * Runs per-frame updates and timed callbacks for targets known only by address. Update walks the
 * live lists, updates before timers, while a removal in that time only marks its entry and an
 * addition waits in a second list. Flush then merges the waiting entries and drops the marked
 * ones; outside Update the scheduling and unscheduling calls flush straight away. Both kinds of
 * schedule share one paused state per target, which a new entry copies from the target's live
 * ones.
 */
#include "engine/Scheduler.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "engine/Assert.h"

namespace engine {

Scheduler* Scheduler::Create() {
    return CreateAutoreleased<Scheduler>();
}

void Scheduler::Update(float dt) {
    DUO_ASSERT(!updating_, "Scheduler: Update called from inside a callback");
    updating_ = true;
    RunUpdates(dt);
    RunTimers(dt);
    // Cleared before Flush, because callbacks destroyed there may call back into the scheduler,
    // and those calls must see it as idle to flush their own changes.
    updating_ = false;
    Flush();
}

void Scheduler::RunUpdates(float dt) {
    // The list does not change size while updating_ is set: additions wait in newUpdates_,
    // removals only mark, so indices and the callbacks they hold stay valid.
    for (size_t i = 0; i < updates_.size(); ++i) {
        UpdateEntry& entry = updates_[i];
        // Tested when the entry is reached, so an earlier callback in the same frame can still
        // remove or pause a later one.
        if (!entry.removed && !entry.paused) {
            entry.callback(dt);
        }
    }
}

void Scheduler::RunTimers(float dt) {
    for (size_t i = 0; i < timers_.size(); ++i) {
        Timer& timer = timers_[i];
        if (!timer.removed && !timer.paused) {
            FireIfDue(timer, dt);
        }
    }
}

void Scheduler::FireIfDue(Timer& timer, float dt) {
    timer.elapsed += dt;
    timer.sinceLast += dt;
    const float due = timer.waitingForDelay ? timer.delay : timer.interval;
    if (timer.elapsed < due) {
        return;
    }
    // Every-frame callbacks have nothing to catch up; the others carry their surplus.
    timer.elapsed = due > 0.0f ? timer.elapsed - due : 0.0f;
    // From here the interval is the threshold; surplus from the delay already counts towards it. A
    // delay of 1.0 passed at 1.2 leaves about 0.2 of the first interval done.
    timer.waitingForDelay = false;
    const float sinceLast = std::exchange(timer.sinceLast, 0.0f);
    // The last call is marked before it runs, so the callback sees itself unscheduled and may
    // schedule its successor under the same key.
    if (timer.remaining == 0) {
        timer.removed = true;
    } else if (timer.remaining != kRepeatForever) {
        --timer.remaining;
    }
    timer.callback(sinceLast);
}

void Scheduler::ScheduleUpdate(void* target, int priority, bool paused, Callback callback) {
    DUO_ASSERT(target != nullptr, "Scheduler: null target");
    DUO_ASSERT(callback != nullptr, "Scheduler: empty update callback");
    // Read before the old entry is marked, since marked entries are skipped: in the other order,
    // replacing a paused target's only schedule would lose its paused state.
    const bool targetPaused = TargetPausedOr(target, paused);
    MarkUpdateRemoved(target);
    newUpdates_.push_back({target, priority, targetPaused, false, std::move(callback), {}});
    dirty_ = true;
    FlushIfIdle();
}

void Scheduler::UnscheduleUpdate(void* target) {
    MarkUpdateRemoved(target);
    FlushIfIdle();
}

bool Scheduler::IsUpdateScheduled(void* target) const {
    auto live = [target](const UpdateEntry& e) { return e.target == target && !e.removed; };
    return std::any_of(updates_.begin(), updates_.end(), live) ||
           std::any_of(newUpdates_.begin(), newUpdates_.end(), live);
}

// Needs a live update to attach to; without one the query is dropped. Scheduling the update again
// starts with no query, so it has to be set anew.
void Scheduler::SetUpdateWake(void* target, WakeQuery query) {
    for (std::vector<UpdateEntry>* list : {&updates_, &newUpdates_}) {
        for (UpdateEntry& entry : *list) {
            if (entry.target == target && !entry.removed) {
                entry.wake = query;
            }
        }
    }
}

double Scheduler::SecondsUntilDue() const {
    if (!newUpdates_.empty() || !newTimers_.empty()) {
        return 0.0;
    }
    double due = std::numeric_limits<double>::infinity();
    for (const UpdateEntry& entry : updates_) {
        if (!entry.removed && !entry.paused) {
            // An overdue query counts as now, and an infinite one leaves the minimum as it was.
            due = std::min(due, entry.wake ? std::max(entry.wake(), 0.0) : 0.0);
        }
    }
    for (const Timer& timer : timers_) {
        if (!timer.removed && !timer.paused) {
            const float wait = timer.waitingForDelay ? timer.delay : timer.interval;
            // Carried surplus can exceed the wait: an interval of 0.1 after a single dt of 0.35
            // keeps about 0.25, and the negative difference becomes 0.
            due = std::min(due, std::max(static_cast<double>(wait - timer.elapsed), 0.0));
        }
    }
    return due;
}

void Scheduler::Schedule(Callback callback, void* target, float interval, unsigned repeat,
                         float delay, bool paused, const std::string& key) {
    DUO_ASSERT(target != nullptr, "Scheduler: null target");
    DUO_ASSERT(callback != nullptr, "Scheduler: empty callback");
    const bool targetPaused = TargetPausedOr(target, paused);
    MarkTimerRemoved(target, &key);
    // Negative intervals and delays are treated as 0. Without a delay the first call comes after
    // one interval, not at once.
    Timer timer{target,
                key,
                std::max(interval, 0.0f),
                std::max(delay, 0.0f),
                repeat,
                0.0f,
                0.0f,
                delay > 0.0f,
                targetPaused,
                false,
                std::move(callback)};
    newTimers_.push_back(std::move(timer));
    dirty_ = true;
    FlushIfIdle();
}

void Scheduler::Schedule(Callback callback, void* target, float interval, bool paused,
                         const std::string& key) {
    Schedule(std::move(callback), target, interval, kRepeatForever, 0.0f, paused, key);
}

void Scheduler::Unschedule(const std::string& key, void* target) {
    MarkTimerRemoved(target, &key);
    FlushIfIdle();
}

bool Scheduler::IsScheduled(const std::string& key, void* target) const {
    auto live = [&](const Timer& t) { return t.target == target && !t.removed && t.key == key; };
    return std::any_of(timers_.begin(), timers_.end(), live) ||
           std::any_of(newTimers_.begin(), newTimers_.end(), live);
}

void Scheduler::UnscheduleAllForTarget(void* target) {
    MarkUpdateRemoved(target);
    MarkTimerRemoved(target, nullptr);
    FlushIfIdle();
}

void Scheduler::PauseTarget(void* target) {
    SetTargetPaused(target, true);
}

void Scheduler::ResumeTarget(void* target) {
    SetTargetPaused(target, false);
}

bool Scheduler::IsTargetPaused(void* target) const {
    return TargetPausedOr(target, false);
}

// The first live entry can answer for the whole target because all its live entries carry the same
// flag: new ones copy it and SetTargetPaused writes it to all four lists.
bool Scheduler::TargetPausedOr(void* target, bool fallback) const {
    for (const auto* list : {&updates_, &newUpdates_}) {
        for (const UpdateEntry& entry : *list) {
            if (entry.target == target && !entry.removed) {
                return entry.paused;
            }
        }
    }
    for (const auto* list : {&timers_, &newTimers_}) {
        for (const Timer& timer : *list) {
            if (timer.target == target && !timer.removed) {
                return timer.paused;
            }
        }
    }
    return fallback;
}

void Scheduler::SetTargetPaused(void* target, bool paused) {
    for (auto* list : {&updates_, &newUpdates_}) {
        for (UpdateEntry& entry : *list) {
            if (entry.target == target) {
                entry.paused = paused;
            }
        }
    }
    for (auto* list : {&timers_, &newTimers_}) {
        for (Timer& timer : *list) {
            if (timer.target == target) {
                timer.paused = paused;
            }
        }
    }
}

void Scheduler::MarkUpdateRemoved(void* target) {
    for (auto* list : {&updates_, &newUpdates_}) {
        for (UpdateEntry& entry : *list) {
            if (entry.target == target && !entry.removed) {
                entry.removed = true;
                dirty_ = true;
            }
        }
    }
}

// A null key matches every timer of the target.
void Scheduler::MarkTimerRemoved(void* target, const std::string* key) {
    for (auto* list : {&timers_, &newTimers_}) {
        for (Timer& timer : *list) {
            if (timer.target == target && !timer.removed && (key == nullptr || timer.key == *key)) {
                timer.removed = true;
                dirty_ = true;
            }
        }
    }
}

// Flushing during Update would move or destroy the callback being run and invalidate the reference
// its loop holds.
void Scheduler::FlushIfIdle() {
    if (!updating_) {
        Flush();
    }
}

void Scheduler::Flush() {
    if (!dirty_) {
        return;
    }
    // Cleared first, so that a removal made by a destructor at the end of this function sets it
    // again and gets its own flush.
    dirty_ = false;
    // Removed callbacks are destroyed only after both lists are consistent again: a callback's
    // captures may own the last reference to a node whose destructor unschedules.
    std::vector<UpdateEntry> deadUpdates;
    std::vector<Timer> deadTimers;
    auto takeRemoved = [](auto& list, auto& dead) {
        // The stable partition keeps the survivors in order, on which the calling order within a
        // frame depends.
        auto split = std::stable_partition(list.begin(), list.end(),
                                           [](const auto& e) { return !e.removed; });
        std::move(split, list.end(), std::back_inserter(dead));
        list.erase(split, list.end());
    };
    takeRemoved(updates_, deadUpdates);
    // An entry both made and removed during one frame is dropped here without ever becoming live.
    takeRemoved(newUpdates_, deadUpdates);
    takeRemoved(timers_, deadTimers);
    takeRemoved(newTimers_, deadTimers);

    for (UpdateEntry& entry : newUpdates_) {
        // Inserts after entries of equal priority: with priorities 0, 0, 5 in the list, a new 0
        // goes to index 2, behind the older zeros.
        auto at = std::upper_bound(
            updates_.begin(), updates_.end(), entry.priority,
            [](int priority, const UpdateEntry& e) { return priority < e.priority; });
        updates_.insert(at, std::move(entry));
    }
    newUpdates_.clear();
    std::move(newTimers_.begin(), newTimers_.end(), std::back_inserter(timers_));
    newTimers_.clear();
}

}  // namespace engine
