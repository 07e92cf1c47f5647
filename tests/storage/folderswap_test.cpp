/*
 * Builds small folder trees in a temporary directory, swaps a staging folder into the place of a
 * target folder, and compares what is on disk afterwards. A test lays out both sides with Write,
 * calls SwapIntoPlace with a FolderSwap that says what to carry over, what to leave out and which
 * files belong to the user, then reads the result back. The last test starts from trees laid out
 * by hand, with a folder already set aside, and puts them right with RestoreSetAside.
 */
#include "storage/folderswap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/tree_snapshot.h"

namespace {

namespace fs = std::filesystem;

void Write(const std::string& path, const std::string& text) {
    duo_test::WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

std::string Text(const std::string& path) {
    const auto bytes = duo_test::ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

class FolderSwapTest : public ::testing::Test {
protected:
    std::string Folder() const { return dir_ / "Pack"; }
    // A sibling of the target, so one listing of dir_ shows both and reveals a staging folder that
    // was left behind.
    std::string Staging() const { return dir_ / "Pack%staging"; }

    duo_test::TempDir dir_;
};

TEST_F(FolderSwapTest, AFirstInstallationMovesTheStagingFolderInWithoutTheUsersFiles) {
    Write(Staging() + "/1.jpg.cpt", "new");
    Write(Staging() + "/save.dat", "progress made up by the archive");
    std::string error;
    // With no old folder there is no user's save.dat to keep, and the staged one is dropped rather
    // than installed.
    ASSERT_TRUE(fund::SwapIntoPlace(Staging(), Folder(), {.usersFiles = {"save.dat"}}, error))
        << error;
    EXPECT_EQ(duo_test::ListFiles(dir_.Path()),
              (std::vector<std::string>{"Pack/", "Pack/1.jpg.cpt"}));
}

TEST_F(FolderSwapTest, AnUpdateReplacesTheFilesAndKeepsWhatOnlyTheOldFolderHad) {
    Write(Folder() + "/1.jpg.cpt", "old picture");
    Write(Folder() + "/save.dat", "progress");
    Write(Folder() + "/sub/kept.txt", "kept");
    Write(Folder() + "/info.zip", "the archive itself");
    Write(Staging() + "/1.jpg.cpt", "new picture");
    Write(Staging() + "/2.jpg.cpt", "new level");
    std::string error;
    // leaveOut takes a full path inside the old folder, while usersFiles takes bare names.
    const fund::FolderSwap how{.carryOver = true, .leaveOut = Folder() + "/info.zip"};
    ASSERT_TRUE(fund::SwapIntoPlace(Staging(), Folder(), how, error)) << error;
    // 1.jpg.cpt is on both sides and comes from staging; save.dat and sub/kept.txt exist only in
    // the old folder and are carried over; info.zip is old too but left out.
    EXPECT_EQ(duo_test::ListFiles(dir_.Path()),
              (std::vector<std::string>{"Pack/", "Pack/1.jpg.cpt", "Pack/2.jpg.cpt",
                                        "Pack/save.dat", "Pack/sub/", "Pack/sub/kept.txt"}));
    EXPECT_EQ(Text(Folder() + "/1.jpg.cpt"), "new picture");
    EXPECT_EQ(Text(Folder() + "/save.dat"), "progress");
}

TEST_F(FolderSwapTest, TheUsersFilesAreNeverTakenFromTheNewFolder) {
    // A user's file must survive even when nothing else is carried over, so usersFiles has to work
    // independently of carryOver.
    for (const bool carryOver : {true, false}) {
        Write(Folder() + "/save.dat", "the player's progress");
        Write(Staging() + "/save.dat", "an unreadable file from the archive");
        Write(Staging() + "/1.jpg.cpt", "new picture");
        std::string error;
        const fund::FolderSwap how{.carryOver = carryOver, .usersFiles = {"save.dat"}};
        ASSERT_TRUE(fund::SwapIntoPlace(Staging(), Folder(), how, error)) << error;
        EXPECT_EQ(Text(Folder() + "/save.dat"), "the player's progress");
        EXPECT_FALSE(fs::exists(Staging()));
    }
}

TEST_F(FolderSwapTest, WithoutCarryingOverTheOldFolderGoesWhole) {
    Write(Folder() + "/old.txt", "old");
    Write(Staging() + "/new.txt", "new");
    std::string error;
    // The default FolderSwap carries nothing over and names no user's files.
    ASSERT_TRUE(fund::SwapIntoPlace(Staging(), Folder(), {}, error)) << error;
    EXPECT_EQ(duo_test::ListFiles(dir_.Path()),
              (std::vector<std::string>{"Pack/", "Pack/new.txt"}));
}

TEST_F(FolderSwapTest, ATargetThatIsNotAFolderIsLeftAlone) {
    fs::create_directories(dir_ / "elsewhere");
    for (const bool link : {false, true}) {
        // Clears the plain file of the first round so that the link can be created in the second.
        fs::remove_all(Folder());
        if (link) {
            fs::create_directory_symlink(dir_ / "elsewhere", Folder());
        } else {
            Write(Folder(), "a file where the folder would go");
        }
        Write(Staging() + "/1.jpg.cpt", "new");
        // Taken after staging is filled, so a refused swap must also leave the staged files where
        // they are and put nothing into the link's target.
        const duo_test::TreeSnapshot before = duo_test::SnapshotTree(dir_.Path());
        std::string error;
        EXPECT_FALSE(fund::SwapIntoPlace(Staging(), Folder(), {.carryOver = true}, error));
        EXPECT_EQ(duo_test::SnapshotTree(dir_.Path()), before);
    }
}

TEST_F(FolderSwapTest, ASetAsideFolderComesBackUnlessItsReplacementArrived) {
    Write(dir_ / "Old%old/1.jpg.cpt", "moved aside, replacement never came");
    Write(dir_ / "Both%old/1.jpg.cpt", "moved aside");
    Write(dir_ / "Both/1.jpg.cpt", "replacement in place");
    // Old has no folder under its final name, so Old%old is moved back; Both has one, so Both%old
    // is deleted and the replacement stays.
    fund::RestoreSetAside(dir_ / "Old%old");
    fund::RestoreSetAside(dir_ / "Both%old");
    EXPECT_EQ(duo_test::ListFiles(dir_.Path()),
              (std::vector<std::string>{"Both/", "Both/1.jpg.cpt", "Old/", "Old/1.jpg.cpt"}));
    EXPECT_EQ(Text(dir_ / "Both/1.jpg.cpt"), "replacement in place");
}

}  // namespace
