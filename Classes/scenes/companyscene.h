// CCompanyScene: the short logo screen between the start scene and the main menu. The
// maker's logo fades in on a white screen with "Loading ..." under it, over a thin bar that
// fills as the logo appears, while the background music starts; when the fade is done the
// scene ends with SceneCode::MainMenu. A plain scene: no menu, no close button, no
// touch or key handling.
//
// Owned by the engine while it runs; it keeps the logo's picture so the logo can be
// refilled after a lost graphics context. Without a logo the scene ends on its first frame,
// and the music starts all the same.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/Scene.h"

class CImage;
class CSceneCallBack;

class CCompanyScene : public engine::Scene {
public:
    static constexpr float kFadeSeconds = 1.0f;

    explicit CCompanyScene(CSceneCallBack* callback);

    // Reports the end to the callback, once.
    void OnEnd();
    // The per-frame tick that stands in for the fade when there is no logo: it ends the scene.
    void tick(float dt);

protected:
    ~CCompanyScene() override;

private:
    // The logo on screen with its fade, or false when the picture cannot be shown.
    bool ShowLogo();
    void ShowLoading(bool withBar);

    CSceneCallBack* callback_;
    std::unique_ptr<CImage> logo_;
    bool ended_ = false;
};
