/*
 * Runs repeating timers, grouped by owner, from the engine's frame update. Each tick works in two
 * passes: it first advances all timers and records those that fired, then calls onTime for the
 * recorded ones that still exist. That split keeps callbacks from changing the map while it is
 * being iterated.
 */
#include "app/timermgr.h"

#include <algorithm>
#include <limits>

#include "engine/Director.h"
#include "engine/Scheduler.h"

bool CTimerMgr::TimerParam::Trigger(float dt) {
    elapsed += dt;
    if (elapsed >= interval) {
        // The surplus is kept, so the average rate holds: with interval 1, elapsed 0.9 and dt 0.2
        // give 1.1, a firing and 0.1 left over.
        elapsed -= interval;
        return true;
    }
    return false;
}

CTimerMgr& CTimerMgr::Instance() {
    static CTimerMgr instance;
    return instance;
}

CTimerMgr::CTimerMgr() {
    engine::Director::Instance().GetScheduler().ScheduleUpdate(this, kPriority, false,
                                                               [this](float dt) { update(dt); });
    engine::Director::Instance().GetScheduler().SetUpdateWake(
        this, [this] { return SecondsUntilNextTimer(); });
}

CTimerMgr::~CTimerMgr() {
    engine::Director::Instance().GetScheduler().UnscheduleUpdate(this);
}

bool CTimerMgr::addTimer(TimeCallback* callback, int id, float interval) {
    timers_[callback].push_back({id, interval, 0.0f});
    // Room for every timer to fire in one tick, so that a tick itself never allocates.
    size_t count = 0;
    for (const auto& entry : timers_) {
        count += entry.second.size();
    }
    fired_.reserve(count);
    return true;
}

void CTimerMgr::delTimer(TimeCallback* callback, int id) {
    const auto it = timers_.find(callback);
    if (it == timers_.end()) {
        return;
    }
    std::vector<TimerParam>& list = it->second;
    const auto timer =
        std::find_if(list.begin(), list.end(), [id](const TimerParam& t) { return t.id == id; });
    if (timer != list.end()) {
        list.erase(timer);
    }
    // An owner without timers keeps no entry, so GetTimers gives null for it.
    if (list.empty()) {
        timers_.erase(it);
    }
}

void CTimerMgr::delTimer(TimeCallback* callback) {
    timers_.erase(callback);
}

double CTimerMgr::SecondsUntilNextTimer() const {
    double next = std::numeric_limits<double>::infinity();
    for (const auto& entry : timers_) {
        for (const TimerParam& timer : entry.second) {
            // Goes to zero or below while a long frame's surplus is pending: interval 1 with
            // elapsed 1.5 gives -0.5.
            next = std::min(next, static_cast<double>(timer.interval - timer.elapsed));
        }
    }
    return next;
}

void CTimerMgr::update(float dt) {
    tick(dt);
}

bool CTimerMgr::HasTimer(TimeCallback* callback, int id) const {
    const auto it = timers_.find(callback);
    return it != timers_.end() && std::any_of(it->second.begin(), it->second.end(),
                                              [id](const TimerParam& t) { return t.id == id; });
}

void CTimerMgr::tick(float dt) {
    fired_.clear();
    for (auto& [callback, list] : timers_) {
        for (TimerParam& timer : list) {
            if (timer.Trigger(dt)) {
                fired_.emplace_back(callback, timer.id);
            }
        }
    }
    // By index: a callback may add timers, but the fired list itself only changes here.
    for (size_t i = 0; i < fired_.size(); ++i) {
        // Copied, not referenced: addTimer inside onTime may reserve more room and move the
        // elements of fired_.
        const auto [callback, id] = fired_[i];
        // Looks the pointer up without following it, so an owner that removed its timers and was
        // destroyed in an earlier callback is not touched.
        if (HasTimer(callback, id)) {
            callback->onTime(id);
        }
    }
}

const std::vector<CTimerMgr::TimerParam>* CTimerMgr::GetTimers(const TimeCallback* callback) const {
    const auto it = timers_.find(callback);
    return it == timers_.end() ? nullptr : &it->second;
}
