/*
 * Opens folder dialogs through the opener the host installed, and answers with an already finished
 * dialog when that gives nothing.
 */
#include "app/folderdialog.h"

namespace {

FolderDialog::Opener& TheOpener() {
    static FolderDialog::Opener opener;
    return opener;
}

}  // namespace

void FolderDialog::SetOpener(Opener opener) {
    TheOpener() = std::move(opener);
}

std::unique_ptr<FolderDialog> FolderDialog::Open(const std::string& title) {
    std::unique_ptr<FolderDialog> dialog;
    if (TheOpener()) {
        dialog = TheOpener()(title);
    }
    // Covers both a missing opener and one that returned null.
    if (!dialog) {
        dialog = std::make_unique<CFolderAnswer>(Status::NoChooser, "",
                                                 "This game has no folder chooser.");
    }
    return dialog;
}
