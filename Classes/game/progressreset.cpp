/*
 * Resets the player save, then walks the installed packages to blank their best times and delete
 * their relaxed lists, carrying on after a failure and reporting it at the end.
 */
#include "game/progressreset.h"

#include <filesystem>

#include "content/packagedata.h"
#include "game/puzzledata.h"
#include "storage/storagedata.h"

bool ResetProgress(CPackageData& installed) {
    CGStorageData& save = CGStorageData::Instance();
    save.gameData.Reset();
    save.statistics.playTime = 0;
    save.statistics.reviewPrompts = 0;
    bool ok = save.Save();
    // The held record still has the old times, and a later Save of it would write them back.
    CGPuzzlesDataMgr::Instance().Forget();
    for (PackageInfo* package = installed.First(); package != nullptr; package = installed.Next()) {
        // A record with nothing completed, written over the old one.
        const CPuzzleData blank(package->GetRecordFile());
        std::error_code ec;
        if (std::filesystem::exists(package->GetRecordFile(), ec)) {
            ok = blank.Save() && ok;
        }
        // A list that was never there leaves ec clear, so it counts as success.
        std::filesystem::remove(blank.GetRelaxedFileName(), ec);
        ok = !ec && ok;
    }
    return ok;
}
