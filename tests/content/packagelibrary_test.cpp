/*
 * Checks which folders count as playable packages, how Install, Settle, Repair and Delete treat
 * files and the installed list, and which names are reserved for the game. The fixture's library_
 * works on installed_, so changes made through one show in the other, while a freshly built
 * CLocalPackageData shows what reached the disk. Folders are laid out before the call under test,
 * as the verdict comes from the files found there. Where files must stay as they are, tree
 * snapshots from before and after the call are compared.
 */
#include "content/packagelibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "content/remotepackagedata.h"
#include "level_files.h"
#include "picture_files.h"
#include "support/alert_recorder.h"
#include "support/game_files.h"
#include "support/tree_snapshot.h"

namespace {

namespace fs = std::filesystem;

using content_test::WriteLevels;
using duo_test::WriteBytes;
using duo_test::WriteContentFile;

// A compile-time built-in package of this build (content/packages.txt).
constexpr const char* kBuiltIn = "Sunny_Garden";

PackageInfo Downloaded(const std::string& name, int version = 1) {
    return duo_test::DownloadedRecord(name, version);
}

class PackageLibraryTest : public ::testing::Test {
protected:
    std::string Dir(const std::string& name) const { return files_.Storage() + name; }

    // A real picture, sealed as the content pipeline seals it.
    void Picture(const std::string& path, int size = 40) const {
        fs::create_directories(fs::path(path).parent_path());
        // The file holds a PNG even under a name ending in .jpg.cpt; the playable cases count on
        // the content, not the extension, being looked at.
        content_test::SaveSealedPng(content_test::Pattern(size, size, false), path);
    }
    // A playable package of that many levels in folder.
    void Package(const std::string& folder, int levels) const {
        WriteLevels(folder, levels);
        // Levels are numbered from 1. Level 2 needs 2.jpg.cpt and the altered picture 2-1.jpg.cpt,
        // and without either the folder is not playable.
        for (int i = 1; i <= levels; ++i) {
            Picture(folder + "/" + std::to_string(i) + ".jpg.cpt");
            Picture(folder + "/" + std::to_string(i) + "-1.jpg.cpt");
        }
    }
    // The progress the player has made on the built-in package.
    std::string BuiltInProgress() const {
        const std::string path = Dir(kBuiltIn) + "/save.dat";
        WriteBytes(path, {1, 2, 3, 4});
        return path;
    }

    // Order matters: files_ comes first so that the storage folder is in place when installed_
    // reads its saved list, and library_ comes last because it is built on installed_. Destruction
    // runs the other way round.
    duo_test::GameFiles files_;
    duo_test::AlertRecorder host_;  // the catalogue asks the host for news
    CLocalPackageData installed_;
    CPackageLibrary library_{installed_};
};

TEST_F(PackageLibraryTest, OnlyAFolderWithEveryLevelsTwoPicturesIsPlayable) {
    // Each case starts whole, is changed by spoil, and names the beginning of the message expected
    // in why.
    struct Case {
        const char* what;
        std::function<void(const std::string&)> spoil;
        const char* why;  // "" for a playable folder
    };
    const auto remove = [](const char* name) {
        return [name](const std::string& folder) { fs::remove(folder + "/" + name); };
    };
    const Case cases[] = {
        {"whole", [](const std::string&) {}, ""},
        {"no level file", remove("level.txt.cpt"), "its level file is missing"},
        {"a garbage level file",
         [](const std::string& f) {
             WriteBytes(f + "/level.txt.cpt", {7, 7, 7, 7, 7, 7, 7, 7});
         },
         "its level file is damaged"},
        {"no level in it",
         [](const std::string& f) { WriteContentFile(f + "/level.txt.cpt", "nothing {\n}\n"); },
         "its level file holds no level"},
        {"an altered picture missing", remove("2-1.jpg.cpt"),
         "the picture 2-1.jpg.cpt of level 2 is missing"},
        {"a picture that does not decode",
         [](const std::string& f) {
             // These bytes begin as a JPEG does and are sealed, so the seal opens and it is the
             // decoding that fails.
             WriteBytes(f + "/1.jpg.cpt", content_test::Sealed({0xFF, 0xD8, 0xFF, 1, 2, 3}));
         },
         "the picture 1.jpg.cpt of level 1 is "},
        {"a picture larger than any level is shown",
         [this](const std::string& f) { Picture(f + "/2.jpg.cpt", 1100); },
         "the picture 2.jpg.cpt of level 2 is no picture of at most 1024 pixels a side"},
        {"a folder for a picture",
         [](const std::string& f) {
             // The picture has to go first, since a directory cannot be created under a name that
             // a file still holds.
             fs::remove(f + "/1-1.jpg.cpt");
             fs::create_directory(f + "/1-1.jpg.cpt");
         },
         "the picture 1-1.jpg.cpt of level 1 is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = Dir("Staged");
        fs::remove_all(folder);
        Package(folder, 2);
        c.spoil(folder);
        std::string why;
        EXPECT_EQ(CPackageLibrary::IsPlayableFolder(folder, why), std::string(c.why).empty());
        // Only the beginning is compared, which leaves the reason for the failed decoding open; an
        // empty why matches any text, so the playable case rests on the result above.
        EXPECT_TRUE(why.starts_with(c.why)) << why;
    }
}

TEST_F(PackageLibraryTest, InstallListsOnlyAWholePackageWithTheLevelsItHolds) {
    std::string why;
    EXPECT_FALSE(library_.Install(Downloaded("Towns"), why));
    EXPECT_EQ(why, "its level file holds no level");
    WriteLevels(Dir("Towns"), 3);
    Picture(Dir("Towns") + "/1.jpg.cpt");
    EXPECT_FALSE(library_.Install(Downloaded("Towns"), why));
    EXPECT_EQ(why, "a level lacks one of its pictures");
    EXPECT_EQ(installed_.Find("Towns"), nullptr);

    Package(Dir("Towns"), 3);
    ASSERT_TRUE(library_.Install(Downloaded("Towns", 2), why)) << why;
    ASSERT_NE(installed_.Find("Towns"), nullptr);
    EXPECT_EQ(installed_.Find("Towns")->count, 3);
    EXPECT_EQ(installed_.Find("Towns")->version, 2);
    EXPECT_EQ(CLocalPackageData().Find("Towns")->version, 2);  // saved
    EXPECT_EQ(library_.Settle(Downloaded("Towns", 2)), CPackageLibrary::Standing::Installed);
    EXPECT_EQ(library_.Settle(Downloaded("Towns", 3)), CPackageLibrary::Standing::OtherVersion);
}

TEST_F(PackageLibraryTest, ACompleteInstallationTheListLacksIsRepairedOnce) {
    Package(Dir("Finished"), 1);
    CPackageData catalogue;
    catalogue.Add(Downloaded("Finished"));
    catalogue.Add(Downloaded("Absent"));
    // Repair returns how many packages it added. Finished has a complete folder and is missing
    // from the list, so the first call gives 1; Absent has no folder, and by the second call
    // Finished is listed, which leaves 0.
    EXPECT_EQ(library_.Repair(catalogue, "Cats"), 1);
    EXPECT_EQ(library_.Repair(catalogue, "Cats"), 0);
    EXPECT_NE(CLocalPackageData().Find("Finished"), nullptr);
    EXPECT_EQ(library_.Settle(Downloaded("Absent")), CPackageLibrary::Standing::NotInstalled);
}

// A download, an update and a delete under a built-in package's name would reach the folder
// that holds the player's progress on it.
TEST_F(PackageLibraryTest, TheGamesOwnPackagesCannotBeTakenInstalledOrDeleted) {
    const std::string progress = BuiltInProgress();
    // The folder is complete, so a refusal to install under the built-in name can only come from
    // the name.
    Package(Dir(kBuiltIn), 1);
    const duo_test::TreeSnapshot before = duo_test::SnapshotTree(files_.Root().Path());
    for (const std::string& name :
         {std::string(kBuiltIn), std::string("Info"), std::string("More")}) {
        SCOPED_TRACE(name);
        const PackageInfo impostor = Downloaded(name, 7);
        EXPECT_FALSE(CPackageLibrary::MayDownload(impostor));
        std::string why;
        EXPECT_FALSE(library_.Install(impostor, why));
        EXPECT_FALSE(library_.Delete(impostor));
        EXPECT_EQ(library_.Settle(impostor), CPackageLibrary::Standing::NotInstalled);
    }
    PackageInfo builtIn = Downloaded(kBuiltIn);
    builtIn.location = PackageInfo::kBuiltInLocation;
    EXPECT_FALSE(library_.Delete(builtIn));
    EXPECT_EQ(installed_.Find(kBuiltIn), nullptr);
    EXPECT_EQ(duo_test::SnapshotTree(files_.Root().Path()), before);
    EXPECT_EQ(duo_test::ReadBytes(progress), (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST_F(PackageLibraryTest, ADownloadedCatalogueCannotOfferTheGamesOwnPackages) {
    // Two catalogues are laid out: the one in the resources, which may mark a package as built in
    // with location=memory, and the downloaded one in storage, which may not.
    WriteContentFile(
        files_.Resources() + "Info/remotepackage.txt.cpt",
        "Package {\n  name=" + std::string(kBuiltIn) + ",count=20,version=1,location=memory\n}\n");
    WriteContentFile(files_.Storage() + "Info/remotepackage.txt.cpt",
                     "Info {\n  version=9\n}\nPackage {\n  name=" + std::string(kBuiltIn) +
                         ",count=20,version=7,location=\n  name=Claims_To_Ship,count=9,"
                         "location=memory\n  name=Info,count=9\n  name=More,count=9\n"
                         "  name=Offered,count=9\n  name=@Inner,count=9\n}\n");
    CRemotePackageData catalogue;
    std::vector<std::string> names;
    for (PackageInfo* entry = catalogue.First(); entry != nullptr; entry = catalogue.Next()) {
        names.push_back(entry->name + (entry->IsBuiltIn() ? " (built in)" : ""));
    }
    // Of the six downloaded entries two survive: the built-in name, Info, More and the entry
    // claiming location=memory are dropped. The built-in package then follows from the resources
    // with its own location.
    EXPECT_EQ(names, (std::vector<std::string>{"Offered", "@Inner",
                                               std::string(kBuiltIn) + " (built in)"}));
    // Building the catalogue can ask the host for downloads. CDownloadMgr is shared beyond this
    // test, so each request is completed here; the text up to the first comma is what OnComplete
    // takes.
    for (const std::string& text : host_.Texts("@download@")) {
        CDownloadMgr::Instance().OnComplete(text.substr(0, text.find(',')), false);
    }
}

// A saved list the game never wrote (from before built-in names were kept, or edited).
TEST_F(PackageLibraryTest, TheSavedListCannotHoldTheGamesOwnPackages) {
    Package(Dir(kBuiltIn), 1);
    Package(Dir("Mine"), 1);
    WriteContentFile(files_.Storage() + "package.cpt",
                     "Package {\n  name=" + std::string(kBuiltIn) +
                         ",version=7,location=\n  name=Mine,version=1,location=\n}\n");
    // Built only now because the saved list is read on construction. Both folders are complete, so
    // the built-in entry is dropped for its name and not for lack of files.
    CLocalPackageData installed;
    ASSERT_EQ(installed.Size(), 1);
    EXPECT_EQ(installed.First()->name, "Mine");
}

TEST_F(PackageLibraryTest, DeletingRemovesThePackagesOwnFolderAndNothingThroughALink) {
    Package(Dir("Mine"), 1);
    WriteBytes(Dir("Mine") + "/save.dat", {9});
    installed_.Add(Downloaded("Mine"));
    ASSERT_TRUE(library_.Delete(Downloaded("Mine")));
    EXPECT_FALSE(fs::exists(Dir("Mine")));
    EXPECT_EQ(CLocalPackageData().Find("Mine"), nullptr);

    // A link where the folder should be: the list entry goes, what it points at stays.
    Package(Dir("Elsewhere"), 1);
    fs::create_directory_symlink(Dir("Elsewhere"), Dir("Linked"));
    installed_.Add(Downloaded("Linked"));
    // Following the link would delete the files of Elsewhere, so its tree is recorded and must be
    // the same afterwards.
    const duo_test::TreeSnapshot before = duo_test::SnapshotTree(Dir("Elsewhere"));
    ASSERT_TRUE(library_.Delete(Downloaded("Linked")));
    EXPECT_EQ(duo_test::SnapshotTree(Dir("Elsewhere")), before);
    EXPECT_EQ(installed_.Find("Linked"), nullptr);
}

TEST_F(PackageLibraryTest, AFolderNameBecomesAnInstallablePackageName) {
    const struct {
        std::string folder;
        std::string name;
    } cases[] = {
        {"Holiday 2026", "Holiday_2026"},
        {"a,b?c&d#e%f=g\\h\tI", "a_b_c_d_e_f_g_h_I"},
        {"@.hidden", "hidden"},
        {"..", "My_Photos"},
        {"", "My_Photos"},
        {"???", "My_Photos"},
        {"Sunny_Garden", "Sunny_Garden_Photos"},
        {"Info", "Info_Photos"},
        {std::string(70, 'x'), std::string(57, 'x')},
        // Cut before a two-byte character that would straddle the limit.
        {std::string(56, 'x') + "\xC3\xA9\xC3\xA9", std::string(56, 'x')},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
    };
    for (const auto& c : cases) {
        const std::string name = CPackageLibrary::NameForFolder(c.folder);
        EXPECT_EQ(name, c.name) << c.folder;
        std::string why;
        EXPECT_TRUE(CPackageLibrary::IsInstallableName(name, why)) << name << ": " << why;
    }
}

}  // namespace
