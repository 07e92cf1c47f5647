/*
 * Runs host::SwapIntoPlace and host::CleanLeftovers on real files in a temporary directory and
 * compares the tree they leave behind. The fixture names two sibling folders, the target and its
 * staging folder, and the swap tests fill them with Write before the call. Comparing full listings
 * means a stray or missing entry fails a test as surely as a wrong one.
 */
#include "folderswap.h"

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
    std::string Staging() const { return dir_ / "Pack%staging"; }

    duo_test::TempDir dir_;
};

TEST_F(FolderSwapTest, AFirstInstallationMovesTheStagingFolderIn) {
    Write(Staging() + "/1.jpg.cpt", "new");
    std::string error;
    ASSERT_TRUE(host::SwapIntoPlace(Staging(), Folder(), "", error)) << error;
    EXPECT_EQ(duo_test::ListFiles(dir_.Path()),
              (std::vector<std::string>{"Pack/", "Pack/1.jpg.cpt"}));
}

TEST_F(FolderSwapTest, AnUpdateReplacesTheFilesAndKeepsWhatOnlyTheOldFolderHad) {
    Write(Folder() + "/1.jpg.cpt", "old picture");
    Write(Folder() + "/save.dat", "progress");
    Write(Folder() + "/sub/kept.txt", "kept");
    // The archive lies inside the old folder and its path is the third argument below. It is
    // missing from the expected listing, so the swap must not carry it over as it does save.dat.
    Write(Folder() + "/info.zip", "the archive itself");
    Write(Staging() + "/1.jpg.cpt", "new picture");
    Write(Staging() + "/2.jpg.cpt", "new level");
    std::string error;
    ASSERT_TRUE(host::SwapIntoPlace(Staging(), Folder(), Folder() + "/info.zip", error)) << error;
    EXPECT_EQ(duo_test::ListFiles(dir_.Path()),
              (std::vector<std::string>{"Pack/", "Pack/1.jpg.cpt", "Pack/2.jpg.cpt",
                                        "Pack/save.dat", "Pack/sub/", "Pack/sub/kept.txt"}));
    EXPECT_EQ(Text(Folder() + "/1.jpg.cpt"), "new picture");
    EXPECT_EQ(Text(Folder() + "/save.dat"), "progress");
}

TEST_F(FolderSwapTest, ATargetThatIsNotAFolderIsLeftAlone) {
    Write(Folder(), "a file where the folder would go");
    Write(Staging() + "/1.jpg.cpt", "new");
    // The snapshot holds the staging folder as well, so a refused swap may neither touch the file
    // in the way nor use up the new files.
    const duo_test::TreeSnapshot before = duo_test::SnapshotTree(dir_.Path());
    std::string error;
    EXPECT_FALSE(host::SwapIntoPlace(Staging(), Folder(), "", error));
    EXPECT_EQ(duo_test::SnapshotTree(dir_.Path()), before);
}

TEST_F(FolderSwapTest, LeftoversOfAnInterruptedRunAreTidied) {
    const std::string game = dir_ / "game";
    Write(game + "/Pack.zip%part", "half a body");
    Write(game + "/Pack%staging/1.jpg.cpt", "half unpacked");
    Write(game + "/Info/info.zip%part", "half a body");
    // No Old folder exists beside Old%old, so the content set aside gets its name back; Both%old
    // is deleted because Both is there.
    Write(game + "/Old%old/1.jpg.cpt", "moved aside, replacement never came");
    Write(game + "/Both%old/1.jpg.cpt", "moved aside");
    Write(game + "/Both/1.jpg.cpt", "replacement in place");
    Write(game + "/Keep/save.dat", "untouched");
    host::CleanLeftovers(game);
    EXPECT_EQ(duo_test::ListFiles(game),
              (std::vector<std::string>{"Both/", "Both/1.jpg.cpt", "Info/", "Keep/",
                                        "Keep/save.dat", "Old/", "Old/1.jpg.cpt"}));
    // Both copies are called 1.jpg.cpt, so only the text shows which one survived.
    EXPECT_EQ(Text(game + "/Both/1.jpg.cpt"), "replacement in place");
}

}  // namespace
