// The director runs the frame loop's engine side: the running scene, the pending scene
// change, the scheduler, the action manager, the event dispatcher, the per-frame
// autorelease drain, and the switch that stops and starts animation. One per process
// (Instance()), never destroyed; it owns the running scene, the view and the renderer.
//
// Scene changes are deferred: RunWithScene and ReplaceScene only record the next scene, and
// the next MainLoop applies it before anything else. A scene replaced from inside one of its
// own callbacks therefore stays valid until that callback has returned.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ActionManager.h"
#include "engine/EventDispatcher.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Scheduler.h"
#include "engine/StatsOverlay.h"

namespace engine {

// Dispatched (a custom event) once the renderer came back after a lost graphics context.
inline constexpr const char* kEventRendererRecreated = "event_renderer_recreated";
// Dispatched (a custom event) by the host when its window lost the keyboard focus: the
// player turned to another window.
inline constexpr const char* kEventFocusLost = "event_focus_lost";

class GLView;
class Scene;

class Director {
public:
    static Director& Instance();

    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // The scene shown now; null before the first frame applied a scene.
    Scene* GetRunningScene() const { return runningScene_.Get(); }
    // The scene that the next frame will show, or null.
    Scene* GetNextScene() const { return nextScene_.Get(); }
    // Both record the scene for the next frame; a scene recorded earlier and never shown is
    // dropped. The director retains the scene.
    void RunWithScene(Scene* scene);
    void ReplaceScene(Scene* scene);
    // Records a scene that make gives when the next frame applies the change: only after
    // the running scene has ended and the cached pictures nothing uses any more (but those
    // named in keep) are let go, so the two scenes never hold their pictures at once. It
    // replaces any scene recorded before; make must give a scene.
    void ReplaceSceneWith(std::function<Scene*()> make, std::vector<std::string> keep);

    Scheduler& GetScheduler() { return *scheduler_; }
    ActionManager& GetActionManager() { return *actionManager_; }
    EventDispatcher& GetEventDispatcher() { return *eventDispatcher_; }

    // One frame: apply a pending scene change (old scene exits and is cleaned up and
    // released, the new one enters), run the scheduler and the actions for dt, draw the
    // running scene, drain the autorelease pool. Does nothing at all while the animation is
    // stopped: no timers, no actions, no drawing.
    void MainLoop(float dt);
    // Seconds until the next frame could show anything new without outside input (an event,
    // a download's report): 0 while something animates, a scene change or a picture is
    // pending, or a schedule runs every frame; the time to the next timer otherwise;
    // infinity when nothing will change by itself, or the animation is stopped.
    double SecondsUntilChange() const;
    void StopAnimation() { animating_ = false; }
    void StartAnimation() { animating_ = true; }
    bool IsAnimating() const { return animating_; }

    // The frame interval the host's loop aims for, in seconds (default 1/60).
    void SetAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double GetAnimationInterval() const { return animationInterval_; }

    // The statistics overlay (frame rate, frame time, draws, live objects); off by default.
    void SetDisplayStats(bool display) { displayStats_ = display; }
    bool IsDisplayStats() const { return displayStats_; }
    const StatsOverlay& GetStatsOverlay() const { return stats_; }

    // The view that frames are drawn to; the director retains it. Null until installed.
    void SetOpenGLView(GLView* view);
    // Called in the frame in which the view's viewport took another size (the window was
    // resized, made fullscreen or brought back), before that frame is drawn; empty: nothing.
    // A function and not a listener, so that it holds no object past the director's end.
    void SetViewResized(std::function<void()> resized) { viewResized_ = std::move(resized); }
    GLView* GetOpenGLView() const { return view_.Get(); }

    // The design size (the window's size in design units); zero without a view.
    Size GetWinSize() const;
    Size GetVisibleSize() const { return GetWinSize(); }

    Renderer& GetRenderer() { return renderer_; }
    unsigned long GetTotalFrames() const { return totalFrames_; }

    // Tells the listeners of kEventRendererRecreated that the renderer came back.
    void DispatchRendererRecreated();

    // Ends the running scene (exit and clean-up), drops the pending one and drains the
    // autorelease pool. Used between tests.
    void Reset();
    // Reset, then empties the frame cache, drops the textures nobody uses and lets go of the
    // view (closing its window). Used at shutdown. Where objects are tracked (Ref), then logs
    // every object still alive besides the director's own, by type: what a singleton still
    // holds, or a leak.
    void End();
    // The objects alive besides the director's own, by type (Ref::DescribeLiveObjects).
    std::string DescribeLiveObjects() const;

private:
    Director();
    void ApplyPendingScene();
    void MakePendingScene();
    void EndRunningScene();
    // After a scene ended: the cached pictures nothing else uses, then the heap's free pages.
    static void LetGoOfUnused(const std::vector<std::string>& keep);
    // Picks up a new window size; calls the view-resized function when the viewport changed.
    void FollowView();

    RefPtr<Scheduler> scheduler_;
    RefPtr<ActionManager> actionManager_;
    RefPtr<EventDispatcher> eventDispatcher_;
    RefPtr<GLView> view_;
    Size viewport_;  // the viewport's size when last looked at; zero before the first frame
    std::function<void()> viewResized_;
    RefPtr<Scene> runningScene_;
    RefPtr<Scene> nextScene_;
    std::function<Scene*()> makeNext_;  // or the scene to make, with what to keep for it
    std::vector<std::string> keepForNext_;
    bool animating_ = true;
    double animationInterval_ = 1.0 / 60.0;
    unsigned long totalFrames_ = 0;
    bool displayStats_ = false;
    Renderer renderer_;
    StatsOverlay stats_;
};

}  // namespace engine
