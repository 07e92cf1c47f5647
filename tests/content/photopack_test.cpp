// A package made from a folder of the player's photographs and installed into the game's
// storage folder, then read back by the game's own installed list.
#include "pack/photopack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>
#include <string>

#include "content/packagedata.h"
#include "io/pixmap.h"
#include "scene/scenes.h"
#include "support/game_files.h"
#include "support/tree_snapshot.h"

namespace {

namespace fs = std::filesystem;

// A folder of "photographs": drawn scenes saved as JPEG stand in for pictures with things
// in them.
void WritePhoto(const std::string& path, const char* theme, unsigned seed) {
    // ASSERT_TRUE returns only from this helper, so after a failed write the calling test carries
    // on with the failure recorded and the photo missing.
    ASSERT_TRUE(tool::WriteFileBytes(path, tool::EncodeJpeg(scene::Draw(theme, seed), 88)));
}

class PhotoPackTest : public ::testing::Test {
protected:
    // No separator is added here, so Root() has to end in one for the folder to lie inside it. The
    // result has none at its end, which is why the tests append "/" before each file name.
    std::string Photos() const { return files.Root() / "photos"; }
    std::string Storage() const { return files.Storage(); }

    duo_test::GameFiles files;
};

TEST_F(PhotoPackTest, InstallsTheGoodPhotosAndNamesTheOthers) {
    fs::create_directories(Photos());
    WritePhoto(Photos() + "/a-reef.jpg", "aquarium", 3);
    WritePhoto(Photos() + "/b-street.JPG", "street", 4);
    tool::Pixmap grey(640, 480, 3);
    std::fill(grey.pixels.begin(), grey.pixels.end(), uint8_t(128));
    ASSERT_TRUE(tool::WriteFileBytes(Photos() + "/c-fog.png", tool::EncodePng(grey)));
    ASSERT_TRUE(tool::WriteFileBytes(Photos() + "/d-broken.jpg", {0xFF, 0xD8, 1, 2, 3, 4}));
    ASSERT_TRUE(tool::WriteFileText(Photos() + "/notes.txt", "not a picture\n"));

    tool::PhotoPackReport report;
    std::string error;
    std::vector<std::pair<size_t, size_t>> heard;
    ASSERT_TRUE(tool::MakePhotoPack(Photos(), "My_Photos", Storage(), 2, report, error,
                                    [&](size_t done, size_t total) {
                                        heard.emplace_back(done, total);
                                    }))
        << error;
    // Once per photograph, the skipped ones too, counting up to all of them.
    const std::vector<std::pair<size_t, size_t>> expected = {{1, 4}, {2, 4}, {3, 4}, {4, 4}};
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(report.levels, 2);
    ASSERT_EQ(report.skipped.size(), 2u);
    EXPECT_EQ(report.skipped[0].rfind("c-fog.png: ", 0), 0u) << report.skipped[0];
    EXPECT_EQ(report.skipped[1].rfind("d-broken.jpg: ", 0), 0u) << report.skipped[1];

    // The game's installed list, built as at start, lists it as a downloaded package with
    // its levels readable.
    CLocalPackageData installed;
    PackageInfo* info = installed.Find("My_Photos");
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->IsBuiltIn());
    EXPECT_EQ(info->count, 2);
    EXPECT_EQ(info->LoadLevelData(), 2);
    EXPECT_EQ(info->Check(), PackageInfo::Pictures::All);
    EXPECT_EQ(info->GetInfoImage(), Storage() + "Info/My_Photos.jpg.cpt");
    EXPECT_TRUE(engine::FileUtils::Instance().IsFileExist(info->GetThumb()));
    EXPECT_FALSE(
        engine::FileUtils::Instance().GetDataFromFile(info->GetFileName2(2) + ".cpt").empty());
}

TEST_F(PhotoPackTest, AgainUnderTheSameNameReplacesThePackageAndItsEntry) {
    fs::create_directories(Photos());
    WritePhoto(Photos() + "/a.jpg", "garden", 5);
    WritePhoto(Photos() + "/b.jpg", "kitchen", 6);
    tool::PhotoPackReport report;
    std::string error;
    ASSERT_TRUE(tool::MakePhotoPack(Photos(), "Holiday", Storage(), 2, report, error)) << error;
    // The second package is smaller than the first, so a file or list entry left from the first
    // would show up below.
    fs::remove(Photos() + "/b.jpg");
    ASSERT_TRUE(tool::MakePhotoPack(Photos(), "Holiday", Storage(), 2, report, error)) << error;
    EXPECT_EQ(report.levels, 1);

    CLocalPackageData installed;
    EXPECT_EQ(installed.Size(), 1);
    PackageInfo* info = installed.Find("Holiday");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->count, 1);
    EXPECT_EQ(info->version, 2);
    EXPECT_FALSE(fs::exists(Storage() + "Holiday/2.jpg.cpt"));
    // Nothing of the work is left beside it.
    for (const auto& entry : fs::directory_iterator(Storage())) {
        // directory_iterator does not yield the . and .. entries, so a leading dot can only belong
        // to something left behind.
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
    }
}

// A run asked to stop (the game's Cancel: SIGTERM) begins no further photograph and
// installs nothing, leaving the storage folder as it was.
TEST_F(PhotoPackTest, AStoppedRunInstallsNothingAndLeavesNothingBehind) {
    fs::create_directories(Photos());
    WritePhoto(Photos() + "/a.jpg", "garden", 5);
    WritePhoto(Photos() + "/b.jpg", "kitchen", 6);
    WritePhoto(Photos() + "/c.jpg", "street", 7);
    fs::create_directories(Storage());
    const duo_test::TreeSnapshot before = duo_test::SnapshotTree(Storage());
    tool::PhotoPackReport report;
    std::string error;
    size_t heard = 0;
    EXPECT_FALSE(tool::MakePhotoPack(
        Photos(), "Holiday", Storage(), 1, report, error, [&](size_t, size_t) { ++heard; },
        [&] { return heard >= 1; }));
    EXPECT_EQ(error, "stopped");
    EXPECT_EQ(heard, 1u);
    EXPECT_EQ(duo_test::SnapshotTree(Storage()), before);
}

// A bad name comes with a usable photo and the good name with an empty folder, so each case has
// one reason to be refused.
struct BadCase {
    const char* name;
    bool photos;
};

class PhotoPackRefuses : public PhotoPackTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(PhotoPackRefuses, AndInstallsNothing) {
    fs::create_directories(Photos());
    if (GetParam().photos) {
        WritePhoto(Photos() + "/a.jpg", "nightsky", 7);
    }
    tool::PhotoPackReport report;
    std::string error;
    EXPECT_FALSE(tool::MakePhotoPack(Photos(), GetParam().name, Storage(), 1, report, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(Storage() + "package.cpt"));
}

INSTANTIATE_TEST_SUITE_P(Cases, PhotoPackRefuses,
                         ::testing::Values(BadCase{"a,b", true}, BadCase{"../up", true},
                                           BadCase{"@board", true}, BadCase{"", true},
                                           BadCase{"Empty_Folder", false},
                                           BadCase{"Sunny_Garden", true}, BadCase{"Info", true}));

// The game keeps the player's progress on a built-in package in the folder of its name.
TEST_F(PhotoPackTest, ABuiltInPackagesNameIsRefusedAndItsProgressStays) {
    fs::create_directories(Photos());
    WritePhoto(Photos() + "/a.jpg", "garden", 5);
    duo_test::WriteBytes(Storage() + "Sunny_Garden/save.dat", {4, 3, 2, 1});
    const duo_test::TreeSnapshot before = duo_test::SnapshotTree(Storage());
    tool::PhotoPackReport report;
    std::string error;
    EXPECT_FALSE(tool::MakePhotoPack(Photos(), "Sunny_Garden", Storage(), 1, report, error));
    EXPECT_EQ(error, "'Sunny_Garden' is the name of a package built into the game");
    EXPECT_EQ(duo_test::SnapshotTree(Storage()), before);
}

}  // namespace
