/*
 * Turns the elapsed seconds of a win into points, texts and saved records. RecordVictory leads: it
 * feeds the new total to the score command and the event text, then writes two separate stores,
 * the player save first and the package's progress after it. The package and level in the event
 * come from CGData, so that state must still be the won game's.
 */
#include "game/victorydialog.h"

#include <algorithm>
#include <cstdio>

#include "app/command.h"
#include "content/gdata.h"
#include "game/puzzledata.h"
#include "storage/storagedata.h"

namespace {
constexpr int kBaseXp = 100;
constexpr int kParSeconds = 120;
constexpr int kLeaderboard = 1;
}  // namespace

int VictoryXp(int elapsed) {
    // A win after 45 s earns 100 + 75 = 175; from 120 s on the bonus stays 0.
    return kBaseXp + std::max(0, kParSeconds - elapsed);
}

std::string VictoryTimeText(int elapsed) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", elapsed / 60, elapsed % 60);
    return text;
}

std::string VictoryEventText(int elapsed, int xp, int total) {
    const CGData& state = CGData::Instance();
    return "time=" + VictoryTimeText(elapsed) + "|xp=" + std::to_string(xp) +
           "|totalxp=" + std::to_string(total) + "|package=" + state.GetPackage().name +
           "|level=" + std::to_string(state.GetLevel());
}

VictoryRecord RecordVictory(int level, int elapsed, const CLAIdMgr& boards, bool relaxed) {
    VictoryRecord record;
    record.xp = VictoryXp(elapsed);
    CGStorageData& save = CGStorageData::Instance();
    record.total = save.gameData.AddXp(record.xp);
    const std::string board = boards.GetLeaderboardId(kLeaderboard);
    if (!board.empty() && !relaxed) {
        SendCommand("submit_score", board + "," + std::to_string(record.total));
    }
    Analytics::Event("Play", "Win", VictoryEventText(elapsed, record.xp, record.total));
    save.Save();

    // The current package's own record, whatever another scene left held.
    CPuzzleData* progress =
        CGPuzzlesDataMgr::Instance().GetPuzzleData(CGData::Instance().GetPackage().GetRecordFile());
    if (progress != nullptr && relaxed) {
        progress->SetClearedRelaxed(level);
    } else if (progress != nullptr) {
        // A level without an entry leaves newRecord false and skips this save.
        if (Result* result = progress->GetResult(level)) {
            record.newRecord = result->Set(elapsed);
            progress->Save();
        }
    }
    return record;
}
