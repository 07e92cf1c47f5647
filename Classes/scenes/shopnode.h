// CShopNode: one package of the catalogue on the catalogue's board - its catalogue picture
// and title, and one action at a time: "Download" while it is not installed, "Update" while
// another version is installed, a delete button once it is installed, and a progress bar
// while its download runs. It listens to the download manager for its package's address, so
// reports of a download started on an earlier visit reach it too.
//
// The tile shows and forwards: what a tap does to the installed packages is the package
// library's (CPackageLibrary). A catalogue tile (CCatalogueTile) owned by the board it is
// added to; it leaves the download manager when it is refilled or destroyed.
//
// While a download runs the tile also says how far it is and how large ("45% of 2.4 MB",
// once the host knows the size) and offers "Cancel", which stops it and shows the tile's
// action again, with no alert (the player asked).
#pragma once

#include <array>
#include <string>

#include "content/downloadmgr.h"
#include "content/packageinfo.h"
#include "engine/Label.h"
#include "engine/Math.h"
#include "scenes/cataloguetile.h"

class CImagePackages;
class CProgressBar;

class CShopNode : public CCatalogueTile, public DownloadCallback {
public:
    // The tile's states, each showing the button of the same index (none while downloading);
    // NO_STATE for an entry that offers nothing (inner, built in).
    enum TYPE {
        NO_STATE = -1,
        NOT_INSTALLED = 0,
        OTHER_VERSION = 1,
        INSTALLED = 3,
        DOWNLOADING = 4
    };
    static constexpr int kStates = 5;
    // Where a built-in package would have its button.
    static constexpr const char* kIncludedText = "Included";

    // Null when the tile frame is missing.
    static CShopNode* CreateInstance();

    CShopNode() = default;

    // Shows the entry: its picture from packages (a frame for an inner entry), title, bar and
    // buttons in the state the package library gives (which lists a complete installation the
    // installed list lacks on the way). False when there is no picture; the tile then shows
    // the rest without it.
    bool SetInfo(CImagePackages* packages, const PackageInfo& info);
    const PackageInfo& GetInfo() const { return info_; }

    // Shows the button of that state and hides the others.
    void Enable(TYPE type);
    // The state shown: that of the visible button, DOWNLOADING while the bar shows, NO_STATE
    // without either (an inner or built-in entry).
    TYPE GetState() const;

    virtual void OnDownload(engine::Ref* sender);
    virtual void OnUpdate(engine::Ref* sender);
    virtual void OnDelete(engine::Ref* sender);
    void OnCancel(engine::Ref* sender);
    // The delete question's answer: 1 deletes the package, anything else keeps it.
    void OnDeleteDialogClose(void* box, int code);

    void OnProgress(const std::string& url, int progress) override;
    void OnComplete(const std::string& url, RESULT result) override;

    CProgressBar* GetProgressBar() const { return progressBar_; }
    engine::Label* GetProgressLabel() const { return progressLabel_; }
    // "45%", or "45% of 2.4 MB" with the size in KiB.
    static std::string ProgressText(int percent, int32_t sizeKiB);
    engine::Node* GetStateNode(TYPE type) const;

    // The alert a failed download shows.
    static std::string FailureText(const std::string& name);
    static std::string DeleteQuestion(const std::string& name);

protected:
    ~CShopNode() override;

private:
    void AddButtons();
    // The state the package library gives the entry.
    TYPE LibraryState();
    void ShowProgress(bool shown);
    // A download ended without a new installation: the alert, and the state the library
    // gives (an older version may still be installed).
    void ShowFailure(const std::string& url);

    PackageInfo info_;
    CProgressBar* progressBar_ = nullptr;  // children of the tile
    engine::Label* progressLabel_ = nullptr;
    std::array<engine::Node*, kStates> stateNodes_{};
};
