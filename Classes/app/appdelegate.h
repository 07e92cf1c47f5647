// CAppDelegate: the game's one application object. Its launch configures the engine's view
// and frame loop and hands the screen to the scene manager; going to the background stops
// the frame loop and the sound and tells the global state (through the host's hook), returning starts them again.
// Created once per process by the first renderer initialisation (host/native_entry) and
// never destroyed by the game.
#pragma once

#include <functional>

#include "engine/Application.h"

class CAppDelegate : public engine::Application {
public:
    // The launch's last step: make the scene manager and let it show the first scene. The
    // scene manager lives in a layer above this one, so whoever makes the application object
    // passes this step in.
    using ShowFirstScene = std::function<void()>;
    // Told whether the game is now in the background (true) or in front. The global state
    // that the scenes observe lives above this layer too, so it is passed in the same way.
    using BackgroundChanged = std::function<void(bool)>;

    // Installs the content-file reader, so that every file read from here on comes back
    // deciphered, and keeps failed reads from raising alert boxes.
    CAppDelegate(ShowFirstScene showFirstScene, BackgroundChanged backgroundChanged);

    // Returns false only when no view exists and none can be made (nothing could be drawn).
    bool ApplicationDidFinishLaunching() override;
    void ApplicationDidEnterBackground() override;
    void ApplicationWillEnterForeground() override;

private:
    void TellBackground(bool background) const;
    void FollowTheScreen();

    ShowFirstScene showFirstScene_;
    BackgroundChanged backgroundChanged_;
};
