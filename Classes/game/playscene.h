// CPlayScene: the game itself. The current level of the current package (from CGData) shown
// as two pictures side by side: the base picture on the left and, on the right, the same
// picture with 5 of the level's 15 differences, drawn at random, pasted in from the altered
// picture. The player taps them on either picture within a 120-second countdown; a miss
// costs 5 seconds. Four tools spend the stock of the player save: the magnifier reveals one
// difference, extra time adds 30 seconds, freeze time stops the countdown, pass level wins
// at once. Five found (or pass level) opens the victory dialog, 0 seconds the time-up
// dialog; both lead back to the level selection (the catalogue after the last level of a
// package). The close button and the back key leave without recording anything.
//
// A level that cannot be set up leaves the scene with its background and close button (and
// the left picture, when only the altered picture is missing): no countdown, no taps.
//
// Owned by the engine once it runs; the callback (the scene manager) is not owned. The
// scene removes its timer when it is destroyed.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "app/timermgr.h"
#include "content/difpos.h"
#include "content/image.h"
#include "content/packageinfo.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "game/touchrecord.h"
#include "ui/basescene.h"
#include "ui/toolitem.h"

class CPlayScene : public CBaseScene, public TimeCallback {
public:
    // The level selection's background: every game ends there.
    std::vector<std::string> GetPicturesToKeep() const override;
    static constexpr const char* kBackground = "bg4.jpg";
    static constexpr int kStartSeconds = 120;
    static constexpr int kMissPenalty = 5;
    static constexpr int kWarningSeconds = 5;
    static constexpr int kExtraSeconds = 30;
    static constexpr int kDrawn = DifPoses::kDrawn;
    static constexpr int kToolCount = 4;
    // The screen areas of the two pictures, edges included.
    static constexpr engine::Rect kLeftRect{100, 154, 500, 500};
    static constexpr engine::Rect kRightRect{687, 154, 500, 500};

    explicit CPlayScene(CSceneCallBack* callback);

    // Back to the level selection; nothing is recorded.
    void OnClose() override;
    // A tap is where the finger went down; it counts when the finger lifts.
    bool OnTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void OnTouchEnded(engine::Touch* touch, engine::Event* event) override;
    // The one-second countdown tick (the id is not consulted).
    void onTime(int id) override;

    // The tools' buttons; each clicks, then uses one of its stock and saves. An empty tool
    // (freeze time: below one) is not used and shows the empty cue instead.
    virtual void OnMagnifier(engine::Ref* sender);
    virtual void OnExtraTime(engine::Ref* sender);
    virtual void OnFreezeTime(engine::Ref* sender);
    virtual void OnPassLevel(engine::Ref* sender);

    // The low-time pulse of the clock, started once.
    void Warning();
    // Seconds more on the countdown, with a single pulse of the clock.
    void AddTime(int seconds);
    // End the game: the victory dialog (which records the win) or the time-up dialog.
    void Win();
    void Defeat();
    // The found mark on both pictures at c (picture-local), and the miss mark at a screen
    // point; missing frames leave the mark out.
    void ShowRight(engine::Vec2 c);
    void ShowWrong(engine::Vec2 p);
    // Called by the dialogs when they close.
    void OnWinDialogEnd(void* box, int code);
    void OnDefeatDialogEnd(void* box, int code);

    // What a test or the player can see of the game.
    bool IsSetUp() const { return setUp_; }
    bool IsRunning() const { return running_; }
    bool IsFrozen() const { return frozen_; }
    bool IsWarningShown() const { return warningShown_; }
    int GetLevel() const { return level_; }
    int GetTimeLeft() const { return timeLeft_; }
    int GetElapsed() const { return elapsed_; }
    int GetFoundCount() const { return foundCount_; }
    bool IsFound(int i) const { return found_[static_cast<size_t>(i)]; }
    const DifPos& GetDifference(int i) const { return differences_[i]; }
    // The pictures, the clock, the time and the tools are null when missing or not set up.
    engine::Sprite* GetLeftPicture() const { return leftPicture_; }
    engine::Sprite* GetRightPicture() const { return rightPicture_; }
    engine::Sprite* GetStar(int k) const { return stars_[static_cast<size_t>(k)]; }
    engine::Sprite* GetClock() const { return clock_; }
    engine::Label* GetTimeLabel() const { return timeLabel_; }
    CToolItem* GetTool(int k) const { return tools_[static_cast<size_t>(k)]; }
    // The patches pasted on the right picture, in draw order (null where skipped).
    engine::Sprite* GetPatch(int i) const { return patches_[static_cast<size_t>(i)]; }

protected:
    ~CPlayScene() override;

private:
    // Each step returns false when the game cannot go on being set up.
    bool HasLevel() const;
    bool LoadAltered();
    void AddRightPicture();
    void PasteDifferences();
    void AddHud();
    void AddTools();

    // A hit on differences[i] (also the magnifier's reveal).
    void MarkFound(int i);
    void Miss(engine::Vec2 p);
    // The first difference in draw order not found yet, or -1.
    int FirstHidden() const;
    // The difference the picture-local point hits, skipping those found, or -1.
    int HitAt(engine::Vec2 local) const;
    void ShowTimeLeft();
    // The tool's button shows a new count, or the empty cue; nothing without a button.
    void ShowCount(int tool, int count);
    void ShowEmpty(int tool);
    void PulseClockOnce();
    // Stops every action of the clock (its ticking too) and puts it back to its size.
    void StopClock();
    // Ends the scene (once) for the scene that comes next.
    void Leave(SceneCode code);

    int level_ = 0;
    PackageInfo package_;
    std::unique_ptr<CImage> altered_;  // keeps the patches' texture refilled after a restore

    // Nodes of the scene's tree; the tree keeps them alive.
    std::array<engine::Sprite*, kDrawn> stars_{};
    engine::Sprite* leftPicture_ = nullptr;
    engine::Sprite* rightPicture_ = nullptr;
    std::array<engine::Sprite*, kDrawn> patches_{};
    engine::Label* timeLabel_ = nullptr;
    engine::Sprite* clock_ = nullptr;
    std::array<CToolItem*, kToolCount> tools_{};

    int timeLeft_ = kStartSeconds;
    int elapsed_ = 0;
    TouchRecord touch_;
    DifPos differences_[kDrawn];
    std::array<bool, kDrawn> found_{};
    int foundCount_ = 0;
    bool setUp_ = false;
    bool running_ = false;
    bool warningShown_ = false;
    bool frozen_ = false;
};
