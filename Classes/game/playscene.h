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
// Around that game, what a player of the genre expects:
// - The pictures keep their shape on every screen: each sits in a frame of its own that
//   carries the shape correction (the scene's nodes are corrected, the background
//   stretches), and taps are mapped through the frame, so at 16:10 they land exactly where
//   they always did.
// - Both pictures zoom together from 1x to 4x around the pointer (the wheel, + and -, two
//   fingers) and pan (a drag of 20 units or more while zoomed, two fingers); 0 goes back to
//   1x. Each picture is clipped to its frame, marks and patches with it; the marks move
//   with the zoom but keep their size on screen.
// - The clock (or P) pauses: the countdown stops and the pictures hide behind the pause box
//   (Resume, Restart, Leave); losing the window's focus or going to the background pauses
//   too. Escape still leaves.
// - The fifth find stays in view for a second before the victory dialog, which offers "Next"
//   when the next level is open; time-up circles the missed differences and offers "Retry".
// - Relaxed play (a setting): no countdown and no penalty, the clock shows the time taken,
//   the tools that buy time are off; a win opens the next level but sets no best time.
// - Keys 1 to 4 use the tools in the order shown; each event has its sound.
//
// A level that cannot be set up leaves the scene with its background and close button (and
// the left picture, when only the altered picture is missing): no countdown, no taps.
//
// Owned by the engine once it runs; the callback (the scene manager) is not owned. The
// scene removes its timer and its observer of the global state when it is destroyed.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/timermgr.h"
#include "content/difpos.h"
#include "content/gdata.h"
#include "content/packageinfo.h"
#include "engine/ClippingNode.h"
#include "engine/EventListener.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "game/touchrecord.h"
#include "game/zoomview.h"
#include "ui/basescene.h"
#include "ui/toolitem.h"

class CPlayScene : public CBaseScene, public TimeCallback, public CGDataCallBack {
public:
    static constexpr const char* kBackground = "bg4.jpg";
    static constexpr int kStartSeconds = 120;
    static constexpr int kMissPenalty = 5;
    static constexpr int kWarningSeconds = 5;
    static constexpr int kExtraSeconds = 30;
    static constexpr int kDrawn = DifPoses::kDrawn;
    static constexpr int kToolCount = 4;
    // The screen areas of the two pictures at 16:10 and 1x, edges included.
    static constexpr engine::Rect kLeftRect{100, 154, 500, 500};
    static constexpr engine::Rect kRightRect{687, 154, 500, 500};
    // The clock's panel in the top bar: a tap there pauses.
    static constexpr engine::Rect kClockPanel{400, 718, 190, 64};
    // A touch that moves this far is a drag (a pan while zoomed), no longer a tap.
    static constexpr float kDragDistance = 20.0f;
    // How long the last find stays in view before the victory dialog.
    static constexpr float kLastFindSeconds = 1.0f;

    explicit CPlayScene(CSceneCallBack* callback);

    // Back to the level selection; nothing is recorded.
    void OnClose() override;
    // A tap is where the finger went down; it counts when the finger lifts, unless the
    // finger panned the zoomed pictures or a second finger joined it.
    bool OnTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void OnTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void OnTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void OnTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    // P pauses and resumes, 1 to 4 use the tools, + and - zoom, 0 resets the zoom; the back
    // key leaves as in every scene.
    bool onKeyDown(engine::KeyCode code) override;
    // The one-second countdown tick (the id is not consulted).
    void onTime(int id) override;
    // Going to the background pauses the game.
    void OnEnterBackGroundChanged(bool background) override;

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
    // Called by the dialogs when they close: 1 is "OK", 2 the victory's "Next" and the
    // time-up's "Retry".
    void OnWinDialogEnd(void* box, int code);
    void OnDefeatDialogEnd(void* box, int code);

    // Pausing: only a game still running pauses; resuming shows the pictures again and the
    // countdown goes on.
    void Pause();
    void Resume();
    void OnPauseDialogEnd(void* box, int code);

    // Zoom: by the factor around a screen point on either picture (elsewhere: around the
    // pictures' middle), and back to 1x.
    void ZoomAt(engine::Vec2 screen, float factor);
    void ResetZoom();

    // What a test or the player can see of the game.
    bool IsSetUp() const { return setUp_; }
    bool IsRunning() const { return running_; }
    bool IsFrozen() const { return frozen_; }
    bool IsPaused() const { return paused_; }
    bool IsRelaxed() const { return relaxed_; }
    bool IsWarningShown() const { return warningShown_; }
    int GetLevel() const { return level_; }
    int GetTimeLeft() const { return timeLeft_; }
    int GetElapsed() const { return elapsed_; }
    int GetFoundCount() const { return foundCount_; }
    bool IsFound(int i) const { return found_[static_cast<size_t>(i)]; }
    const DifPos& GetDifference(int i) const { return differences_[i]; }
    const CZoomView& GetZoom() const { return zoom_; }
    // The pictures, the clock, the time and the tools are null when missing or not set up.
    // Each picture lies in its frame (0: left, 1: right), which clips it and carries the
    // shape correction.
    engine::Sprite* GetLeftPicture() const { return leftPicture_; }
    engine::Sprite* GetRightPicture() const { return rightPicture_; }
    engine::ClippingNode* GetFrame(int k) const { return frames_[static_cast<size_t>(k)]; }
    // The screen area picture k takes now (its frame, corrected for the screen's shape).
    engine::Rect GetPictureRect(int k) const;
    engine::Sprite* GetStar(int k) const { return stars_[static_cast<size_t>(k)]; }
    engine::Sprite* GetClock() const { return clock_; }
    engine::Label* GetTimeLabel() const { return timeLabel_; }
    engine::Label* GetModeLabel() const { return modeLabel_; }
    CToolItem* GetTool(int k) const { return tools_[static_cast<size_t>(k)]; }
    // The patches pasted on the right picture, in draw order (null where skipped).
    engine::Sprite* GetPatch(int i) const { return patches_[static_cast<size_t>(i)]; }
    // The marks circling the differences missed at time-up, on the left picture.
    int GetMissedMarkCount() const { return missedMarks_; }

protected:
    ~CPlayScene() override;

private:
    // Each step returns false when the game cannot go on being set up.
    bool HasLevel() const;
    void AddFrames();
    bool LoadAltered();
    void AddRightPicture();
    void PasteDifferences();
    void AddHud();
    void AddStars();
    void AddClock();
    void AddTools();
    void AddModeLabel();
    void ListenToThePlayer();

    // A hit on differences[i] (also the magnifier's reveal).
    void MarkFound(int i);
    void Miss(engine::Vec2 p);
    void Tap(engine::Vec2 p);
    // The first difference in draw order not found yet, or -1.
    int FirstHidden() const;
    // The difference the picture-local point hits, skipping those found, or -1.
    int HitAt(engine::Vec2 local) const;
    // Which picture's frame holds the screen point (edges included), -1 for none, and where
    // in that frame it is.
    int FrameAt(engine::Vec2 screen, engine::Vec2& framePoint) const;
    void ShowTimeLeft();
    // The tool's button shows a new count, or the empty cue; nothing without a button.
    void ShowCount(int tool, int count);
    void ShowEmpty(int tool);
    void UseTool(int tool);
    void PulseClockOnce();
    // Stops every action of the clock (its ticking too) and puts it back to its size.
    void StopClock();
    // The game is decided: no countdown, no taps, the clock at rest.
    void EndGame();
    void ShowVictory();
    // Whether the next level of the package is there and open once this one is won.
    bool NextLevelOpens() const;
    void ShowMissed();
    void ShowPictures(bool shown);
    // Moves both pictures to show what the zoom view shows; the marks keep their size on
    // screen.
    void ApplyZoom();
    // A mark on a picture, at c in its coordinates, kept to its size on screen.
    void AddMark(engine::Sprite* picture, engine::Sprite* mark, engine::Vec2 c);
    void PanBy(engine::Vec2 screenDelta);
    // Two fingers: zoom by how much further apart they are, pan by how far their middle
    // moved.
    void FollowFingers(int id, engine::Vec2 at);
    // Ends the scene (once) for the scene that comes next.
    void Leave(SceneCode code);

    int level_ = 0;
    PackageInfo package_;
    // The patches' texture, from the texture cache (which reads it again from its file after
    // a lost context, so no copy of its pixels is kept).
    engine::RefPtr<engine::Texture> altered_;
    bool relaxed_ = false;

    // Nodes of the scene's tree; the tree keeps them alive.
    std::array<engine::Sprite*, kDrawn> stars_{};
    std::array<engine::ClippingNode*, 2> frames_{};
    engine::Sprite* leftPicture_ = nullptr;
    engine::Sprite* rightPicture_ = nullptr;
    std::array<engine::Sprite*, kDrawn> patches_{};
    // The found and missed marks on the pictures (children of them), room made for all.
    std::vector<engine::Sprite*> marks_;
    engine::Label* timeLabel_ = nullptr;
    engine::Label* modeLabel_ = nullptr;
    engine::Sprite* clock_ = nullptr;
    std::array<CToolItem*, kToolCount> tools_{};
    engine::Node* pauseBox_ = nullptr;  // the pause dialog while shown
    engine::RefPtr<engine::EventListenerMouse> mouseListener_;
    engine::RefPtr<engine::EventListenerCustom> focusListener_;

    int timeLeft_ = kStartSeconds;
    int elapsed_ = 0;
    TouchRecord touch_;
    int touchId_ = -1;         // the touch touch_ follows
    bool panning_ = false;     // that touch moved the zoomed pictures: no tap
    int secondId_ = -1;        // a second finger, down with the first
    engine::Vec2 fingers_[2];  // the two fingers' latest places
    CZoomView zoom_;
    bool pointerKnown_ = false;  // the mouse pointer is over a picture, at pointer_
    engine::Vec2 pointer_;
    DifPos differences_[kDrawn];
    std::array<bool, kDrawn> found_{};
    int foundCount_ = 0;
    int missedMarks_ = 0;
    bool setUp_ = false;
    bool running_ = false;
    bool paused_ = false;
    bool warningShown_ = false;
    bool frozen_ = false;
};
