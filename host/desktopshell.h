// The desktop host shell: stands where a phone's application code stands. It prepares the
// storage folder and the user identifier, owns the window (or the off-screen frame when
// headless), hands the game its environment and renderer through the native entry points
// in the order a mobile host does, and runs the 30 fps frame loop: input as touches and
// keys, minimise and restore as background and foreground, F9 and lost render devices as a
// graphics-context loss, F11 or Alt+Enter for fullscreen, the game's alerts and commands,
// and its downloads, whose reports it delivers between frames. The game's "exit" and a
// closed window end the loop the same way: the game goes to the background (counting its
// play time) and the player save is written.
//
// One per process, made by main(); it outlives everything it hands to the engine.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "alerthandler.h"
#include "deferreddownloads.h"
#include "engine/Math.h"
#include "engine/SdlHandles.h"
#include "inputmapper.h"
#include "script.h"
#include "scriptrunner.h"
#include "shelloptions.h"
#include "windowmode.h"

namespace engine {
class RenderBackend;
class GLView;
}  // namespace engine

namespace host {

class DesktopShell : public ScriptTarget, private InputSink {
public:
    // The fixed frame time of scripted runs, and the clock a script run starts from.
    static constexpr double kScriptFrameTime = 1.0 / 30.0;
    static constexpr double kScriptClock = 1700000000.0;

    DesktopShell(ShellOptions options, Script script);
    ~DesktopShell() override;

    // Runs the game to the end; the process exit code. Failures are printed on stderr.
    int Run();

    // ScriptTarget
    InputSink& Input() override { return *this; }
    void Frame() override;
    bool Screenshot(const std::string& name, std::string& error) override;
    void ReportMemory(const std::string& name) override;
    void Background() override;
    void Foreground() override;
    void LoseContext() override;
    bool WaitForDownloads(double seconds, std::string& error) override;
    bool WaitForProgress(int percent, double seconds, std::string& error) override;
    bool WaitForPrograms(double seconds, std::string& error) override;
    void Idle(double seconds) override;
    void Resize(int width, int height) override;
    void FocusLost() override;
    void WaitReal(double seconds) override;
    bool ShouldStop() const override { return quit_; }

private:
    // InputSink: into the engine's event dispatcher.
    void TouchBegan(int id, engine::Vec2 design) override;
    void TouchMoved(int id, engine::Vec2 design) override;
    void TouchEnded(int id, engine::Vec2 design) override;
    void TouchCancelled(int id, engine::Vec2 design) override;
    void PointerMoved(engine::Vec2 design) override;
    void Key(engine::KeyCode code, bool pressed) override;
    void Wheel(float lines, engine::Vec2 design) override;

    bool PrepareStorage(std::string& userId);
    bool StartRenderer();
    void SetEnvironment(const std::string& userId) const;
    void StartGame();
    int RunInteractive();
    int RunScripted();
    void PumpEvents();
    void HandleEvent(const SDL_Event& event);
    void HandleWindowEvent(const SDL_WindowEvent& event);
    bool HandleShellKey(const SDL_KeyboardEvent& key);
    void RunFrame(double dt);
    void PaceTo(double frameTime);
    void PaceOrIdle(double frameTime);
    void PlayerFrame();
    double SecondsUntilChange() const;
    bool RealTimeFramesUntil(double seconds, const std::function<bool()>& done);
    void ShowWindowIcon(SDL_Window* window) const;
    void ToggleFullscreen();
    void SetFullscreen(bool on);
    void SyncWindowSize();
    void RequestClose();
    void CloseGame();

    ShellOptions options_;
    Script script_;
    engine::SdlSubsystem video_;
    std::unique_ptr<DeferredDownloads> downloads_;
    std::unique_ptr<AlertHandler> alerts_;
    std::unique_ptr<engine::RenderBackend> pendingBackend_;
    engine::GLView* view_ = nullptr;          // the director retains it
    std::unique_ptr<WindowMode> windowMode_;  // with a window only
    InputMapper input_;
    bool quit_ = false;
    bool closing_ = false;        // the game asked to exit, or the player closed the window
    bool exitRequested_ = false;  // the game asked to exit
    bool background_ = false;
    bool failed_ = false;
    bool firstFrameShown_ = false;
    bool downloadsAllowed_ = false;
    bool idled_ = false;
    unsigned long framesDrawn_ = 0;  // by the player's loop
    uint64_t idleEnd_ = 0;           // the end of a scripted idle step, or 0  // the last frame was followed by an idle wait
    double gameTime_ = 0.0;  // seconds of frames run, for a fixed clock
    double clockBase_ = 0.0;
    bool clockFixed_ = false;
    uint64_t frameDeadline_ = 0;  // performance-counter ticks
    uint64_t lastFrame_ = 0;
    engine::Size windowSize_;  // the frame last told of in the log
};

}  // namespace host
