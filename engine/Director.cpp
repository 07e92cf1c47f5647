#include "engine/Director.h"

#include "engine/Assert.h"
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

Size Director::GetWinSize() const {
    return Size(1280.0f, 800.0f);
}

void Director::MainLoop(float /*dt*/) {
    if (!animating_) {
        return;
    }
    ApplyPendingScene();
    if (runningScene_) {
        runningScene_->Visit(renderer_, AffineTransform::Identity(), 0);
    }
    renderer_.Render();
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
