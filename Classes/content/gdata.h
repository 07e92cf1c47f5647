// CGData: the process-wide blackboard for the few facts that unrelated parts of the game need
// at once (the chosen package and level, the first-play, background and GL-restore flags), and
// CGDataCallBack, the observer interface told about every change. The singleton owns nothing
// but its values; observers are plain pointers that each observer removes (Leave) before it
// is destroyed.
//
// It lives beside the package record it holds, not with the launch code below it: the
// application object reports the background switch through a hook the host wires to
// SetEnterBackGround, so nothing in the lower layers needs to see the package.
#pragma once

#include <cstdint>
#include <vector>

#include "content/packageinfo.h"

class CGDataCallBack {
public:
    virtual ~CGDataCallBack() = default;

    // The first five are never raised; they keep their slots for observers that override them.
    virtual void OnTBombTimeChanged(int) {}
    virtual void OnCheckCountChanged(int) {}
    virtual void OnScoreChanged(int) {}
    virtual void OnRankChanged(int) {}
    virtual void OnMoneyBagChanged(int) {}
    virtual void OnLevelChanged(int /*level*/) {}
    virtual void OnFirstPlayChanged(int /*firstPlay*/) {}
    virtual void OnEnterBackGroundChanged(bool /*background*/) {}
    virtual void OnGlRestoreChanged(bool /*restore*/) {}
    // Each observer receives its own copy of the new package.
    virtual void OnPackageChanged(PackageInfo /*package*/) {}
};

// Every setter stores its value, then notifies every observer, even when the value did not
// change. Nothing here can fail.
class CGData {
public:
    static CGData& Instance();

    // Appends the observer unless it is already joined.
    void Join(CGDataCallBack* observer);
    // Removes the observer if joined, keeping the others' order.
    void Leave(CGDataCallBack* observer);

    void SetLevel(int level);
    // Notifies exactly like SetLevel; the name is kept for the callers that use it.
    void SetLevelSilence(int level);
    int GetLevel() const { return level_; }

    // Stores a copy of the whole record.
    void SetPackage(const PackageInfo& package);
    // A copy: changing it leaves the stored package as it is.
    PackageInfo GetPackage() const { return package_; }

    void SetFirstPlay(bool firstPlay);
    void SetEnterBackGround(bool background);
    void SetGlRestore(bool restore);
    bool GetGlRestore() const { return restore_; }

private:
    CGData() = default;

    bool IsJoined(const CGDataCallBack* observer) const;
    // Walks the observers as they stood when the notification began; one that left during
    // the walk is skipped, so a notification never reaches an observer that has gone.
    template <typename Notify>
    void NotifyAll(Notify notify);

    int32_t level_ = 0;
    bool firstPlay_ = false;
    bool background_ = false;
    bool restore_ = false;
    PackageInfo package_;
    std::vector<CGDataCallBack*> observers_;
};
