// The desktop shell's end of the platform alert box, on which the game's command channel
// rides. Every call is first written as one line to the command log in the storage folder
// (and to stdout when headless). Then:
//
//   "@cmd@"               exit: the shell's exit action; submit_score: the local leaderboard;
//                         show_leaderboard: the ten best in a box "Total experience"; openstore:
//                         the store page, through the URL opener; fullscreen on|off: the
//                         shell's fullscreen action
//   "@openurl@"           the page, through the URL opener (logged instead when headless)
//   "@analytics_page@",
//   "@analytics_event@"   a line in the analytics log
//   "@download@"          the shell's download action
//   any other title       an ordinary alert: a desktop message box, or only the log line
//                         when headless
//
// The game expects the alert call to return at once, so message boxes are queued and shown
// by the frame loop between frames (ShowPending). The leaderboard is the game's own box over
// the running scene, so it looks like the game and never blocks the frame loop. Owned by the
// desktop shell.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "boundedlog.h"
#include "leaderboard.h"
#include "urlopener.h"

struct SDL_Window;

namespace host {

bool IsMarkedTitle(const std::string& title);

// Bytes below 0x20, 0x7F and the backslash become \xNN, so one call is one line and the
// command separator 0x01 0x02 reads as \x01\x02.
std::string EscapeForLog(const std::string& bytes);

// What the shell itself does for the channel.
struct ShellActions {
    std::function<void()> exit;
    std::function<void(const std::string& text)> download;
    // "cancel_download", with the address the game asked for.
    std::function<void(const std::string& address)> cancelDownload;
    std::function<void(bool on)> fullscreen;
};

class AlertHandler {
public:
    // The files inside the storage folder.
    static constexpr const char* kLogFileName = "host-commands.log";
    static constexpr const char* kAnalyticsFileName = "analytics.log";
    // Each log keeps at most this much, and as much again in its ".1" file.
    static constexpr size_t kLogLimit = 256 * 1024;

    AlertHandler(const std::string& storageDir, bool headless, ShellActions actions,
                 UrlOpener::Launcher launcher = {});

    // Whether the command log could be opened; without it lines go to stdout only.
    bool HasLogFile() const { return log_.IsOpen(); }

    // The handler the shell installs with engine::SetAlertHandler.
    void OnAlert(const std::string& text, const std::string& title);

    // Shows the message boxes queued since the last call, one after the other.
    void ShowPending(SDL_Window* parent);

    // The ordinary alerts and the leaderboard boxes queued and not shown yet.
    struct Pending {
        std::string title;
        std::string text;
        bool inGame = false;  // a box of the game's own kit over the scene, also headless
    };
    const std::vector<Pending>& PendingBoxes() const { return pending_; }

private:
    void WriteLine(const std::string& line);
    void OnCommand(const std::string& text);
    void Note(const std::string& what);
    void Show(const std::string& title, const std::string& text, bool inGame = false);
    // False when there is no scene to show it over.
    static bool ShowInGame(const Pending& alert);

    bool headless_;
    ShellActions actions_;
    BoundedLog log_;
    BoundedLog analytics_;
    Leaderboard leaderboard_;
    UrlOpener opener_;
    std::vector<Pending> pending_;
};

}  // namespace host
