#include "engine/Director.h"

#include "engine/Assert.h"
#include "engine/GLView.h"
#include "engine/Scene.h"

namespace engine {

Director& Director::Instance() {
    static Director director;
    return director;
}

Director::Director() = default;

void Director::RunWithScene(Scene* scene) {
    ReplaceScene(scene);
}

void Director::ReplaceScene(Scene* scene) {
    DUO_ASSERT(scene != nullptr, "Director: null scene");
    nextScene_ = scene;
}

void Director::SetOpenGLView(GLView* view) {
    view_ = view;
}

Size Director::GetWinSize() const {
    return view_ ? view_->GetDesignResolutionSize() : Size();
}

void Director::MainLoop(float /*dt*/) {
    if (!animating_) {
        return;
    }
    ApplyPendingScene();
    if (view_) {
        view_->UpdateFrameSize();
    }
    if (runningScene_) {
        runningScene_->Visit(renderer_, AffineTransform::Identity(), 0);
    }
    renderer_.Render(view_ ? view_->GetDesignToWindowTransform() : AffineTransform::Identity());
    if (view_) {
        view_->Present();
    }
    ++totalFrames_;
    AutoreleasePool::Instance().Clear();
}

void Director::ApplyPendingScene() {
    if (!nextScene_) {
        return;
    }
    RefPtr<Scene> next = std::move(nextScene_);
    if (next == runningScene_) {
        return;
    }
    EndRunningScene();
    runningScene_ = next;
    runningScene_->OnEnter();
}

void Director::EndRunningScene() {
    if (!runningScene_) {
        return;
    }
    RefPtr<Scene> old = std::move(runningScene_);
    old->OnExit();
    old->Cleanup();
}

void Director::Reset() {
    nextScene_.Reset();
    EndRunningScene();
    AutoreleasePool::Instance().Clear();
}

}  // namespace engine
