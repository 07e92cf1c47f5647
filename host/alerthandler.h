// The desktop shell's end of the platform alert box, on which the game's command channel
// rides. Calls with a marked title ("@cmd@", "@openurl@", "@analytics_page@",
// "@analytics_event@", "@download@") are commands: for now each is written as one line to the
// command log in the storage folder (and to stdout when headless). Any other title is an
// ordinary alert for the player: a desktop message box, or a log line when headless.
//
// The game expects the alert call to return at once, so message boxes are queued and shown
// by the frame loop between frames (ShowPending). Owned by the desktop shell.
#pragma once

#include <string>
#include <vector>

#include "cfile.h"

struct SDL_Window;

namespace host {

bool IsMarkedTitle(const std::string& title);

// Bytes below 0x20, 0x7F and the backslash become \xNN, so one call is one line and the
// command separator 0x01 0x02 reads as \x01\x02.
std::string EscapeForLog(const std::string& bytes);

class AlertHandler {
public:
    // The log name inside the storage folder.
    static constexpr const char* kLogFileName = "host-commands.log";

    AlertHandler(const std::string& storageDir, bool headless);

    // Whether the log could be opened for appending; without it lines go to stdout only.
    bool HasLogFile() const { return static_cast<bool>(log_); }

    // The handler the shell installs with engine::SetAlertHandler.
    void OnAlert(const std::string& text, const std::string& title);

    // Shows the ordinary alerts queued since the last call, one message box each.
    void ShowPending(SDL_Window* parent);

private:
    struct Pending {
        std::string title;
        std::string text;
    };

    void WriteLine(const std::string& line, bool echo);

    bool headless_;
    File log_;
    std::vector<Pending> pending_;
};

}  // namespace host
