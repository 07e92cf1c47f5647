// FolderDialog: the platform's own dialog in which the player chooses a folder (on the
// desktop: the file chooser portal, or zenity). The game opens one and looks at it each frame
// until the player has decided; the host provides them through the opener it installs at
// start-up, the way it receives the alert box. Without an opener (or a chooser) the dialog
// says at once that there is none, with a message for the player.
//
// The game owns what Open gives; destroying it closes a dialog still open. Frame thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

class FolderDialog {
public:
    enum class Status {
        Open,       // the player is choosing
        Chosen,     // GetFolder names the folder, an absolute path of an existing folder
        Cancelled,  // the player closed the dialog without a folder
        NoChooser,  // there is no chooser to open; GetMessage says what to install
        Failed      // the chooser did not work; GetMessage says why
    };

    using Opener = std::function<std::unique_ptr<FolderDialog>(const std::string& title)>;
    // The host's; an empty one leaves the game without choosers.
    static void SetOpener(Opener opener);
    // Opens a dialog titled title (never null).
    static std::unique_ptr<FolderDialog> Open(const std::string& title);

    virtual ~FolderDialog() = default;
    // Looks at the dialog without waiting.
    virtual Status Poll() = 0;
    virtual const std::string& GetFolder() const = 0;
    virtual const std::string& GetMessage() const = 0;
};

// A dialog that has already ended, the way a host's may end before it opens anything.
class CFolderAnswer : public FolderDialog {
public:
    CFolderAnswer(Status status, std::string folder, std::string message)
        : status_(status), folder_(std::move(folder)), message_(std::move(message)) {}
    Status Poll() override { return status_; }
    const std::string& GetFolder() const override { return folder_; }
    const std::string& GetMessage() const override { return message_; }

private:
    Status status_;
    std::string folder_;
    std::string message_;
};
