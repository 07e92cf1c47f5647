/*
 * Turns the alerts raised by the game into log lines, host actions and message boxes. OnAlert
 * sorts them by title: a marked title carries a request, which is carried out at once, while other
 * titles are plain messages for the player. Messages are only queued by Show; ShowPending must be
 * called later, with a window, to put them on screen. Text from the game is escaped on its way to
 * the logs but reaches the actions and the boxes as it came.
 */
#include "alerthandler.h"

#include <SDL2/SDL.h>

#include <array>
#include <cstdio>

#include "app/command.h"
#include "content/framemgr.h"
#include "duo_config.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "ui/noticebox.h"

namespace host {

namespace {

// OnAlert's last branch takes whatever marked title the earlier ones did not match as a download,
// so a title added here needs its own branch there.
constexpr std::array<const char*, 5> kMarkedTitles = {"@cmd@", "@openurl@", "@analytics_page@",
                                                      "@analytics_event@", "@download@"};
constexpr const char* kLeaderboardTitle = "Total experience";

}  // namespace

bool IsMarkedTitle(const std::string& title) {
    for (const char* marked : kMarkedTitles) {
        if (title == marked) {
            return true;
        }
    }
    return false;
}

// Keeps each logged text on one line: a newline becomes \x0A. The backslash is escaped too, as
// \x5C, so that an escape cannot be confused with the same characters in the text. Bytes from 0x80
// up pass unchanged, which leaves UTF-8 readable.
std::string EscapeForLog(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        // Where char is signed, a byte such as 0xC3 would otherwise compare as negative, below
        // 0x20, and be escaped.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F || c == '\\') {
            // Backslash, x, two hex digits and the terminating zero.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

AlertHandler::AlertHandler(const std::string& storageDir, bool headless, ShellActions actions,
                           UrlOpener::Launcher launcher)
    : headless_(headless),
      actions_(std::move(actions)),
      log_(storageDir + "/" + kLogFileName, kLogLimit),
      analytics_(storageDir + "/" + kAnalyticsFileName, kLogLimit),
      leaderboard_(storageDir + "/" + Leaderboard::kFileName),
      opener_(headless, duo_config::kStorePage, std::move(launcher)) {
    if (!log_.IsOpen()) {
        DUO_LOGW("host", "cannot open the command log in %s", storageDir.c_str());
    }
}

void AlertHandler::WriteLine(const std::string& line) {
    log_.Append(line);
    if (headless_) {
        std::printf("%s\n", line.c_str());
        // Piped output is buffered, so without the flush a reader would see the line late.
        std::fflush(stdout);
    }
}

// What the host made of a call, under the call's own line.
void AlertHandler::Note(const std::string& what) {
    WriteLine("  -> " + EscapeForLog(what));
}

void AlertHandler::Show(const std::string& title, const std::string& text, bool inGame) {
    // A headless run drops plain alerts, for which OnAlert passes inGame as false, but still
    // queues the leaderboard, which passes true.
    if (!headless_ || inGame) {
        pending_.push_back({title, text, inGame});
    }
}

void AlertHandler::OnAlert(const std::string& text, const std::string& title) {
    if (!IsMarkedTitle(title)) {
        WriteLine("alert [" + EscapeForLog(title) + "] " + EscapeForLog(text));
        // In the game's own style, as the leaderboard's: a system box looks foreign and
        // holds up the frame loop (music, downloads under way) until it is closed.
        Show(title, text, !headless_);
        return;
    }
    // The title needs no escaping, being equal to one of the fixed strings.
    WriteLine(title + " " + EscapeForLog(text));
    const std::string now = std::to_string(engine::Clock::NowSeconds());
    std::string note;
    if (title == command::kCommandTitle) {
        OnCommand(text);
    } else if (title == command::kOpenUrlTitle) {
        opener_.OpenUrl(text, note);
        Note(note);
    } else if (title == command::kAnalyticsPageTitle) {
        analytics_.Append(now + " page " + EscapeForLog(text));
    } else if (title == command::kAnalyticsEventTitle) {
        analytics_.Append(now + " event " + EscapeForLog(text));
    } else if (actions_.download) {
        actions_.download(text);
    }
}

void AlertHandler::OnCommand(const std::string& text) {
    // Splits at the first separator, so later ones stay in the argument. Without one, the whole
    // text is the name.
    const size_t separator = text.find(command::kArgumentSeparator);
    const std::string name = text.substr(0, separator);
    // The npos case has to be caught: adding the separator's length to npos wraps round to a small
    // offset, and part or all of the name would become the argument.
    const std::string argument = separator == std::string::npos
                                     ? std::string()
                                     : text.substr(separator + command::kArgumentSeparator.size());
    std::string note;
    if (name == "exit") {
        if (actions_.exit) {
            actions_.exit();
        }
    } else if (name == "submit_score") {
        if (!leaderboard_.Submit(argument, engine::Clock::NowSeconds())) {
            Note("refused or not saved: " + argument);
        }
    } else if (name == "show_leaderboard") {
        const std::string board = leaderboard_.Describe();
        if (headless_) {
            Note(board);
        }
        Show(kLeaderboardTitle, board, true);
    } else if (name == "cancel_download") {
        if (actions_.cancelDownload) {
            actions_.cancelDownload(argument);
        }
    } else if (name == "openstore") {
        opener_.OpenStore(argument, note);
        Note(note);
    } else if (name == "fullscreen" && (argument == "on" || argument == "off")) {
        if (actions_.fullscreen) {
            actions_.fullscreen(argument == "on");
        }
    } else {
        Note("unknown command");
    }
}

// False means that no box was made, and ShowPending then falls back to a system box.
bool AlertHandler::ShowInGame(const Pending& alert) {
    engine::Scene* scene = engine::Director::Instance().GetRunningScene();
    if (scene == nullptr) {
        return false;
    }
    CFrameMgr::Instance();  // the box's frames are on the main sheet
    return CNoticeBox::CreateInstance(scene, alert.title, alert.text) != nullptr;
}

void AlertHandler::ShowPending(SDL_Window* parent) {
    std::vector<Pending> showing;
    // Taking the queue first means that an alert raised while these are shown waits for the next
    // call and cannot invalidate the loop.
    showing.swap(pending_);
    for (const Pending& alert : showing) {
        if (alert.inGame && ShowInGame(alert)) {
            continue;
        }
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, alert.title.c_str(),
                                     alert.text.c_str(), parent) != 0) {
            // The text must not be lost with the box: the player can still read it here.
            DUO_LOGW("host", "cannot show an alert box (%s): [%s] %s", SDL_GetError(),
                     EscapeForLog(alert.title).c_str(), EscapeForLog(alert.text).c_str());
        }
    }
}

}  // namespace host
