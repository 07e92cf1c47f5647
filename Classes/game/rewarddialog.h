// CRewardDialog: the free tool pack granted every two hours. Whenever the scene manager has
// shown a new scene it asks CreateInstance to offer the reward over it; when the reward is
// due the dialog grants a random tool pack at once, records the time and saves, then shows
// what was given with a countdown to the next reward. "OK" closes it; nobody is told.
//
// Owned by the scene it is shown over (it goes with that scene); it removes its timer when
// it is destroyed.
#pragma once

#include <cstdint>
#include <string>

#include "app/timermgr.h"
#include "engine/Label.h"
#include "engine/Math.h"
#include "ui/messagebox.h"

class CRewardDialog : public CDefMessageBox, public TimeCallback {
public:
    static constexpr int32_t kCountdownStart = 7200;

    // The dialog over parent when the reward is due (after granting it), else null and
    // nothing shown or changed.
    static CRewardDialog* CreateInstance(engine::Node* parent);

    explicit CRewardDialog(engine::Node* parent);

    // Once a second: the countdown goes down by one, never below zero.
    void onTime(int id) override;

    // A black label of centred text in "font.ttf" at size * 1.5 (truncated), at point from
    // the background's bottom-left corner; null when the font is missing.
    engine::Label* AddLabel(const std::string& text, engine::Vec2 point, int size);

    // The tool drawn (an index of kTools) and what the dialog shows.
    int GetTool() const { return tool_; }
    int32_t GetSecondsToNext() const { return secondsToNext_; }
    engine::Label* GetRewardLabel() const { return rewardLabel_; }
    engine::Label* GetCountdownLabel() const { return countdownLabel_; }

    // "Get next reward after " and the seconds as hours:minutes:seconds.
    static std::string CountdownText(int32_t seconds);
    // Where the tool's picture is centred on the reward line, from the background's left.
    static float ToolX();

protected:
    ~CRewardDialog() override;

private:
    int tool_ = 0;
    int32_t secondsToNext_ = kCountdownStart;
    engine::Label* rewardLabel_ = nullptr;  // children of the box
    engine::Label* countdownLabel_ = nullptr;
};
