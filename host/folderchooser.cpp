/*
 * Lets the player choose a folder through the desktop's own dialogs, which run as child processes
 * while Poll reads what they have printed so far. ChooserSetup::OfThisProcess looks at the
 * environment, PickChoosers turns that into the ordered list left_, and TryNext takes the next
 * entry when the one before could not be used. step_ selects what a Poll does: the portal passes
 * through listening, calling and waiting, zenity has a single step. A folder found goes through
 * Choose, which checks it, and every final status is set by End, which also stops the processes.
 */
#include "folderchooser.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "engine/Log.h"
#include "storage/showntext.h"
#include "urlopener.h"

namespace host {

namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
// What follows the colon after the request's path in a line of gdbus monitor, up to the response
// code.
constexpr std::string_view kResponse = " org.freedesktop.portal.Request.Response (uint32 ";
constexpr size_t kLongestShownPath = 60;

// Bytes from 0x80 up pass, so folder names in UTF-8 are accepted. A tab counts as a control byte
// here.
bool HasControlByte(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 || b == 0x7F;
    });
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A string of GVariant's text form starting at text[at] ('...' or "..."), its escapes
// undone; false for anything else. Portal addresses are percent-encoded ASCII, so an escape
// beyond the plain ones (\uXXXX) is refused rather than decoded.
bool ReadQuoted(std::string_view text, size_t& at, std::string& out) {
    if (at >= text.size() || (text[at] != '\'' && text[at] != '"')) {
        return false;
    }
    const char quote = text[at++];
    out.clear();
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == quote) {
            // On success at is left just behind the closing quote. The text 'a\'b', yields a'b
            // with at on the comma.
            ++at;
            return true;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++at >= text.size()) {
            return false;
        }
        static constexpr std::string_view kPlain = "\\'\"";
        if (kPlain.find(text[at]) == std::string_view::npos) {
            return false;
        }
        out += text[at];
    }
    return false;
}

// Looks for the bus in its variable first, then for the usual socket in the runtime folder.
// Nothing is connected to, so a bus that does not answer shows only when the portal is tried, and
// then the next chooser gets its turn.
bool HasSessionBus() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && address[0] != '\0') {
        return true;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info {};
    return runtime != nullptr && runtime[0] == '/' &&
           ::stat((std::string(runtime) + "/bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// A GVariant string of text, which holds no quote or backslash of its own.
std::string Quoted(const std::string& text) {
    // Quotes and backslashes are dropped rather than escaped, so that text cannot end the string
    // early: Player's photos becomes 'Players photos'.
    std::string quoted = "'";
    for (const char c : text) {
        if (c != '\'' && c != '\\') {
            quoted += c;
        }
    }
    return quoted + "'";
}

}  // namespace

ChooserSetup ChooserSetup::OfThisProcess(bool headless) {
    ChooserSetup setup;
    setup.headless = headless;
    const char* setting = std::getenv(kSetting);
    setup.setting = setting != nullptr ? setting : "";
    // With a setting or without a window PickChoosers never looks at the programs, so the search
    // for them is spared.
    if (!headless && setup.setting.empty()) {
        setup.gdbus = FindProgram("gdbus");
        setup.zenity = FindProgram("zenity");
        setup.sessionBus = HasSessionBus();
        const char* home = std::getenv("HOME");
        std::string why;
        // The reason is dropped: without a usable home, zenity is simply started without a folder
        // to open in.
        if (home != nullptr && IsUsableFolder(home, why)) {
            setup.home = home;
        }
    }
    return setup;
}

std::vector<Chooser> PickChoosers(const ChooserSetup& setup) {
    // Comes before the headless test, so the setting works without a window too. As the only entry
    // it also means that a wrong setting ends in a failure and not in a dialog.
    if (!setup.setting.empty()) {
        return {Chooser::Setting};
    }
    std::vector<Chooser> choosers;
    if (setup.headless) {
        return choosers;
    }
    if (!setup.gdbus.empty() && setup.sessionBus) {
        choosers.push_back(Chooser::Portal);
    }
    if (!setup.zenity.empty()) {
        choosers.push_back(Chooser::Zenity);
    }
    return choosers;
}

// The reason is worded to follow a subject, as in "The folder chosen is no folder". Control bytes
// are refused before stat, which would stop reading the path at a NUL.
bool IsUsableFolder(const std::string& path, std::string& why) {
    struct stat info {};
    if (path.empty() || path[0] != '/') {
        why = "is no absolute path";
    } else if (HasControlByte(path)) {
        why = "holds control characters";
    } else if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        why = "is no folder";
    } else {
        return true;
    }
    return false;
}

std::string PathOfFileUri(std::string_view uri) {
    constexpr std::string_view kScheme = "file://";
    if (uri.substr(0, kScheme.size()) != kScheme) {
        return "";
    }
    uri.remove_prefix(kScheme.size());
    const size_t slash = uri.find('/');
    if (slash == std::string_view::npos ||
        (slash != 0 && uri.substr(0, slash) != "localhost")) {
        return "";
    }
    std::string path;
    for (size_t i = slash; i < uri.size(); ++i) {
        if (uri[i] != '%') {
            path += uri[i];
            continue;
        }
        // The bound covers both digits, and the second is read only when the first is valid. For
        // %20 the digits 2 and 0 make 32, a space; a cut-off or malformed escape refuses the whole
        // address.
        const int high = i + 2 < uri.size() ? HexValue(uri[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(uri[i + 2]) : -1;
        if (low < 0) {
            return "";
        }
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    // Tested after decoding, so that %0A or %00 is caught as well.
    return HasControlByte(path) ? "" : path;
}

std::string PortalRequestPath(std::string_view answer) {
    constexpr std::string_view kStart = "(objectpath ";
    const size_t start = answer.find(kStart);
    if (start == std::string_view::npos) {
        return "";
    }
    size_t at = start + kStart.size();
    std::string path;
    // Serves to tell whether the call was accepted: the answer itself is recognised later by the
    // token, not by this path.
    return ReadQuoted(answer, at, path) && path.size() > 1 && path[0] == '/' ? path : "";
}

PortalResponse ParsePortalResponse(std::string_view line, std::string_view token) {
    PortalResponse response;
    const size_t colon = line.find(':');
    const size_t signal = line.find(kResponse);
    // The signal's name must follow the first colon directly, which leaves out other signals and
    // the monitor's other lines.
    if (token.empty() || colon == std::string_view::npos || signal != colon + 1) {
        return response;
    }
    // The request's path ends in the token we gave: /org/.../request/SENDER/TOKEN.
    const std::string_view path = line.substr(0, colon);
    // The slash before the token makes it a whole path element: token t_1 matches /x/t_1 but not
    // /x/at_1. The size test comes first because the index below relies on it.
    if (path.size() <= token.size() || path.substr(path.size() - token.size()) != token ||
        path[path.size() - token.size() - 1] != '/') {
        return response;
    }
    const std::string_view rest = line.substr(signal + kResponse.size());
    // The comma belongs to the test, so that a code such as 10 is not taken for 1.
    if (rest.substr(0, 2) == "1,") {
        response.kind = PortalResponse::Kind::Cancelled;
        return response;
    }
    // The answer is ours from here on, so whatever cannot be read as a choice stays Failed:
    // another code, no list of addresses, or an empty list.
    response.kind = PortalResponse::Kind::Failed;
    constexpr std::string_view kUris = "'uris': <[";
    const size_t uris = rest.find(kUris);
    if (rest.substr(0, 2) != "0," || uris == std::string_view::npos) {
        return response;
    }
    size_t at = uris + kUris.size();
    std::string uri;
    if (ReadQuoted(rest, at, uri)) {
        response.kind = PortalResponse::Kind::Chosen;
        response.uri = std::move(uri);
    }
    return response;
}

DesktopFolderDialog::DesktopFolderDialog(const ChooserSetup& setup, std::string title)
    : setup_(setup), title_(std::move(title)), left_(PickChoosers(setup)) {
    // One buffer serves the lines of all three processes, so its room is reserved once.
    line_.reserve(engine::ChildProcess::kLongestLine);
}

std::string DesktopFolderDialog::NoChooserMessage(bool headless) {
    // Lines short enough for the game's box.
    if (headless) {
        return std::string("A run without a window opens no folder chooser:\nset ") +
               ChooserSetup::kSetting + " to the folder of photographs.";
    }
    return std::string("No folder chooser is installed.\nInstall zenity (or the desktop's ") +
           "file chooser portal),\nor start the game with " + ChooserSetup::kSetting +
           "\nset to your folder of photographs.";
}

// To be called again and again until the status is no longer Open; after that it keeps returning
// the same status. The setting is settled within the first call.
FolderDialog::Status DesktopFolderDialog::Poll() {
    switch (step_) {
        case Step::Start:
            TryNext();
            break;
        case Step::PortalListening:
        case Step::PortalCalling:
        case Step::PortalWaiting:
            PollPortal();
            break;
        case Step::Zenity:
            PollZenity();
            break;
        case Step::Ended:
            break;
    }
    return status_;
}

// Stops all three processes whichever step was reached, so that no dialog stays open behind a
// finished choice.
void DesktopFolderDialog::End(Status status, const std::string& message) {
    monitor_.Stop();
    call_.Stop();
    zenity_.Stop();
    status_ = status;
    message_ = message;
    step_ = Step::Ended;
}

// The common check for a folder from the setting, the portal or zenity. An unusable one ends the
// dialog without trying the next chooser, since the player has already answered.
void DesktopFolderDialog::Choose(const std::string& folder) {
    std::string why;
    if (!IsUsableFolder(folder, why)) {
        End(Status::Failed,
            "The folder chosen " + why + ":\n" + fund::ShownText(folder, kLongestShownPath));
        return;
    }
    // Set before End, so that a Chosen status comes with its folder.
    folder_ = folder;
    End(Status::Chosen);
}

void DesktopFolderDialog::TryNext() {
    if (left_.empty()) {
        End(Status::NoChooser, NoChooserMessage(setup_.headless));
        return;
    }
    const Chooser next = left_.front();
    // Taken off before it is started: a chooser that fails to start calls TryNext again, and the
    // shrinking list makes that end.
    left_.erase(left_.begin());
    switch (next) {
        case Chooser::Setting: {
            std::string why;
            // Choose would check this too, but its message would not name the setting the player
            // has to correct.
            if (!IsUsableFolder(setup_.setting, why)) {
                End(Status::Failed, std::string(ChooserSetup::kSetting) + " " + why + ":\n" +
                                        fund::ShownText(setup_.setting, kLongestShownPath));
                return;
            }
            Choose(setup_.setting);
            return;
        }
        case Chooser::Portal:
            StartPortal();
            return;
        case Chooser::Zenity:
            StartZenity();
            return;
    }
}

// The monitor must listen before the call is made, or the answer could pass unheard.
void DesktopFolderDialog::StartPortal() {
    static int requests = 0;
    // The process id keeps two running games apart, the counter two dialogs of one game: the
    // second request of process 4321 gets duoscope4321_2. The token becomes an element of a D-Bus
    // object path, which allows only letters, digits and underscores.
    token_ = "duoscope" + std::to_string(::getpid()) + "_" + std::to_string(++requests);
    std::string why;
    if (!monitor_.Start({setup_.gdbus, "monitor", "--session", "--dest", kPortal},
                        engine::ChildProcess::Errors::Dropped, why)) {
        GiveUpOnPortal(why);
        return;
    }
    // Not reset when the call is made, so listening and calling share the one limit. Waiting for
    // the player has none.
    startedAt_ = std::chrono::steady_clock::now();
    step_ = Step::PortalListening;
}

// For failures before the portal has accepted the request, when another chooser can still take
// over. Later ones go to End, or the player might be asked twice.
void DesktopFolderDialog::GiveUpOnPortal(const std::string& why) {
    DUO_LOGI("host", "the file chooser portal is not used: %s", why.c_str());
    monitor_.Stop();
    call_.Stop();
    TryNext();
}

void DesktopFolderDialog::PollPortal() {
    if (step_ == Step::PortalListening) {
        // Any first line is taken as the sign that the monitor listens; its text does not matter.
        if (monitor_.ReadLine(line_)) {
            std::string why;
            const std::string options =
                "{'handle_token': <" + Quoted(token_) + ">, 'directory': <true>, 'modal': <true>}";
            // The empty string is the parent window. Errors go into the output here, so that
            // gdbus's own words reach the log when the call fails.
            if (!call_.Start({setup_.gdbus, "call", "--session", "--dest", kPortal,
                              "--object-path", kPortalPath, "--method",
                              "org.freedesktop.portal.FileChooser.OpenFile", "''", Quoted(title_),
                              options},
                             engine::ChildProcess::Errors::IntoOutput, why)) {
                GiveUpOnPortal(why);
                return;
            }
            step_ = Step::PortalCalling;
        } else if (monitor_.HasEnded() ||
                   std::chrono::steady_clock::now() - startedAt_ > kPortalStartLimit) {
            GiveUpOnPortal("its signals cannot be heard");
            return;
        }
    }
    // Separate tests rather than a switch, so one Poll can pass through several steps. step_ is
    // read afresh each time because a step may have given up and started zenity or ended the
    // dialog.
    if (step_ == Step::PortalCalling) {
        PollPortalCall();
    }
    // The Response can arrive before the call's process is seen to have ended, so the monitor is
    // read during the call too.
    if (step_ == Step::PortalWaiting || step_ == Step::PortalCalling) {
        PollPortalAnswer();
    }
}

// Its few lines wait in the pipe until it has ended.
void DesktopFolderDialog::PollPortalCall() {
    if (!call_.HasEnded()) {
        if (std::chrono::steady_clock::now() - startedAt_ > kPortalStartLimit) {
            GiveUpOnPortal("it does not answer");
        }
        return;
    }
    std::string answer;
    while (call_.ReadLine(line_)) {
        answer += line_;
    }
    // Both are needed: a clean exit and a request path in the output. Otherwise the start of the
    // output becomes the logged reason.
    if (call_.GetExitCode() != 0 || PortalRequestPath(answer).empty()) {
        GiveUpOnPortal(fund::ShownText(answer, 200));
        return;
    }
    step_ = Step::PortalWaiting;
}

void DesktopFolderDialog::PollPortalAnswer() {
    // The limit keeps a burst of signals from holding up the frame; further lines wait for the
    // next Poll. Signals of other programs' requests arrive here too and are passed over as Other.
    for (int lines = 0; lines < 64 && monitor_.ReadLine(line_); ++lines) {
        const PortalResponse response = ParsePortalResponse(line_, token_);
        switch (response.kind) {
            case PortalResponse::Kind::Other:
                continue;
            case PortalResponse::Kind::Cancelled:
                End(Status::Cancelled);
                return;
            case PortalResponse::Kind::Failed:
                End(Status::Failed, "The desktop's folder chooser failed.");
                return;
            case PortalResponse::Kind::Chosen: {
                const std::string path = PathOfFileUri(response.uri);
                // A chooser may also offer places on other machines, whose addresses have no local
                // path.
                if (path.empty()) {
                    End(Status::Failed, "The chosen folder is not a folder of this computer.");
                } else {
                    Choose(path);
                }
                return;
            }
        }
    }
    if (step_ == Step::PortalWaiting && monitor_.HasEnded()) {
        End(Status::Failed, "The desktop's folder chooser went away.");
    }
}

void DesktopFolderDialog::StartZenity() {
    std::string why;
    std::vector<std::string> argv = {setup_.zenity, "--file-selection", "--directory",
                                     "--title=" + title_};
    if (!setup_.home.empty()) {
        // The closing slash makes zenity open the folder itself instead of marking it inside its
        // parent: /home/a is passed as /home/a/.
        argv.push_back("--filename=" + setup_.home + (setup_.home.back() == '/' ? "" : "/"));
    }
    if (!zenity_.Start(argv, engine::ChildProcess::Errors::Dropped, why)) {
        DUO_LOGW("host", "zenity cannot be started: %s", why.c_str());
        TryNext();
        return;
    }
    // Serves as scratch space for zenity's output until it ends, so it must start empty for
    // PollZenity to recognise the first line.
    folder_.clear();
    step_ = Step::Zenity;
}

void DesktopFolderDialog::PollZenity() {
    // Asked first: once it has ended, all it printed is waiting in the pipe.
    const bool ended = zenity_.HasEnded();
    while (zenity_.ReadLine(line_)) {
        if (folder_.empty()) {
            folder_ = line_;  // the first line: the folder chosen
        }
    }
    if (!ended) {
        return;
    }
    const int code = zenity_.GetExitCode();
    // Copied and cleared, so that after a cancelled or failed run GetFolder returns nothing, and
    // Choose is not handed a reference to the member it assigns.
    const std::string chosen = folder_;
    folder_.clear();
    // zenity exits with 0 after a choice and with 1 when the player cancels or closes it. A 0
    // without any folder printed counts as a failure.
    if (code == 0 && !chosen.empty()) {
        Choose(chosen);
    } else if (code == 1) {
        End(Status::Cancelled);
    } else {
        End(Status::Failed, "zenity could not show its folder chooser (code " +
                                std::to_string(code) + ").");
    }
}

}  // namespace host
