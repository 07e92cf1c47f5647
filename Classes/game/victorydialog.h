// CVictoryDialog: the box shown over the play scene when a level is won. It shows "CLEAR",
// the time taken and the experience points earned, and does all the bookkeeping of the win
// while it is built, before the player presses "OK": the XP go to the player's total, the
// total to leaderboard 1, the win to analytics, the save to disk, and the time to the
// package's progress record, where a beaten best time also puts the "newrecord" stamp on
// the box. "OK" (or the back key) closes it and calls the owner back with code 1; "Next"
// (code 2), when the owner offers it, beside it.
//
// A win in relaxed play (no countdown) earns its points and opens the next level like any
// win, but is no race: it records no best time and sends no score to the leaderboard.
//
// FUNC is the owner's callback type, as for CMessageBox. Owned by the scene it is shown over.
#pragma once

#include <string>
#include <utility>

#include "app/laidmgr.h"
#include "engine/ActionInterval.h"
#include "engine/Label.h"
#include "game/dialoglabel.h"
#include "ui/messagebox.h"

// What a win is worth and what it changed: computed and recorded once per won game.
struct VictoryRecord {
    int xp = 0;              // this win's experience points
    int total = 0;           // the player's total after it
    bool newRecord = false;  // the level's best time was beaten
};

// 100 + max(0, 120 - t) for a win after t seconds.
int VictoryXp(int elapsed);
// "%02d:%02d" of the minutes and seconds; the minutes are not capped (6000 s is "100:00").
std::string VictoryTimeText(int elapsed);
// The analytics label of a win: time, XP, total, package name and current level.
std::string VictoryEventText(int elapsed, int xp, int total);
// How a win was played and what the box offers after it.
struct VictoryOptions {
    bool relaxed = false;    // won in relaxed play
    bool offerNext = false;  // a "Next" button for the next level
};

// The bookkeeping of a win of level after elapsed seconds, in order: XP added, total sent to
// leaderboard 1 (not when it has no identifier), the analytics event, the player save written,
// then the best time set and the current package's progress saved. A level without a
// progress entry (outside 1..128) gets no best time; the rest still happens. boards holds
// the leaderboard identifiers. A relaxed win sends no score and sets no best time; the level
// is recorded as cleared in relaxed play instead.
VictoryRecord RecordVictory(int level, int elapsed, const CLAIdMgr& boards = CLAIdMgr::Instance(),
                            bool relaxed = false);

template <typename FUNC>
class CVictoryDialog : public CMessageBox<FUNC> {
public:
    // Shows the box over parent (which keeps it) and records the win.
    static CVictoryDialog* CreateInstance(engine::Node* parent, FUNC callback, int level,
                                          int elapsed, VictoryOptions options = {}) {
        return engine::CreateAutoreleased<CVictoryDialog>(parent, std::move(callback), level,
                                                          elapsed, options);
    }

    static constexpr int kNext = 2;

    CVictoryDialog(engine::Node* parent, FUNC callback, int level, int elapsed,
                   VictoryOptions options = {});

    // A centred label in "font.ttf" at size * 1.5 (truncated) in the dialogs' orange, at
    // point from the background's bottom-left corner; null when the font is missing.
    engine::Label* AddLabel(const std::string& text, engine::Vec2 point, int size) {
        engine::Label* label = MakeDialogLabel(text, size);
        this->AddChild(label, dialog_layout::At(this->GetRect(), point), 0);
        return label;
    }

    const VictoryRecord& GetRecord() const { return record_; }
    engine::Label* GetClearLabel() const { return clear_; }
    engine::Label* GetTimeLabel() const { return time_; }
    engine::Label* GetXpLabel() const { return xp_; }
    // Null unless a best time was beaten (or when the frame is missing).
    engine::Sprite* GetStamp() const { return stamp_; }

protected:
    ~CVictoryDialog() override = default;

private:
    static constexpr float kStampSeconds = 0.5f;
    static constexpr float kStampScale = 0.5f;

    VictoryRecord record_;
    engine::Label* clear_ = nullptr;  // children of the box
    engine::Label* time_ = nullptr;
    engine::Label* xp_ = nullptr;
    engine::Sprite* stamp_ = nullptr;
};

template <typename FUNC>
CVictoryDialog<FUNC>::CVictoryDialog(engine::Node* parent, FUNC callback, int level, int elapsed,
                                     VictoryOptions options)
    : CMessageBox<FUNC>(kMessageBoxArt, parent, std::move(callback), "btn3",
                        options.offerNext ? "btn4" : nullptr, nullptr, true) {
    this->SetMenuItemText(0, "OK");
    this->SetMenuItemText(kNext - 1, "Next");
    this->SetBackButton(1);
    clear_ = AddLabel("CLEAR", {300, 295}, 48);
    time_ = AddLabel("TIME:   " + VictoryTimeText(elapsed), {110, 214}, 28);
    LeftAlign(time_);
    xp_ = AddLabel("XP:        " + std::to_string(VictoryXp(elapsed)), {110, 154}, 28);
    LeftAlign(xp_);
    record_ = RecordVictory(level, elapsed, CLAIdMgr::Instance(), options.relaxed);
    if (record_.newRecord) {
        stamp_ = this->AddSprite("newrecord", dialog_layout::At(this->GetRect(), {470, 174}));
        if (stamp_ != nullptr) {
            stamp_->RunAction(engine::ScaleTo::Create(kStampSeconds, kStampScale));
        }
    }
}
