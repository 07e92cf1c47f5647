/*
 * Runs a frame in a fixed order: a pending scene change, timers and actions, the view's size,
 * prefetched pictures, the visit that feeds the renderer, then the draw and the autorelease drain.
 * A pending change is either a ready scene or a function that makes one, and recording one clears
 * the other. Both routes end the old scene before unused textures go, but only a ready scene
 * already exists by then.
 */
#include "engine/Director.h"

#include <SDL2/SDL_timer.h>

#include <limits>
#include <new>

#include "engine/Assert.h"
#include "engine/GLView.h"
#include "engine/Heap.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace engine {

Director& Director::Instance() {
    // Never destroyed: nodes released during exit still reach the scheduler, the action
    // manager and the event dispatcher from their destructors.
    alignas(Director) static unsigned char storage[sizeof(Director)];
    static Director* director = new (storage) Director();
    return *director;
}

Director::Director()
    : scheduler_(Scheduler::Create()),
      actionManager_(ActionManager::Create()),
      eventDispatcher_(EventDispatcher::Create()) {}

void Director::RunWithScene(Scene* scene) {
    ReplaceScene(scene);
}

void Director::ReplaceScene(Scene* scene) {
    DUO_ASSERT(scene != nullptr, "Director: null scene");
    nextScene_ = scene;
    makeNext_ = nullptr;
}

void Director::ReplaceSceneWith(std::function<Scene*()> make, std::vector<std::string> keep) {
    DUO_ASSERT(make != nullptr, "Director: no scene maker");
    nextScene_.Reset();
    makeNext_ = std::move(make);
    keepForNext_ = std::move(keep);
}

void Director::SetOpenGLView(GLView* view) {
    view_ = view;
    // A zero size makes FollowView treat the new view's viewport as the first one seen, so
    // swapping views does not call viewResized_.
    viewport_ = Size();
}

Size Director::GetWinSize() const {
    return view_ ? view_->GetDesignResolutionSize() : Size();
}

void Director::MainLoop(float dt) {
    if (!animating_) {
        return;
    }
    const uint64_t start = SDL_GetPerformanceCounter();
    ApplyPendingScene();
    scheduler_->Update(dt);
    actionManager_->Update(dt);
    FollowView();
    TextureCache::Instance().FillPrefetched();
    if (runningScene_) {
        runningScene_->Visit(renderer_, AffineTransform::Identity(), 0);
    }
    if (displayStats_ && view_) {
        stats_.Draw(renderer_, *view_);
    }
    if (view_) {
        renderer_.Render(view_->GetDesignToWindowTransform(), view_->GetViewport(),
                         view_->GetBarColor());
    } else {
        renderer_.Render(AffineTransform::Identity());
    }
    if (view_) {
        view_->Present();
    }
    ++totalFrames_;
    // Drained only after Render: the visit hands the renderer pointers to commands that can live
    // inside nodes, as ClippingNode's do, and draining earlier could free them.
    AutoreleasePool::Instance().Clear();
    if (displayStats_) {
        const double seconds = static_cast<double>(SDL_GetPerformanceCounter() - start) /
                               static_cast<double>(SDL_GetPerformanceFrequency());
        stats_.FrameDone(seconds, renderer_.GetLastCommandCount());
    }
}

double Director::SecondsUntilChange() const {
    if (!animating_) {
        return std::numeric_limits<double>::infinity();
    }
    if (nextScene_ || makeNext_ || displayStats_ || actionManager_->HasUnpausedActions() ||
        TextureCache::Instance().HasPrefetched()) {
        return 0.0;
    }
    return scheduler_->SecondsUntilDue();
}

void Director::FollowView() {
    if (!view_) {
        return;
    }
    view_->UpdateFrameSize();
    const Size now = view_->GetViewport().size;
    if (now == viewport_) {
        return;
    }
    // With viewport_ at 0 x 0, a first size of 1280 x 720 is only recorded; a later change to 1920
    // x 1080 is recorded and then reported.
    const bool first = viewport_.width <= 0 || viewport_.height <= 0;
    viewport_ = now;
    if (!first && viewResized_) {
        viewResized_();
    }
}

void Director::ApplyPendingScene() {
    if (makeNext_) {
        MakePendingScene();
        return;
    }
    if (!nextScene_) {
        return;
    }
    // Taken out of nextScene_ before any callback runs, so a scene that OnExit or OnEnter records
    // waits for the next frame instead of being mixed up with this one.
    RefPtr<Scene> next = std::move(nextScene_);
    if (next == runningScene_) {
        return;
    }
    // The first scene has no predecessor, so textures loaded ahead of it are not purged here.
    const bool replacing = runningScene_ != nullptr;
    EndRunningScene();
    if (replacing) {
        // What the old scene held and the new one did not take (but what the new one keeps
        // for its successor).
        LetGoOfUnused(next->GetPicturesToKeep());
    }
    runningScene_ = next;
    runningScene_->OnEnter();
}

void Director::MakePendingScene() {
    const std::function<Scene*()> make = std::move(makeNext_);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
    // Running the local one lets make record another change without destroying itself mid-call.
    makeNext_ = nullptr;
    if (runningScene_) {
        // Ending comes first: textures the old scene still references would otherwise count as in
        // use and stay cached.
        EndRunningScene();
        LetGoOfUnused(keepForNext_);
    }
    runningScene_ = make();
    // And what the making itself freed (the pictures' decoding buffers).
    Heap::GiveBackFreeMemory();
    DUO_ASSERT(runningScene_ != nullptr, "Director: the maker gave no scene");
    if (runningScene_) {
        runningScene_->OnEnter();
    }
}

void Director::LetGoOfUnused(const std::vector<std::string>& keep) {
    TextureCache::Instance().RemoveUnusedTexturesExcept(keep);
    Heap::GiveBackFreeMemory();
}

void Director::EndRunningScene() {
    if (!runningScene_) {
        return;
    }
    // The local reference keeps the scene alive through OnExit and Cleanup, even if they drop
    // other references to it.
    RefPtr<Scene> old = std::move(runningScene_);
    old->OnExit();
    old->Cleanup();
}

void Director::DispatchRendererRecreated() {
    eventDispatcher_->DispatchCustomEvent(kEventRendererRecreated);
}

void Director::Reset() {
    nextScene_.Reset();
    makeNext_ = nullptr;
    EndRunningScene();
    AutoreleasePool::Instance().Clear();
}

void Director::End() {
    Reset();
    // Nothing is drawn any more: the caches let go while the renderer still exists.
    SpriteFrameCache::Instance().RemoveSpriteFrames();
    TextureCache::Instance().RemoveUnusedTextures();
    view_.Reset();
    if constexpr (Ref::kTracksLiveObjects) {
        const std::string alive = DescribeLiveObjects();
        if (!alive.empty()) {
            DUO_LOGW("engine", "alive at the director's end: %s", alive.c_str());
        }
    }
}

std::string Director::DescribeLiveObjects() const {
    // The director holds these three for as long as it exists, so they are left out lest they read
    // as leaks.
    return Ref::DescribeLiveObjects(
        {scheduler_.Get(), actionManager_.Get(), eventDispatcher_.Get()});
}

}  // namespace engine
