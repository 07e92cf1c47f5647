#include "app/appdelegate.h"

#include "app/audio.h"
#include "app/enviroment.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/GLView.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "storage/contentfile.h"

namespace {
constexpr float kDesignWidth = 1280.0f;
constexpr float kDesignHeight = 800.0f;
constexpr double kFrameInterval = 1.0 / 30.0;
}  // namespace

CAppDelegate::CAppDelegate(ShowFirstScene showFirstScene, BackgroundChanged backgroundChanged)
    : showFirstScene_(std::move(showFirstScene)), backgroundChanged_(std::move(backgroundChanged)) {
    fund::InstallContentFileReader();
    // A missing file is an ordinary answer in this game (no saved list yet, the end of the
    // catalogue's parts, a package not downloaded): it reads as empty and the player is
    // shown nothing.
    engine::FileUtils::Instance().SetPopupNotify(false);
}

bool CAppDelegate::ApplicationDidFinishLaunching() {
    engine::Director& director = engine::Director::Instance();
    engine::GLView* view = director.GetOpenGLView();
    if (view == nullptr) {
        view = engine::GLView::Create("My Game");
        if (view == nullptr) {
            DUO_LOGE("main", "%s", "launch: no view can be made");
            return false;
        }
        view->SetShapeRange(CEnviroment::kNarrowestShape, CEnviroment::kWidestShape);
        director.SetOpenGLView(view);
    }
    // The game's screen is the view's viewport: the whole window, or the part of it a host
    // letterboxes to a shape the correction is made for.
    const engine::Size screen = view->GetViewport().size;
    CEnviroment::Instance().SetScreenSize(static_cast<int>(screen.width),
                                          static_cast<int>(screen.height));
    FollowTheScreen();
    view->SetDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::ExactFit);
    director.SetDisplayStats(false);
    director.SetAnimationInterval(kFrameInterval);
    TellBackground(false);
    if (showFirstScene_) {
        showFirstScene_();
    }
    return true;
}

// A window resized or made fullscreen later keeps the game's shape range: the correction
// follows the new shape, the scenes' corrected nodes with it, and the scenes that lay out
// more than that hear it.
void CAppDelegate::FollowTheScreen() {
    engine::Director::Instance().SetViewResized([] {
        engine::Director& director = engine::Director::Instance();
        const engine::Size screen = director.GetOpenGLView()->GetViewport().size;
        if (CEnviroment::Instance().FollowScreenSize(
                static_cast<int>(screen.width), static_cast<int>(screen.height),
                {director.GetRunningScene(), director.GetNextScene()})) {
            director.GetEventDispatcher().DispatchCustomEvent(CEnviroment::kShapeChangedEvent);
        }
    });
}

void CAppDelegate::ApplicationDidEnterBackground() {
    engine::Director::Instance().StopAnimation();
    CAudio::Instance().Pause();
    TellBackground(true);
}

void CAppDelegate::ApplicationWillEnterForeground() {
    engine::Director::Instance().StartAnimation();
    CAudio::Instance().Resume();
    TellBackground(false);
}

void CAppDelegate::TellBackground(bool background) const {
    if (backgroundChanged_) {
        backgroundChanged_(background);
    }
}
