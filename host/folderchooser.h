// The desktop's folder choosers, behind the game's FolderDialog. Tried in this order:
//   - the setting DUO_PHOTO_FOLDER, when set: that folder, with no dialog (for scripted runs
//     and tests; nothing else is tried);
//   - the file chooser portal of the desktop (xdg-desktop-portal), through gdbus: a monitor
//     of the portal's signals is started first, then FileChooser.OpenFile is called with a
//     token of ours and directory set, and the Response signal of the request with that token
//     carries the folder's file:// address;
//   - zenity --file-selection --directory, which prints the folder; it opens in the
//     player's home folder (its own first view, the recent files, offers no folder).
// A chooser that is missing is skipped, one that fails (no portal service on the bus) gives
// way to the next; a run without a window opens none. Every program is started directly
// with its arguments (never through a shell) and reaped; what they print is checked before
// it becomes a path: an absolute path of an existing folder, without control bytes, and
// for the portal a local file:// address.
//
// Made by the opener the shell installs; owned by the game. Frame thread only.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "app/folderdialog.h"
#include "engine/ChildProcess.h"

namespace host {

enum class Chooser { Setting, Portal, Zenity };

// What the choice of chooser depends on.
struct ChooserSetup {
    static constexpr const char* kSetting = "DUO_PHOTO_FOLDER";

    bool headless = false;
    std::string setting;  // the value of kSetting, "" when unset
    std::string gdbus;    // the programs' paths, "" when not installed
    std::string zenity;
    bool sessionBus = false;  // a session bus to reach the portal on
    std::string home;         // the folder zenity opens in, "" for its own choice

    // This process's: its environment and PATH.
    static ChooserSetup OfThisProcess(bool headless);
};

// The choosers to try, in order; none when there is nothing to open.
std::vector<Chooser> PickChoosers(const ChooserSetup& setup);

// Whether path names an existing folder the game may read photographs from: absolute,
// without control bytes, a folder (or a link to one). False with the reason otherwise.
bool IsUsableFolder(const std::string& path, std::string& why);

// The path of a local file:// address (percent-decoded; the host empty or "localhost"), or
// "" for any other address or one that decodes to a control byte.
std::string PathOfFileUri(std::string_view uri);

// The request path in gdbus call's answer to OpenFile, "(objectpath '/...',)"; "" if none.
std::string PortalRequestPath(std::string_view answer);

// A line of gdbus monitor, for the Response of the request whose token is token.
struct PortalResponse {
    enum class Kind { Other, Chosen, Cancelled, Failed };
    Kind kind = Kind::Other;  // Other: not that request's Response
    std::string uri;          // Chosen: the first address
};
PortalResponse ParsePortalResponse(std::string_view line, std::string_view token);

class DesktopFolderDialog : public FolderDialog {
public:
    // How long the portal may take to show it listens, and to answer the call.
    static constexpr std::chrono::seconds kPortalStartLimit{10};

    DesktopFolderDialog(const ChooserSetup& setup, std::string title);
    ~DesktopFolderDialog() override = default;

    Status Poll() override;
    const std::string& GetFolder() const override { return folder_; }
    const std::string& GetMessage() const override { return message_; }

    static std::string NoChooserMessage(bool headless);

private:
    enum class Step { Start, PortalListening, PortalCalling, PortalWaiting, Zenity, Ended };

    void TryNext();
    void StartPortal();
    void PollPortal();
    void PollPortalCall();
    void PollPortalAnswer();
    void StartZenity();
    void PollZenity();
    void End(Status status, const std::string& message = "");
    void Choose(const std::string& folder);
    void GiveUpOnPortal(const std::string& why);

    ChooserSetup setup_;
    std::string title_;
    std::vector<Chooser> left_;  // still to try
    Step step_ = Step::Start;
    Status status_ = Status::Open;
    std::string folder_;
    std::string message_;
    std::string token_;
    engine::ChildProcess monitor_;
    engine::ChildProcess call_;
    engine::ChildProcess zenity_;
    std::chrono::steady_clock::time_point startedAt_;
    std::string line_;
};

}  // namespace host
