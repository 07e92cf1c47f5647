// CAppDelegate: the game's one application object. Its launch configures the engine's view
// and frame loop and shows the first scene; going to the background stops the frame loop
// and the sound and tells the global state, returning starts them again. Created once per process
// by the first renderer initialisation (host/native_entry) and never destroyed by the game.
#pragma once

#include "engine/Application.h"

class CAppDelegate : public engine::Application {
public:
    // Installs the content-file reader, so that every file read from here on comes back
    // deciphered.
    CAppDelegate();

    // Returns false only when no view exists and none can be made (nothing could be drawn).
    bool ApplicationDidFinishLaunching() override;
    void ApplicationDidEnterBackground() override;
    void ApplicationWillEnterForeground() override;
};
