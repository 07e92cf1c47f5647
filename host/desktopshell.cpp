#include "desktopshell.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include <sys/resource.h>

#include "app/enviroment.h"
#include "app/folderdialog.h"
#include "duo_config.h"
#include "engine/Alert.h"
#include "engine/Application.h"
#include "engine/ChildProcess.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/GLView.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/RenderBackend.h"
#include "fetcherprocess.h"
#include "folderchooser.h"
#include "leftovers.h"
#include "native_entry.h"
#include "procstatus.h"
#include "startupphases.h"
#include "storage/settings.h"
#include "storage/storagedata.h"
#include "userid.h"

namespace host {

namespace {

// The engine's writable folder (options and other small files), inside the storage folder
// but apart from the game's own files, the way a phone keeps an application's files.
constexpr const char* kWritableFolder = "files";
// A frame that took longer than this (a stall, a modal alert) counts as this long, so timers
// do not leap.
constexpr double kLongestFrame = 0.25;
// The window's icon among the resources, drawn by the content pipeline with the installed
// ones.
constexpr const char* kWindowIcon = "window_icon.png";

bool DisplayNamed() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}

// Headless runs use SDL's dummy drivers whatever the environment says: no window may open and
// no sound may play. Only SDL's disk audio driver is left to one who asks for it: it plays
// nothing either, and writes what would be heard into a file (SDL_DISKAUDIOFILE), which is
// how a test listens. Returns the subsystems the shell keeps initialised.
Uint32 PrepareSdl(const ShellOptions& options) {
    // Asked to look for a display that is not named, SDL's Wayland probe prints errors of its
    // own; Run refuses the run in one line instead.
    if (!options.headless && !DisplayNamed()) {
        return 0;
    }
    if (options.headless) {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        const char* audio = SDL_getenv("SDL_AUDIODRIVER");
        if (audio == nullptr || std::string(audio) != "disk") {
            SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        }
    }
    // A finger is a touch already; mouse events made up from it would be a second one.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    return SDL_INIT_VIDEO | SDL_INIT_EVENTS;
}

// User and system time of every thread of the process so far.
double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The exit code of a run refused before it starts, as for a bad option.
constexpr int kUsageError = 2;

// Without an X or Wayland display SDL falls back to drivers that draw nowhere, and the
// game would run unseen and never end. A headless run asks for them on purpose.
bool HasDisplay(const engine::SdlSubsystem& video) {
    const char* driver = video.IsReady() ? SDL_GetCurrentVideoDriver() : nullptr;
    return driver != nullptr && std::strcmp(driver, "dummy") != 0 &&
           std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "evdev") != 0;
}

double Seconds(uint64_t ticks) {
    return static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency());
}

uint64_t Ticks(double seconds) {
    return static_cast<uint64_t>(seconds * static_cast<double>(SDL_GetPerformanceFrequency()));
}

std::string SecondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", seconds);
    return text;
}

engine::EventDispatcher& Dispatcher() {
    return engine::Director::Instance().GetEventDispatcher();
}

// The resident and peak sizes, in KiB, of the processes this one started and that still
// run (the downloads' fetcher): a memory figure of the game alone would flatter it.
void ChildrenKiB(long& resident, long& peak) {
    resident = 0;
    peak = 0;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        const std::string children = ReadProcFile(task.path().string() + "/children");
        for (size_t at = 0; at < children.size();) {
            char* end = nullptr;
            const long pid = std::strtol(children.c_str() + at, &end, 10);
            if (end == children.c_str() + at) {
                break;
            }
            at = static_cast<size_t>(end - children.c_str());
            const std::string status = ReadProcFile("/proc/" + std::to_string(pid) + "/status");
            resident += std::max(0L, StatusKiB(status, "VmRSS:"));
            peak += std::max(0L, StatusKiB(status, "VmHWM:"));
        }
    }
}

}  // namespace

DesktopShell::DesktopShell(ShellOptions options, Script script)
    : options_(std::move(options)),
      script_(std::move(script)),
      video_(PrepareSdl(options_)),
      input_(*this, {static_cast<float>(engine::GLView::kDefaultWidth),
                     static_cast<float>(engine::GLView::kDefaultHeight)}) {}

DesktopShell::~DesktopShell() {
    engine::SetAlertHandler({});
    FolderDialog::SetOpener({});
    downloads_.reset();
    SetViewFactory({});
    // The scenes and the view (with its window) go before SDL does.
    engine::Director::Instance().End();
}

bool DesktopShell::PrepareStorage(std::string& userId) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path storage = fs::absolute(options_.storageDir, ec).lexically_normal();
    if (!ec) {
        fs::create_directories(storage / kWritableFolder, ec);
    }
    if (ec) {
        std::fprintf(stderr, "duoscope: cannot create the storage folder %s\n",
                     options_.storageDir.c_str());
        return false;
    }
    options_.storageDir = storage.string();
    std::string error;
    if (!LoadOrCreateUserId(options_.storageDir, userId, error)) {
        std::fprintf(stderr, "duoscope: %s\n", error.c_str());
        return false;
    }
    engine::FileUtils::Instance().SetWritablePath((storage / kWritableFolder).string());
    // The game reads its settings again when it starts; the window needs them first.
    CGSettings& settings = CGSettings::Instance();
    settings.SetFileName((storage / duo_config::kAppId / CGSettings::kFileName).string());
    settings.Load();
    options_.fullscreen = options_.fullscreen || settings.GetFullscreen();
    engine::FileUtils::Instance().SetDefaultResourceRoot(options_.resourcesDir);
    DUO_LOGD("host", "resources in %s", options_.resourcesDir.c_str());
    // The game's own folder, where it asks for its downloads: what an interrupted run left
    // there goes before the game looks.
    const std::string gameDir = options_.storageDir + "/" + duo_config::kAppId;
    CleanLeftovers(options_.storageDir, gameDir);
    downloads_ = std::make_unique<DeferredDownloads>(gameDir, DownloadSettings());
    ShellActions actions;
    actions.exit = [this] {
        exitRequested_ = true;
        RequestClose();
    };
    actions.download = [this](const std::string& text) { downloads_->Request(text); };
    actions.cancelDownload = [this](const std::string& address) { downloads_->Cancel(address); };
    actions.fullscreen = [this](bool on) { SetFullscreen(on); };
    alerts_ =
        std::make_unique<AlertHandler>(options_.storageDir, options_.headless, std::move(actions));
    engine::SetAlertHandler([this](const std::string& text, const std::string& title) {
        alerts_->OnAlert(text, title);
    });
    FolderDialog::SetOpener([headless = options_.headless](const std::string& title) {
        return std::make_unique<DesktopFolderDialog>(ChooserSetup::OfThisProcess(headless), title);
    });
    return true;
}

// The surface exists before the game is told about it, as on a phone: the window (or the
// off-screen frame) is made here and handed over when the entry asks for a view.
bool DesktopShell::StartRenderer() {
    pendingBackend_ =
        options_.headless
            ? engine::CreateHeadlessBackend(options_.width, options_.height)
            : engine::CreateWindowBackend("Duoscope", options_.width, options_.height);
    if (!pendingBackend_) {
        std::fprintf(stderr, "duoscope: cannot open %s: %s\n",
                     options_.headless ? "an off-screen frame" : "a window", SDL_GetError());
        return false;
    }
    if (SDL_Window* window = pendingBackend_->GetWindow()) {
        ShowWindowIcon(window);
        windowMode_ = std::make_unique<WindowMode>(window);
    }
    // The window is the shell's and carries its title; the view's own title is what a phone
    // would show nowhere. The game gets the part of the window its correction for the
    // screen's shape is made for: a window of another shape shows it letterboxed.
    SetViewFactory([this](const std::string& /*title*/, int, int) -> engine::GLView* {
        if (!pendingBackend_) {
            return nullptr;
        }
        auto* view = engine::CreateAutoreleased<engine::GLView>(std::move(pendingBackend_));
        view->SetShapeRange(CEnviroment::kNarrowestShape, CEnviroment::kWidestShape);
        return view;
    });
    return true;
}

void DesktopShell::ShowWindowIcon(SDL_Window* window) const {
    engine::Image icon;
    const std::string path = options_.resourcesDir + "/" + kWindowIcon;
    std::error_code ec;
    // Checked first: the engine's file reading would put a missing file up as an alert.
    if (!std::filesystem::is_regular_file(path, ec) || !icon.InitWithImageFile(path) ||
        icon.GetPixelFormat() != engine::PixelFormat::RGBA8888) {
        DUO_LOGW("host", "no window icon at %s", path.c_str());
        return;
    }
    engine::SurfaceHandle surface(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(icon.GetData()), icon.GetWidth(), icon.GetHeight(), 32,
        icon.GetWidth() * 4, SDL_PIXELFORMAT_RGBA32));
    if (surface) {
        SDL_SetWindowIcon(window, surface.get());  // SDL keeps a copy
    }
}

void DesktopShell::SetEnvironment(const std::string& userId) const {
    ApplyServerOptions(options_);
    const DuoHostString storage(options_.storageDir);
    const DuoHostString package(duo_config::kAppId);
    const DuoHostString user(userId);
    DuoNativeSetEnvironment(&storage, &package, &user);
}

void DesktopShell::StartGame() {
    DuoNativeInitRenderer(options_.width, options_.height);
    view_ = engine::Director::Instance().GetOpenGLView();
    if (windowMode_ && options_.fullscreen) {
        windowMode_->SetFullscreen(true);
    }
    SyncWindowSize();
}

int DesktopShell::Run() {
    if (!options_.headless && !HasDisplay(video_)) {
        std::fprintf(stderr,
                     "duoscope: no display to open the window on (is DISPLAY or WAYLAND_DISPLAY "
                     "set?): run it in a desktop session, or add --headless to run without one\n");
        return kUsageError;
    }
    if (!video_.IsReady()) {
        std::fprintf(stderr, "duoscope: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    if (options_.clock || !options_.scriptFile.empty()) {
        clockFixed_ = true;
        clockBase_ = options_.clock.value_or(kScriptClock);
        engine::Clock::Fix(clockBase_);
    }
    StartupPhase("sdl");
    std::string userId;
    if (!PrepareStorage(userId)) {
        return 1;
    }
    StartupPhase("storage");
    // While the surface comes up what the first scene shows is read and decoded, and its
    // font library loads (the list it shows may be in the storage folder, so the environment
    // comes first).
    SetEnvironment(userId);
    DuoNativePrepare();
    StartupPhase("prepared");
    if (!StartRenderer()) {
        return 1;
    }
    StartupPhase("renderer");
    StartGame();
    StartupPhase("scene");
    if (view_ == nullptr) {
        std::fprintf(stderr, "duoscope: the game did not get its view\n");
        return 1;
    }
    const int code = options_.scriptFile.empty() ? RunInteractive() : RunScripted();
    if (closing_) {
        CloseGame();
    }
    return code;
}

void DesktopShell::RequestClose() {
    closing_ = true;
    quit_ = true;
}

// What a phone does before it ends an application: the background switch (which counts the
// play time into the save); then, since this process really ends, the save is written.
void DesktopShell::CloseGame() {
    Background();
    if (!CGStorageData::Instance().Save()) {
        DUO_LOGW("host", "%s", "the player save could not be written on closing");
    }
}

int DesktopShell::RunInteractive() {
    lastFrame_ = SDL_GetPerformanceCounter();
    frameDeadline_ = lastFrame_;
    while (!quit_) {
        PlayerFrame();
    }
    return failed_ ? 1 : 0;
}

// One turn of a player's frame loop: input, a frame of the real time since the last one, then
// the wait for the next.
void DesktopShell::PlayerFrame() {
    PumpEvents();
    if (quit_) {
        return;
    }
    const uint64_t now = SDL_GetPerformanceCounter();
    // After an idle wait nothing moved, so the whole wait counts: the timer it waited for
    // fires on time rather than a quarter of a second's worth later.
    const double elapsed = Seconds(now - lastFrame_);
    const double dt = idled_ ? elapsed : std::clamp(elapsed, 0.0, kLongestFrame);
    lastFrame_ = now;
    RunFrame(dt);
    ++framesDrawn_;
    PaceOrIdle(engine::Director::Instance().GetAnimationInterval());
}

void DesktopShell::Idle(double seconds) {
    const uint64_t start = SDL_GetPerformanceCounter();
    const double cpuBefore = ProcessCpuSeconds();
    const unsigned long framesBefore = framesDrawn_;
    lastFrame_ = start;
    frameDeadline_ = start;
    idled_ = false;
    idleEnd_ = start + Ticks(seconds);
    while (!quit_ && SDL_GetPerformanceCounter() < idleEnd_) {
        PlayerFrame();
    }
    idleEnd_ = 0;
    const double wall = Seconds(SDL_GetPerformanceCounter() - start);
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    std::printf("idle %.1f s: cpu %.1f ms (%.2f %% of one core), %lu frames\n", wall,
                cpu * 1000.0, wall > 0.0 ? cpu / wall * 100.0 : 0.0, framesDrawn_ - framesBefore);
    std::fflush(stdout);
}

// Seconds until the game may show something new by itself; 0 while a frame is always due.
double DesktopShell::SecondsUntilChange() const {
    if (!downloadsAllowed_ || downloads_->HasPending() || quit_) {
        return 0.0;
    }
    return engine::Director::Instance().SecondsUntilChange();
}

// A frame that would look like the last one is not drawn: the loop waits for input, or for
// the next timer, instead. Any event ends the wait at once, and the next frame comes straight
// away.
void DesktopShell::PaceOrIdle(double frameTime) {
    const double until = SecondsUntilChange();
    idled_ = false;
    if (until <= frameTime) {
        PaceTo(frameTime);
        return;
    }
    const double sinceFrame = Seconds(SDL_GetPerformanceCounter() - lastFrame_);
    const double wait = until - sinceFrame;
    if (wait <= frameTime) {
        PaceTo(frameTime);
        return;
    }
    // A scripted idle step ends on time, even with nothing to wake for.
    constexpr double kLongestWait = 24.0 * 3600.0;
    double longest = kLongestWait;
    if (idleEnd_ != 0) {
        const uint64_t now = SDL_GetPerformanceCounter();
        longest = idleEnd_ > now ? Seconds(idleEnd_ - now) : 0.0;
    }
    // Rounded up, so the timer is due when the wait ends.
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(std::min(wait, longest) * 1000.0)));
    idled_ = true;
    frameDeadline_ = SDL_GetPerformanceCounter();
}

int DesktopShell::RunScripted() {
    frameDeadline_ = SDL_GetPerformanceCounter();
    std::string error;
    if (!RunScript(script_, *this, kScriptFrameTime, error)) {
        std::fprintf(stderr, "duoscope: %s:%s\n", options_.scriptFile.c_str(), error.c_str());
        return 1;
    }
    // Closing the window ends a watched script early, and the game's exit ends any script;
    // a headless run stopped by a signal did not finish what it was asked to do.
    if (quit_ && options_.headless && !failed_ && !exitRequested_) {
        std::fprintf(stderr, "duoscope: %s: interrupted before the end\n",
                     options_.scriptFile.c_str());
        return 1;
    }
    return failed_ ? 1 : 0;
}

void DesktopShell::Frame() {
    PumpEvents();
    RunFrame(kScriptFrameTime);
    if (!options_.headless) {
        PaceTo(kScriptFrameTime);
    }
}

// Scripted frames run faster than real time while a download takes real time, so these waits
// draw frames at the real frame rate until the last download has been reported, or one has
// come far enough.
bool DesktopShell::WaitForDownloads(double seconds, std::string& error) {
    if (RealTimeFramesUntil(seconds, [this] { return !downloads_->HasPending(); })) {
        return true;
    }
    const std::vector<std::string> running = downloads_->PendingAddresses();
    error = "wait-downloads: " + std::to_string(running.size()) + " download" +
            (running.size() == 1 ? "" : "s") + " still running after " + SecondsText(seconds) +
            ": " + running.front();
    return false;
}

bool DesktopShell::WaitForProgress(int percent, double seconds, std::string& error) {
    const auto farEnough = [this, percent] {
        return downloads_->HighestProgress() >= percent || !downloads_->HasPending();
    };
    if (!RealTimeFramesUntil(seconds, farEnough)) {
        error = "wait-progress: no download reached " + std::to_string(percent) + "% after " +
                SecondsText(seconds) + " (at " + std::to_string(downloads_->HighestProgress()) +
                "%)";
        return false;
    }
    if (!quit_ && downloads_->HighestProgress() < percent) {
        error = "wait-progress: no download is running";
        return false;
    }
    return true;
}

void DesktopShell::WaitReal(double seconds) {
    RealTimeFramesUntil(seconds, [] { return false; });
}

// A window takes the size as the player's resizing gives it (the window manager may refuse
// it); an off-screen frame just takes it.
void DesktopShell::Resize(int width, int height) {
    if (SDL_Window* window = view_->GetWindow()) {
        SDL_SetWindowSize(window, width, height);
        PumpEvents();
    } else {
        view_->SetFrameSize(static_cast<float>(width), static_cast<float>(height));
    }
    SyncWindowSize();
}

void DesktopShell::FocusLost() {
    DUO_LOGD("host", "%s", "the window lost the focus");
    Dispatcher().DispatchCustomEvent(engine::kEventFocusLost);
}

// The programs take real time too, as downloads do.
bool DesktopShell::WaitForPrograms(double seconds, std::string& error) {
    if (RealTimeFramesUntil(seconds, [] { return engine::ChildProcess::GetRunningCount() == 0; })) {
        return true;
    }
    const int running = engine::ChildProcess::GetRunningCount();
    error = "wait-programs: " + std::to_string(running) + " program" + (running == 1 ? "" : "s") +
            " still running after " + SecondsText(seconds);
    return false;
}

// False when done() is still false after the seconds.
bool DesktopShell::RealTimeFramesUntil(double seconds, const std::function<bool()>& done) {
    const uint64_t start = SDL_GetPerformanceCounter();
    frameDeadline_ = start;
    while (!done() && !quit_) {
        if (Seconds(SDL_GetPerformanceCounter() - start) >= seconds) {
            return false;
        }
        PumpEvents();
        RunFrame(kScriptFrameTime);
        PaceTo(kScriptFrameTime);
    }
    return true;
}

void DesktopShell::RunFrame(double dt) {
    // libcurl and its dozens of libraries load once the first frame is on screen and another
    // is due: not while the first one is made, and not at all in a run that ends after it,
    // whose exit would otherwise wait for the load to finish.
    if (firstFrameShown_ && !downloadsAllowed_) {
        downloadsAllowed_ = true;
        downloads_->AllowLoading();
    }
    downloads_->Deliver();
    gameTime_ += dt;
    if (clockFixed_) {
        engine::Clock::Fix(clockBase_ + gameTime_);
    }
    engine::Director::Instance().MainLoop(static_cast<float>(dt));
    alerts_->ShowPending(view_->GetWindow());
    if (!firstFrameShown_) {
        StartupPhase("frame");
    }
    firstFrameShown_ = true;
}

// Sleeps until the next frame is due; a loop that fell behind starts counting afresh rather
// than rushing frames to catch up.
void DesktopShell::PaceTo(double frameTime) {
    frameDeadline_ += Ticks(frameTime);
    const uint64_t now = SDL_GetPerformanceCounter();
    if (frameDeadline_ <= now) {
        frameDeadline_ = now;
        return;
    }
    SDL_Delay(static_cast<Uint32>(Seconds(frameDeadline_ - now) * 1000.0));
}

void DesktopShell::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        HandleEvent(event);
    }
}

void DesktopShell::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            RequestClose();
            return;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(event.window);
            return;
        case SDL_APP_DIDENTERBACKGROUND:
            Background();
            return;
        case SDL_APP_WILLENTERFOREGROUND:
            Foreground();
            return;
        case SDL_RENDER_DEVICE_RESET:
            LoseContext();
            return;
        case SDL_KEYDOWN:
            if (HandleShellKey(event.key)) {
                return;
            }
            break;
        default:
            break;
    }
    input_.Handle(event);
}

void DesktopShell::HandleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            Background();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            Foreground();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            SyncWindowSize();
            break;
        case SDL_WINDOWEVENT_LEAVE:
            Dispatcher().HandleMouseLeft();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            FocusLost();
            break;
        default:
            break;
    }
}

// The shell's own keys; the game never sees them.
bool DesktopShell::HandleShellKey(const SDL_KeyboardEvent& key) {
    if (key.repeat != 0) {
        return false;
    }
    const SDL_Keycode sym = key.keysym.sym;
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    if (sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER))) {
        ToggleFullscreen();
        return true;
    }
    if (sym == SDLK_F9) {
        LoseContext();
        return true;
    }
    return false;
}

void DesktopShell::ToggleFullscreen() {
    if (windowMode_) {
        SetFullscreen(!windowMode_->IsFullscreen());
    }
}

// The game's settings remember the last choice, made here or in the game, for the next
// start.
void DesktopShell::SetFullscreen(bool on) {
    if (!windowMode_) {
        DUO_LOGD("host", "fullscreen %s (no window)", on ? "on" : "off");
        return;
    }
    windowMode_->SetFullscreen(on);
    DUO_LOGD("host", "fullscreen %s", windowMode_->IsFullscreen() ? "on" : "off");
    CGSettings& settings = CGSettings::Instance();
    if (settings.GetFullscreen() != windowMode_->IsFullscreen()) {
        settings.SetFullscreen(windowMode_->IsFullscreen());
        settings.Save();
    }
    SyncWindowSize();
}

// Mouse positions come in window points, which can differ from the drawable's pixels; the
// viewport the game is shown in follows the drawable.
void DesktopShell::SyncWindowSize() {
    if (view_ == nullptr) {
        return;
    }
    view_->UpdateFrameSize();
    const engine::Size frame = view_->GetFrameSize();
    int width = static_cast<int>(frame.width);
    int height = static_cast<int>(frame.height);
    if (view_->GetWindow() != nullptr) {
        SDL_GetWindowSize(view_->GetWindow(), &width, &height);
    }
    if (!(frame == windowSize_)) {
        windowSize_ = frame;
        DUO_LOGD("host", "the game's frame is %dx%d", static_cast<int>(frame.width),
                 static_cast<int>(frame.height));
    }
    const float sx = frame.width > 0 ? static_cast<float>(width) / frame.width : 1.0f;
    const float sy = frame.height > 0 ? static_cast<float>(height) / frame.height : 1.0f;
    const engine::Rect viewport = view_->GetViewport();
    input_.SetWindow(width, height,
                     engine::Rect(viewport.GetMinX() * sx, viewport.GetMinY() * sy,
                                  viewport.size.width * sx, viewport.size.height * sy));
}

void DesktopShell::Background() {
    if (background_) {
        return;
    }
    background_ = true;
    DUO_LOGD("host", "%s", "to the background");
    input_.CancelAll();
    Dispatcher().CancelAllTouches();
    if (engine::Application* app = engine::Application::GetInstance()) {
        app->ApplicationDidEnterBackground();
    }
}

void DesktopShell::Foreground() {
    if (!background_) {
        return;
    }
    background_ = false;
    DUO_LOGD("host", "%s", "back to the foreground");
    if (engine::Application* app = engine::Application::GetInstance()) {
        app->ApplicationWillEnterForeground();
    }
    lastFrame_ = SDL_GetPerformanceCounter();
}

// What a phone does when it takes the graphics context away: the renderer and every texture
// on it are gone; then the host initialises the renderer again.
void DesktopShell::LoseContext() {
    DUO_LOGD("host", "%s", "graphics context lost");
    if (!view_->RecreateRenderer()) {
        std::fprintf(stderr, "duoscope: the renderer could not be recreated: %s\n", SDL_GetError());
        failed_ = true;
        quit_ = true;
        return;
    }
    const engine::Size frame = view_->GetFrameSize();
    DuoNativeInitRenderer(static_cast<int>(frame.width), static_cast<int>(frame.height));
}

bool DesktopShell::Screenshot(const std::string& name, std::string& error) {
    if (!view_->IsHeadless()) {
        error = "screenshots need --headless";
        return false;
    }
    const std::string path = options_.screenshotsDir + "/" + name + ".png";
    if (!view_->SaveFrameToFile(path)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

void DesktopShell::ReportMemory(const std::string& name) {
    const std::string status = ReadProcFile("/proc/self/status");
    long childResident = 0;
    long childPeak = 0;
    ChildrenKiB(childResident, childPeak);
    const long resident = StatusKiB(status, "VmRSS:");
    const long peak = StatusKiB(status, "VmHWM:");
    // A fetcher that has ended counts with the game's peak as it was then.
    const long treePeak = std::max(peak + childPeak, FetcherProcess::LargestTreePeakKiB());
    std::printf("memory %s: resident %ld KiB, peak %ld KiB (anonymous %ld KiB, files %ld KiB); "
                "with its children resident %ld KiB, peak %ld KiB\n",
                name.c_str(), resident, peak, StatusKiB(status, "RssAnon:"),
                StatusKiB(status, "RssFile:"), resident + childResident, treePeak);
    std::fflush(stdout);
}

void DesktopShell::TouchBegan(int id, engine::Vec2 design) {
    Dispatcher().HandleTouchBegan(id, design);
}
void DesktopShell::TouchMoved(int id, engine::Vec2 design) {
    Dispatcher().HandleTouchMoved(id, design);
}
void DesktopShell::TouchEnded(int id, engine::Vec2 design) {
    Dispatcher().HandleTouchEnded(id, design);
}
void DesktopShell::TouchCancelled(int id, engine::Vec2 design) {
    Dispatcher().HandleTouchCancelled(id, design);
}
void DesktopShell::PointerMoved(engine::Vec2 design) {
    Dispatcher().HandleMouseMoved(design);
}
void DesktopShell::Key(engine::KeyCode code, bool pressed) {
    Dispatcher().HandleKey(code, pressed);
}
void DesktopShell::Wheel(float lines, engine::Vec2 design) {
    Dispatcher().HandleMouseScroll(lines, design);
}

}  // namespace host
