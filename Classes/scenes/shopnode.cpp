/*
 * Fills a catalogue tile for one package and keeps its buttons and progress bar in step with the
 * download manager and the package library. SetInfo rebuilds the tile and registers it for reports
 * on the package's address; taps then start or cancel a download, or delete the package after a
 * question. OnProgress and OnComplete bring the manager's reports and move the tile into and out
 * of its downloading state. No field holds the state: GetState reads it back from what is visible.
 * Enable switches the buttons and ShowProgress the bar with its label, so a change to or from
 * downloading needs both calls.
 */
#include "scenes/shopnode.h"

#include "app/audio.h"
#include "app/command.h"
#include "app/enviroment.h"
#include "content/imagepackage.h"
#include "content/packagedata.h"
#include "content/packagelibrary.h"
#include "engine/Alert.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "scenes/querydialog.h"
#include "ui/menuitemframe.h"
#include "ui/progressbar.h"

namespace {

constexpr const char* kAlertTitle = "Duoscope";

}  // namespace

CShopNode* CShopNode::CreateInstance() {
    CShopNode* node = engine::CreateAutoreleased<CShopNode>();
    return node->InitFrame() ? node : nullptr;  // the pool frees a tile without its frame
}

// The download manager was given this tile's pointer in SetInfo, so it has to be taken back before
// the tile is gone, or a later report would reach a destroyed object.
CShopNode::~CShopNode() {
    CDownloadMgr::Instance().DelCallBack(this);
}

bool CShopNode::SetInfo(CImagePackages* packages, const PackageInfo& info) {
    // A tile can be refilled with another package. Leaving the manager first keeps reports for the
    // old address from being shown on the new entry.
    CDownloadMgr::Instance().DelCallBack(this);
    info_ = info;
    RemoveAllChildrenWithCleanup(true);
    // The bar, the label and the buttons were children and have just been removed, so the pointers
    // to them are cleared before anything can use them.
    progressBar_ = nullptr;
    progressLabel_ = nullptr;
    stateNodes_.fill(nullptr);

    engine::Sprite* picture = nullptr;
    if (info_.IsInner()) {
        // An inner entry's picture is a frame of the loaded sheets; any other comes from packages,
        // and with packages null the tile simply has no picture.
        picture = engine::Sprite::CreateWithSpriteFrameName(info_.GetInfoImage());
    } else if (packages != nullptr) {
        picture = packages->CreateSprite(info_.GetInfoImage());
    }
    CDownloadMgr::Instance().AddCallBack(this, info_.GetUrl());
    if (picture != nullptr) {
        AddPicture(picture);
    }
    AddTitle(info_.GetTitle());
    progressBar_ = AddProgressBar();
    progressLabel_ = AddProgressLabel();
    AddButtons();
    // Inner entries have nothing to download. Built-in packages ship with the game: there is
    // nothing to fetch, and deleting would only wipe the player's progress on them.
    const TYPE state = LibraryState();
    if (info_.IsBuiltIn() && !info_.IsInner()) {
        AddNote(kIncludedText);
    }
    // The library's state does not cover a running download, so a tile filled during one first
    // shows its ordinary button; the next OnProgress switches it over.
    Enable(state);
    return picture != nullptr;
}

// Makes one button per state and files it under the state's number, for Enable to choose from.
// They can share one position because Enable shows at most one. There is no state 2, so that slot
// stays null, as does the slot of a button that could not be made; users of the array check for
// this.
void CShopNode::AddButtons() {
    engine::Menu* menu = AddMenu();
    const auto add = [menu, this](int type, CMenuItemFrame* item) {
        if (item != nullptr) {
            menu->AddChild(item);
            item->SetPosition(0.0f, 0.0f);
            item->SetVisible(false);
            stateNodes_[static_cast<size_t>(type)] = item;
        }
    };
    add(NOT_INSTALLED, CMenuItemFrame::Create("btn7", "Download",
                                              [this](engine::Ref* sender) { OnDownload(sender); }));
    add(OTHER_VERSION, CMenuItemFrame::Create("btn7", "Update",
                                              [this](engine::Ref* sender) { OnUpdate(sender); }));
    add(INSTALLED,
        CMenuItemFrame::Create("SDelete", [this](engine::Ref* sender) { OnDelete(sender); }));
    // This item does not go through add, which would hide it. The Enable at the end of SetInfo
    // does so, since LibraryState does not return DOWNLOADING.
    stateNodes_[DOWNLOADING] =
        AddCancel(*menu, [this](engine::Ref* sender) { OnCancel(sender); });
}

// Asks the library afresh at each call, so it suits the moments when a download has ended without
// success: an interrupted update comes back as OTHER_VERSION, not as NOT_INSTALLED. Inner and
// built-in entries give NO_STATE.
CShopNode::TYPE CShopNode::LibraryState() {
    switch (CPackageLibrary::Instance().Settle(info_)) {
        case CPackageLibrary::Standing::Installed:
            return INSTALLED;
        case CPackageLibrary::Standing::OtherVersion:
            return OTHER_VERSION;
        case CPackageLibrary::Standing::NotInstalled:
            return NOT_INSTALLED;
        case CPackageLibrary::Standing::Inner:
        case CPackageLibrary::Standing::BuiltIn:
            break;
    }
    return NO_STATE;
}

void CShopNode::Enable(TYPE type) {
    for (size_t index = 0; index < stateNodes_.size(); ++index) {
        if (stateNodes_[index] != nullptr) {
            // NO_STATE is -1 and matches no index, so passing it hides every button.
            stateNodes_[index]->SetVisible(static_cast<int>(index) == type);
        }
    }
}

CShopNode::TYPE CShopNode::GetState() const {
    // The bar decides before any button does. The shop scene relies on this answer to keep a row
    // whose download is still running when it scrolls out of view.
    if (progressBar_ != nullptr && progressBar_->IsVisible()) {
        return DOWNLOADING;
    }
    for (TYPE type : {NOT_INSTALLED, OTHER_VERSION, INSTALLED}) {
        const engine::Node* node = stateNodes_[static_cast<size_t>(type)];
        if (node != nullptr && node->IsVisible()) {
            return type;
        }
    }
    return NO_STATE;
}

engine::Node* CShopNode::GetStateNode(TYPE type) const {
    // The range check comes before the cast, as NO_STATE turned into a size_t would be a huge
    // index. A number without a button, such as 2, gives null.
    return type >= 0 && type < kStates ? stateNodes_[static_cast<size_t>(type)] : nullptr;
}

void CShopNode::ShowProgress(bool shown) {
    if (progressBar_ != nullptr) {
        progressBar_->SetVisible(shown);
    }
    if (progressLabel_ != nullptr) {
        progressLabel_->SetVisible(shown);
        if (shown) {
            // The percentage is read from the bar, so a new value has to be set there before this
            // is called, as OnProgress does.
            const int percent = progressBar_ != nullptr ? progressBar_->GetVal() : 0;
            progressLabel_->SetString(
                ProgressText(percent, CDownloadMgr::Instance().GetSizeKiB(info_.GetUrl())));
        }
    }
}

std::string CShopNode::ProgressText(int percent, int32_t sizeKiB) {
    std::string text = std::to_string(percent) + "%";
    // A size of 0 or less counts as unknown, and the percentage stands alone.
    if (sizeKiB <= 0) {
        return text;
    }
    if (sizeKiB < 1024) {
        return text + " of " + std::to_string(sizeKiB) + " KB";
    }
    // Works in tenths of a megabyte, rounded to the nearest by adding half of 1024. For 2458 KiB
    // that is (24580 + 512) / 1024 = 24, shown as "2.4 MB"; 1024 KiB gives 10, shown as "1.0 MB".
    // The product is taken in 64 bits because ten times a large size would not fit in 32.
    const int tenths = static_cast<int>((static_cast<int64_t>(sizeKiB) * 10 + 512) / 1024);
    return text + " of " + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
}

void CShopNode::OnCancel(engine::Ref* /*sender*/) {
    CAudio::Instance().ButtonClick();
    CDownloadMgr::Instance().Cancel(info_.GetUrl());
    ShowProgress(false);
    // The library is asked again because the cancelled download may have been an update, in which
    // case "Update" has to return and not "Download".
    Enable(LibraryState());
    Analytics::Event("download", info_.GetUrl(), "cancel");
}

void CShopNode::OnDownload(engine::Ref* /*sender*/) {
    CAudio::Instance().ButtonClick();
    CDownloadMgr::Instance().Download(info_.GetUrl(), CPackageLibrary::ArchivePath(info_));
    // The tile changes over at once and does not wait for the first report, so "Cancel" is there
    // from the start.
    ShowProgress(true);
    Enable(DOWNLOADING);
}

void CShopNode::OnUpdate(engine::Ref* sender) {
    CAudio::Instance().ButtonClick();
    OnDownload(sender);
}

void CShopNode::OnDelete(engine::Ref* /*sender*/) {
    CAudio::Instance().ButtonClick();
    // The question belongs on the scene, two levels up from the tile, so that it does not scroll
    // with the board. A tile that is not on a board within a scene asks nothing.
    engine::Node* board = GetParent();
    engine::Node* scene = board != nullptr ? board->GetParent() : nullptr;
    if (scene == nullptr) {
        return;
    }
    CQueryDialog::CreateInstance(scene,
                                 CQueryDialog::Answer(*this, &CShopNode::OnDeleteDialogClose),
                                 DeleteQuestion(info_.name), "OK", "Cancel");
}

void CShopNode::OnDeleteDialogClose(void* /*box*/, int code) {
    if (code != 1) {
        Analytics::Event("Delete", info_.name, "0");
        return;
    }
    // The button changes only after the library reports success. A failed deletion leaves the tile
    // as it was and is logged with "0", the same as a declined question.
    if (!CPackageLibrary::Instance().Delete(info_)) {
        Analytics::Event("Delete", info_.name, "0");
        return;
    }
    Enable(NOT_INSTALLED);
    Analytics::Event("Delete", info_.name, "1");
}

void CShopNode::OnProgress(const std::string& /*url*/, int progress) {
    if (progressBar_ == nullptr) {
        return;
    }
    // A hidden bar means the download was not started from this tile as it now stands, for
    // instance on an earlier visit, so the buttons have to be switched too.
    if (!progressBar_->IsVisible()) {
        ShowProgress(true);
        Enable(DOWNLOADING);
    }
    progressBar_->SetVal(progress);
    ShowProgress(true);
}

void CShopNode::ShowFailure(const std::string& url) {
    engine::ShowAlert(FailureText(info_.name), kAlertTitle);
    ShowProgress(false);
    Enable(LibraryState());
    // The event carries the percentage reached, or 0 when there is no bar.
    Analytics::Event("download", url, progressBar_ != nullptr ? progressBar_->GetVal() : 0);
}

// What arrived is checked before it is listed: a download reported complete that lacks a
// level or a picture is no installation, and the player hears of it as of a failure.
void CShopNode::OnComplete(const std::string& url, RESULT result) {
    if (result == FAILED) {
        ShowFailure(url);
        return;
    }
    // A result that is neither failure nor success leaves the tile unchanged.
    if (result != SUCCEEDED) {
        return;
    }
    std::string why;
    // Install fills why with the reason when it refuses. That goes to the log, while the player
    // gets the same alert as for a failed download.
    if (!CPackageLibrary::Instance().Install(info_, why)) {
        DUO_LOGW("content", "%s is not installed: %s", info_.name.c_str(), why.c_str());
        ShowFailure(url);
        return;
    }
    ShowProgress(false);
    if (const PackageInfo* listed = CLocalPackageData::Instance().Find(info_.name)) {
        // The listed entry is copied into info_, so the tile keeps its own record and not a
        // pointer into the installed list. If the name is not found, the catalogue's entry stays.
        info_ = *listed;  // with the levels it was installed with
    }
    Enable(INSTALLED);
    Analytics::Event("download", url, "ok");
}

std::string CShopNode::FailureText(const std::string& name) {
    return "Download " + name + " failed, please try again later!";
}

std::string CShopNode::DeleteQuestion(const std::string& name) {
    return "Do you want to delete\n" + name + "?";
}
