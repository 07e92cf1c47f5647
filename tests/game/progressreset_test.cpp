/*
 * Checks that a reset returns the player's counters and puzzle records to their starting state
 * while the package files stay on disk. The test fills the save singleton, creates three packages,
 * two of them with records, and calls ResetProgress once. It then looks at the result through
 * reloaded data, the file system and the shared puzzle manager.
 */
#include "game/progressreset.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "content/packagedata.h"
#include "game/puzzledata.h"
#include "storage/storagedata.h"
#include "support/game_files.h"

namespace {

namespace fs = std::filesystem;

TEST(ProgressResetTest, StartsThePlayerAfreshAndKeepsThePackages) {
    duo_test::GameFiles files;
    CGStorageData& save = CGStorageData::Instance();
    save.SetFileName(files.Storage() + "save.dat");
    save.gameData.xp = 5000;
    save.gameData.magnifier = 40;
    save.gameData.freeGetTime = 123;
    save.statistics.playTime = 7200;
    save.statistics.reviewPrompts = 1;
    save.statistics.seenCatalogueVersion = 6;
    CPackageData installed;
    for (const char* name : {"Alpha", "Beta", "Never_Played"}) {
        PackageInfo package;
        package.name = name;
        installed.Add(package);
        fs::create_directories(package.GetSaveDirName());
        duo_test::WriteBytes(package.GetSaveDirName() + "/1.jpg.cpt", {1, 2, 3});
        // Never_Played gets a folder and a picture but no record, so the end of the test can tell
        // whether a reset creates records for packages that had none.
        if (package.name != "Never_Played") {
            CPuzzleData progress(package.GetRecordFile());
            progress.GetResult(1)->best = 33;
            ASSERT_TRUE(progress.Save());
            ASSERT_TRUE(progress.SetClearedRelaxed(2));
        }
    }
    // Makes the manager hold Alpha's record before the reset; without this call the last check
    // could not catch a stale copy kept in memory.
    CGPuzzlesDataMgr::Instance().GetPuzzleData(installed.Find("Alpha")->GetRecordFile());

    ASSERT_TRUE(ResetProgress(installed));

    // save refers to this same instance, so the expectations below see the state after the reload.
    CGStorageData::Instance().Load();
    EXPECT_EQ(save.gameData.GetXp(), 0);
    // The starting stock of magnifiers is 3, not 0, so 40 must drop to 3.
    EXPECT_EQ(save.gameData.GetMagnifier(), 3);
    EXPECT_EQ(save.gameData.freeGetTime, 0);
    EXPECT_EQ(save.statistics.playTime, 0);
    EXPECT_EQ(save.statistics.reviewPrompts, 0);
    EXPECT_EQ(save.statistics.seenCatalogueVersion, 6) << "what the catalogue showed stays";
    for (const char* name : {"Alpha", "Beta"}) {
        const PackageInfo& package = *installed.Find(name);
        CPuzzleData progress(package.GetRecordFile());
        EXPECT_TRUE(progress.Load()) << name << ": a fresh record, not none";
        EXPECT_EQ(progress.GetCompleteLevel(), 0) << name;
        EXPECT_FALSE(fs::exists(progress.GetRelaxedFileName())) << name;
    }
    EXPECT_FALSE(fs::exists(installed.Find("Never_Played")->GetRecordFile()));
    for (const char* name : {"Alpha", "Beta", "Never_Played"}) {
        EXPECT_TRUE(fs::exists(installed.Find(name)->GetSaveDirName() + "/1.jpg.cpt")) << name;
    }
    EXPECT_EQ(CGPuzzlesDataMgr::Instance()
                  .GetPuzzleData(installed.Find("Alpha")->GetRecordFile())
                  ->GetCompleteLevel(),
              0)
        << "the record held before is read again";
    // The singleton outlives this test, while the path set at the start came from the local files
    // object.
    save.SetFileName("");
}

}  // namespace
