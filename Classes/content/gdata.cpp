/*
 * Holds a few shared values in one process-wide object and tells the joined observers about each
 * set. The setters store the value before they notify, so an observer that reads it back through a
 * getter does not see the old one. Join() and Leave() may be called from inside a notification.
 */
#include "content/gdata.h"

#include <algorithm>

CGData& CGData::Instance() {
    static CGData instance;
    return instance;
}

bool CGData::IsJoined(const CGDataCallBack* observer) const {
    return std::find(observers_.begin(), observers_.end(), observer) != observers_.end();
}

void CGData::Join(CGDataCallBack* observer) {
    if (observer != nullptr && !IsJoined(observer)) {
        observers_.push_back(observer);
    }
}

void CGData::Leave(CGDataCallBack* observer) {
    const auto it = std::find(observers_.begin(), observers_.end(), observer);
    if (it != observers_.end()) {
        observers_.erase(it);
    }
}

// Walks a copy because a join or leave during a call would invalidate iterators into observers_.
// With A, B and C joined, if A's handler makes B leave, B is skipped and C is still called. An
// observer that joins meanwhile is first called by the next notification.
template <typename Notify>
void CGData::NotifyAll(Notify notify) {
    const std::vector<CGDataCallBack*> snapshot = observers_;
    for (CGDataCallBack* observer : snapshot) {
        if (IsJoined(observer)) {
            notify(*observer);
        }
    }
}

void CGData::SetLevel(int level) {
    level_ = level;
    NotifyAll([level](CGDataCallBack& o) { o.OnLevelChanged(level); });
}

void CGData::SetLevelSilence(int level) {
    SetLevel(level);
}

void CGData::SetPackage(const PackageInfo& package) {
    package_ = package;
    // Every observer hears the package of this call, even if one of them sets another.
    const PackageInfo stored = package_;
    NotifyAll([&stored](CGDataCallBack& o) { o.OnPackageChanged(stored); });
}

void CGData::SetFirstPlay(bool firstPlay) {
    firstPlay_ = firstPlay;
    NotifyAll([firstPlay](CGDataCallBack& o) { o.OnFirstPlayChanged(firstPlay ? 1 : 0); });
}

void CGData::SetEnterBackGround(bool background) {
    background_ = background;
    NotifyAll([background](CGDataCallBack& o) { o.OnEnterBackGroundChanged(background); });
}

void CGData::SetGlRestore(bool restore) {
    restore_ = restore;
    NotifyAll([restore](CGDataCallBack& o) { o.OnGlRestoreChanged(restore); });
}
