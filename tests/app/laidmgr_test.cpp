/*
 * Writes a small content file under temporary resources, builds the id table from it and looks ids
 * up, then does the same with no file and with a damaged one.
 */
#include "app/laidmgr.h"

#include <gtest/gtest.h>

#include "support/game_files.h"

namespace {

TEST(CLAIdMgrTest, ReadsTheLeaderboardSectionAndTheLaterRecordWins) {
    duo_test::GameFiles files;
    duo_test::WriteContentFile(files.Resources() + "la.txt.cpt",
                               "Other {\n  id=3,val=ignored\n}\n"
                               "Leaderboard {\n"
                               "  id=1,val=early\n"
                               "  id=2,val=lb.second\n"
                               "  id=1,val=lb.first\n"
                               "  val=no-number\n"
                               "}\n");
    const CLAIdMgr table(CLAIdMgr::kFileName);
    EXPECT_EQ(table.GetLeaderboardId(1), "lb.first");
    EXPECT_EQ(table.GetLeaderboardId(2), "lb.second");
    // A record without an id is stored under 0.
    EXPECT_EQ(table.GetLeaderboardId(0), "no-number");
    // Id 3 occurs only in the Other section, so it counts as unknown, and an unknown id gives an
    // empty string.
    EXPECT_EQ(table.GetLeaderboardId(3), "");
}

TEST(CLAIdMgrTest, AMissingOrDamagedFileGivesAnEmptyTable) {
    duo_test::GameFiles files;
    EXPECT_EQ(CLAIdMgr(CLAIdMgr::kFileName).GetLeaderboardId(1), "");
    duo_test::WriteBytes(files.Resources() + "la.txt.cpt", {1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(CLAIdMgr(CLAIdMgr::kFileName).GetLeaderboardId(1), "");
}

}  // namespace
