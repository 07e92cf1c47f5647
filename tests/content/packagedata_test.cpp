/*
 * Loads, edits and saves lists of picture packages and checks which records survive. Lists are
 * written as sealed text files and read into a CPackageData, whose order is then compared name by
 * name. Loading adds records as they come, duplicates included, while Add, Find and Del go by
 * name. The installed list combines the shipped list from the resources with the saved one from
 * storage, and takes level counts from the level files. Level files therefore have to be in place
 * before such a list is constructed.
 */
#include "content/packagedata.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "level_files.h"
#include "support/game_files.h"

namespace {

using content_test::WriteLevels;
using duo_test::GameFiles;
using duo_test::ReadBytes;
using duo_test::UnsealWithContentKey;
using duo_test::WriteContentFile;

// First and Next take no position, so the list itself keeps the place of the walk; walks over one
// list must not be nested. Comparing the result checks order and duplicates as well as presence.
std::vector<std::string> Names(CPackageData& list) {
    std::vector<std::string> names;
    for (PackageInfo* info = list.First(); info != nullptr; info = list.Next()) {
        names.push_back(info->name);
    }
    return names;
}

// The records must bring their own line ends, and an Info section, if given, goes in front of the
// Package section.
std::string List(const std::string& records, const std::string& info = "") {
    return info + "Package {\n" + records + "}\n";
}

// The count of 3 is above zero, so after saving and loading again the record is accepted without a
// level file.
PackageInfo Package(const std::string& name, const std::string& location, int version = 1) {
    PackageInfo info;
    info.name = name;
    info.location = location;
    info.version = version;
    info.count = 3;
    return info;
}

// Every test gets fresh folders and an empty list. The folders are declared first, so they exist
// before the list and outlast it.
class PackageDataTest : public ::testing::Test {
protected:
    // The path has no ".cpt": WriteList appends it, and loading and saving work with the same bare
    // path.
    std::string ListPath(const std::string& name) const { return files.Root() / name; }
    void WriteList(const std::string& name, const std::string& text) const {
        WriteContentFile(ListPath(name) + ".cpt", text);
    }

    GameFiles files;
    CPackageData list;
};

TEST_F(PackageDataTest, AppendAddsAtTheEndAndPrependKeepsTheFileOrderInFront) {
    WriteList("ab", List("  name=A,count=3\n  name=B,count=3\n"));
    WriteList("cd", List("  name=C,count=3\n  name=D,count=3\n"));
    EXPECT_EQ(list.LoadFromFile(ListPath("ab"), {}), 2);
    // The records go in front as a block, C before D, and are not reversed by being inserted one
    // at a time. The return value counts the records of this load, not the whole list.
    EXPECT_EQ(list.LoadFromFile(ListPath("cd"), {.append = false}), 2);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"C", "D", "A", "B"}));
    // Loading does not merge by name: C and D are now listed twice, which makes six entries.
    EXPECT_EQ(list.LoadFromFile(ListPath("cd"), {}), 2);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"C", "D", "A", "B", "C", "D"}));
    EXPECT_EQ(list.Size(), 6);
}

TEST_F(PackageDataTest, TheVersionComesFromTheFirstInfoRecordWhenAsked) {
    WriteList("info", "Info {\n  version=7\n  version=9\n}\n");
    // An Info section alone brings no packages, so the result is 0 even when the version is read;
    // a zero does not by itself mean failure.
    EXPECT_EQ(list.LoadFromFile(ListPath("info"), {}), 0);
    EXPECT_EQ(list.GetVersion(), 0);
    EXPECT_EQ(list.LoadFromFile(ListPath("info"), {.readVersion = true}), 0);
    EXPECT_EQ(list.GetVersion(), 7);
    EXPECT_EQ(list.Size(), 0);
    // A missing or damaged file changes nothing.
    EXPECT_EQ(list.LoadFromFile(ListPath("missing"), {.readVersion = true}), 0);
    duo_test::WriteBytes(ListPath("damaged") + ".cpt", {9, 9, 9, 9, 9, 9, 9, 9});
    EXPECT_EQ(list.LoadFromFile(ListPath("damaged"), {.readVersion = true}), 0);
    EXPECT_EQ(list.GetVersion(), 7);
    list.Reset();
    EXPECT_EQ(list.GetVersion(), 0);
    EXPECT_EQ(list.First(), nullptr);
}

TEST_F(PackageDataTest, OnlyUsableRecordsAreAcceptedAndBuiltInOnlyFiltersByLocation) {
    WriteLevels(files.Storage() + "Counted", 2);
    WriteList("mixed", List("  name=Shipped,count=3,location=memory\n"
                            "  name=Down,count=3,location=sd\n"
                            "  count=3,location=memory\n"
                            "  name=Empty,count=0\n"
                            "  name=Counted,count=0\n"));
    // Only the first record is accepted: the second is "sd", the third has no name, and the last
    // two name no location, which counts as downloaded.
    EXPECT_EQ(list.LoadFromFile(ListPath("mixed"), {.builtInOnly = true}), 1);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Shipped"}));
    EXPECT_EQ(list.LoadFromFile(ListPath("mixed"), {}), 3);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Shipped", "Shipped", "Down", "Counted"}));
    // A count of 0 makes the level file decide: Counted has two levels there, while Empty has no
    // file and was dropped.
    EXPECT_EQ(list.Find("Counted")->count, 2);
    // Recounting drops the downloaded entries whose level file is gone.
    list.Reset();
    // Down and Shipped, both with count 3, are lost as well, because the test wrote no level file
    // for either.
    EXPECT_EQ(list.LoadFromFile(ListPath("mixed"), {.recount = true}), 1);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Counted"}));
}

// A list of more records than any real one is damaged: nothing of it is taken, not even its
// version. At the cap it reads whole.
TEST_F(PackageDataTest, AListBeyondTheEntryCapReadsAsDamaged) {
    std::string records;
    for (int i = 0; i < CPackageData::kMaxEntries; ++i) {
        records += "  name=P" + std::to_string(i) + ",count=3\n";
    }
    WriteList("full", List(records, "Info {\n  version=4\n}\n"));
    // One record above the cap. Its version 5 must not show up either, so version and size below
    // are still those of the full list.
    WriteList("over", List(records + "  name=More,count=3\n", "Info {\n  version=5\n}\n"));
    EXPECT_EQ(list.LoadFromFile(ListPath("full"), {.readVersion = true}),
              CPackageData::kMaxEntries);
    EXPECT_EQ(list.GetVersion(), 4);
    EXPECT_EQ(list.LoadFromFile(ListPath("over"), {.readVersion = true}), 0);
    EXPECT_EQ(list.GetVersion(), 4);
    EXPECT_EQ(list.Size(), CPackageData::kMaxEntries);
}

TEST_F(PackageDataTest, FindGetResultAddAndDelWorkByName) {
    list.Add(Package("A", "sd", 1));
    list.Add(Package("B", "sd", 1));
    list.Add(Package("C", "sd", 1));
    using Listing = CPackageData::Listing;
    EXPECT_EQ(list.GetResult(Package("X", "sd", 1)), Listing::Absent);
    EXPECT_EQ(list.GetResult(Package("B", "sd", 1)), Listing::SameVersion);
    EXPECT_EQ(list.GetResult(Package("B", "sd", 2)), Listing::OtherVersion);

    PackageInfo replacement = Package("B", "other", 5);
    replacement.url = "http://u/b.zip";
    replacement.count = 9;
    // Adding a known name replaces that entry in its place, so B stays between A and C with its
    // new fields.
    list.Add(replacement);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"A", "B", "C"}));
    const PackageInfo* b = list.Find("B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->version, 5);
    EXPECT_EQ(b->location, "other");
    EXPECT_EQ(b->url, "http://u/b.zip");
    EXPECT_EQ(b->count, 9);

    // The name alone selects the entry: location and version differ from the stored A, which goes
    // all the same. Deleting the unknown X changes nothing.
    list.Del(Package("A", "", 0));
    list.Del(Package("X", "", 0));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(list.Find("A"), nullptr);
}

TEST_F(PackageDataTest, SavingWritesOnlyTheDownloadedEntriesSealed) {
    list.Add(Package("Shipped", "memory"));
    list.Add(Package("@More Sets", "memory"));
    PackageInfo first = Package("First", "sd", 2);
    first.id = 4;
    first.url = "http://u/f.zip";
    list.Add(first);
    // An inner entry is left out of the file because of its "@", even with a location that is not
    // "memory".
    list.Add(Package("@Inner", ""));
    list.Add(Package("Second", ""));
    ASSERT_TRUE(list.SaveToFile(ListPath("saved")));

    EXPECT_EQ(UnsealWithContentKey(ReadBytes(ListPath("saved") + ".cpt")),
              "Package {\n"
              "\tid=4,name=First,count=3,version=2,location=sd,url=http://u/f.zip\n"
              "\tid=0,name=Second,count=3,version=1,location=,url=\n"
              "}\n");
    CPackageData again;
    EXPECT_EQ(again.LoadFromFile(ListPath("saved"), {.readVersion = true}), 2);
    EXPECT_EQ(Names(again), (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(again.Find("First")->url, "http://u/f.zip");
    // The empty location is written out and read back as empty, so the entry does not turn into a
    // built-in one, as the default "memory" would make it.
    EXPECT_FALSE(again.Find("Second")->IsBuiltIn());
}

TEST_F(PackageDataTest, AFailedSaveKeepsTheOldList) {
    list.Add(Package("First", "sd"));
    ASSERT_TRUE(list.SaveToFile(ListPath("saved")));
    const std::vector<uint8_t> before = ReadBytes(ListPath("saved") + ".cpt");
    list.Add(Package("Second", "sd"));
    EXPECT_FALSE(list.SaveToFile(ListPath("no/such/folder/saved")));
    // Without write permission on the folder no file can be created or renamed in it. Overwriting
    // the old file in place would still work, so a failed save shows that a new file is made
    // first.
    ASSERT_EQ(::chmod(files.Root().Path().c_str(), 0500), 0);
    // The outcome is kept so that the permissions are restored before it is judged; files in the
    // folder can only be deleted when it is writable.
    const bool saved = list.SaveToFile(ListPath("saved"));
    ::chmod(files.Root().Path().c_str(), 0700);
    if (::geteuid() != 0) {  // root writes anyway
        EXPECT_FALSE(saved);
        EXPECT_EQ(ReadBytes(ListPath("saved") + ".cpt"), before);
    }
    EXPECT_EQ(list.Size(), 2);
}

TEST_F(PackageDataTest, UnsafeNamesAreDroppedFromEveryListAndNothingOutsideIsTouched) {
    // Five records have unsafe names and a valid count; only Good may come through. The same text
    // serves as a plain list, as the shipped list and as the saved one.
    const std::string hostile = List(
        "  name=../x,count=2,location=memory\n"
        "  name=../escape,count=2,location=memory\n"
        "  name=/abs,count=2\n"
        "  name=a&b,count=2,location=memory\n"
        "  name=..,count=2,location=memory\n"
        "  name=Good,count=2\n");
    WriteList("hostile", hostile);
    WriteContentFile(files.Resources() + "package.txt.cpt", hostile);
    WriteContentFile(files.Storage() + "package.cpt", hostile);
    // Level files where the unsafe names would point, outside the storage folder.
    WriteLevels(files.Root() / "ext/x", 2);
    // This is where ".." leads from the storage folder. With level files in these places a recount
    // would succeed, so only the check of the name can reject the records.
    WriteLevels(files.Root() / "ext", 2);
    WriteLevels(files.Root() / "escape", 2);  // where a built-in "../escape" reads from
    WriteLevels(files.Storage() + "Good", 2);
    // Taken once the level files and lists are written, so any file that loading adds or removes
    // shows as a difference.
    const std::vector<std::string> before = duo_test::ListFiles(files.Root().Path());

    // Without a recount the count of 2 would be accepted from the record itself; with one it would
    // be read from the level file. The names have to be refused either way.
    for (bool recount : {false, true}) {
        list.Reset();
        list.LoadFromFile(ListPath("hostile"), {.readVersion = true, .recount = recount});
        EXPECT_EQ(Names(list), (std::vector<std::string>{"Good"})) << recount;
    }
    CLocalPackageData installed;  // creates the folders of its built-in entries
    EXPECT_EQ(installed.Find("../x"), nullptr);
    EXPECT_EQ(installed.Find("../escape"), nullptr);
    EXPECT_EQ(installed.Find("/abs"), nullptr);
    EXPECT_EQ(installed.Find("a&b"), nullptr);
    EXPECT_EQ(installed.Find(".."), nullptr);
    EXPECT_EQ(duo_test::ListFiles(files.Root().Path()), before);
}

TEST_F(PackageDataTest, TheInstalledListIsTheShippedListThenTheSavedOne) {
    WriteLevels(files.Resources() + "Shipped", 4);
    WriteLevels(files.Storage() + "Fetched", 2);
    WriteContentFile(files.Resources() + "package.txt.cpt",
                     List("  name=Shipped,count=99,location=memory\n"
                          "  name=NoLevels,count=5,location=memory\n"));
    WriteContentFile(files.Storage() + "package.cpt",
                     List("  name=Fetched,count=8,location=sd\n  name=Deleted,count=8\n"));

    // Both lists are recounted: Shipped gets 4 instead of 99 and Fetched 2 instead of 8, while
    // NoLevels and Deleted go for want of a level file.
    CLocalPackageData installed;
    EXPECT_EQ(Names(installed), (std::vector<std::string>{"Shipped", "Fetched"}));
    EXPECT_EQ(installed.Find("Shipped")->count, 4);
    EXPECT_EQ(installed.Find("Fetched")->count, 2);
    struct stat st {};
    // A built-in package reads its pictures from the resources but keeps its progress under
    // storage, so it needs a folder there too.
    EXPECT_EQ(::stat((files.Storage() + "Shipped").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));

    installed.Del(*installed.Find("Fetched"));
    ASSERT_TRUE(installed.Save());
    CLocalPackageData reloaded;
    // Fetched stays away although its level file is still in storage: the saved list decides, not
    // the folders found. Shipped comes from the resources again.
    EXPECT_EQ(Names(reloaded), (std::vector<std::string>{"Shipped"}));
}

}  // namespace
