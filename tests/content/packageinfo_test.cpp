/*
 * Checks what a single package record yields: folder and file names, download address, text form,
 * level list and state of installation. The name and location decide nearly everything: "@" marks
 * an inner package, the location "memory" a built-in one, and any other location a downloaded one.
 * Level files and pictures are written under temporary resource and storage folders, and the
 * record is then asked what it finds there. The address tests also change the shared server
 * configuration and reset it before they end.
 */
#include "content/packageinfo.h"

#include <gtest/gtest.h>

#include "app/enviroment.h"
#include "app/serverconfig.h"
#include "level_files.h"
#include "storage/ini.h"
#include "support/game_files.h"

namespace {

using content_test::LevelSection;
using content_test::WriteLevels;
using duo_test::GameFiles;
using duo_test::WriteContentFile;

// The location is always passed, because a new record starts as "memory" and would count as
// built-in. The count stays 0 until a test sets it or reads the levels.
PackageInfo Named(const std::string& name, const std::string& location) {
    PackageInfo info;
    info.name = name;
    info.location = location;
    return info;
}

// Taken from the running environment, so the expected address holds whatever scale the test runs
// at.
std::string Scale() {
    return std::to_string(CEnviroment::Instance().GetScale());
}

TEST(PackageInfoTest, ANewRecordIsBuiltInAndEmpty) {
    const PackageInfo info;
    EXPECT_EQ(info.version, 0);
    EXPECT_EQ(info.id, 0);
    EXPECT_EQ(info.count, 0);
    EXPECT_EQ(info.name, "");
    EXPECT_EQ(info.location, "memory");
    EXPECT_EQ(info.url, "");
    EXPECT_TRUE(info.levels.empty());
    EXPECT_TRUE(info.IsBuiltIn());
    EXPECT_FALSE(info.IsInner());
}

TEST(PackageInfoTest, DerivesTheNamesOfEachKind) {
    GameFiles files;
    const std::string storage = files.Storage();

    // The "@" is dropped from the title, and the same picture, named after the title, serves as
    // thumbnail and as catalogue picture.
    const PackageInfo inner = Named("@More Sets", "memory");
    EXPECT_TRUE(inner.IsInner());
    EXPECT_EQ(inner.GetTitle(), "More Sets");
    EXPECT_EQ(inner.GetThumb(), "More Sets.png");
    EXPECT_EQ(inner.GetInfoImage(), "More Sets.png");

    const PackageInfo builtIn = Named("Sea_Life", "memory");
    EXPECT_FALSE(builtIn.IsInner());
    EXPECT_TRUE(builtIn.IsBuiltIn());
    // Relative, so pictures are looked up among the resources, while saved data goes to a full
    // path in storage.
    EXPECT_EQ(builtIn.GetDirName(), "Sea_Life");
    EXPECT_EQ(builtIn.GetSaveDirName(), storage + "Sea_Life");
    EXPECT_EQ(builtIn.GetFileName(3), "Sea_Life/3.jpg");
    // The "-1" marks the altered picture of the same level. Neither name has the ".cpt" that the
    // files on disk carry.
    EXPECT_EQ(builtIn.GetFileName2(3), "Sea_Life/3-1.jpg");
    EXPECT_EQ(builtIn.GetThumb(), "Sea_Life/thumb.jpg.cpt");
    EXPECT_EQ(builtIn.GetInfoImage(), "Info/Sea_Life.jpg.cpt");
    EXPECT_EQ(builtIn.GetTitle(), "Sea Life");
    EXPECT_EQ(builtIn.GetRecordFile(), storage + "Sea_Life/save.dat");

    const PackageInfo downloaded = Named("Old_Towns", "");
    EXPECT_FALSE(downloaded.IsBuiltIn());
    // For a downloaded package the pictures and the saved data share one folder in storage.
    EXPECT_EQ(downloaded.GetDirName(), storage + "Old_Towns");
    EXPECT_EQ(downloaded.GetSaveDirName(), storage + "Old_Towns");
    EXPECT_EQ(downloaded.GetFileName(12), storage + "Old_Towns/12.jpg");
    EXPECT_EQ(downloaded.GetFileName2(12), storage + "Old_Towns/12-1.jpg");
    EXPECT_EQ(downloaded.GetThumb(), storage + "Old_Towns/thumb.jpg.cpt");
    EXPECT_EQ(downloaded.GetTitle(), "Old Towns");
    EXPECT_EQ(downloaded.GetRecordFile(), storage + "Old_Towns/save.dat");
    // The catalogue picture comes from the last catalogue update when it brought one.
    EXPECT_EQ(downloaded.GetInfoImage(), "Info/Old_Towns.jpg.cpt");
    // One byte will do, since only the file's presence counts. The same record now gives another
    // path, so the place is looked up on each call and not remembered.
    duo_test::WriteBytes(storage + "Info/Old_Towns.jpg.cpt", {1});
    EXPECT_EQ(downloaded.GetInfoImage(), storage + "Info/Old_Towns.jpg.cpt");
}

TEST(PackageInfoTest, TheDefaultAddressAsksTheCatalogueServerWithTheCommonQuery) {
    GameFiles files;
    // This base has no slash at its end and the next test's base has one; both must lead to
    // ".../app/file.php".
    CServerConfig::Instance().SetServerBase("http://cat.example.org/app");
    PackageInfo info = Named("Old_Towns", "");
    EXPECT_EQ(info.GetUrl(), "http://cat.example.org/app/file.php?name=Old_Towns&app=" +
                                 std::string(GameFiles::kPackageName) + "&scale=" + Scale() +
                                 "&os=android&type=" + CServerConfig::Instance().GetContentType());
    // An address of the record's own is used as it stands, without the common query, and a copy of
    // the record carries it along.
    info.url = "http://mirror.example.org/old.zip";
    EXPECT_EQ(info.GetUrl(), "http://mirror.example.org/old.zip");
    const PackageInfo copy = info;
    EXPECT_EQ(copy.GetUrl(), "http://mirror.example.org/old.zip");
    CServerConfig::Instance().Reset();
}

// The name is a query value: everything but letters, digits and "-._~" is percent-encoded,
// so a blank, a "+" or a letter outside ASCII cannot change or break the address.
TEST(PackageInfoTest, TheNameInTheDefaultAddressIsPercentEncoded) {
    GameFiles files;
    CServerConfig::Instance().SetServerBase("http://cat.example.org/app/");
    // Encoding works byte by byte: the accented letter is two bytes in UTF-8 and gives %C3%A9. A
    // blank becomes %20 and not "+", while "_", "~", "-" and "." stay.
    const std::pair<const char*, const char*> cases[] = {
        {"Old_Towns", "Old_Towns"},
        {"Sunny Garden", "Sunny%20Garden"},
        {"Caf\xc3\xa9", "Caf%C3%A9"},
        {"a+b;c", "a%2Bb%3Bc"},
        {"@More~Sets-2.1", "%40More~Sets-2.1"},
    };
    for (const auto& [name, encoded] : cases) {
        const std::string url = Named(name, "").GetUrl();
        // The comparison stops at "&app=", because what follows depends on the environment.
        // Finding it there also shows that the name ended where it should.
        EXPECT_EQ(url.substr(0, url.find("&app=")),
                  std::string("http://cat.example.org/app/file.php?name=") + encoded)
            << name;
    }
    CServerConfig::Instance().Reset();
}

// The order of the pairs is fixed, and there is no line end: whoever writes several records has to
// add it.
TEST(PackageInfoTest, TheTextFormListsTheSixPairsAfterATab) {
    PackageInfo info = Named("Old_Towns", "sd");
    info.id = 7;
    info.count = 40;
    info.version = 3;
    info.url = "http://x/y.zip";
    EXPECT_EQ(info.ToText(),
              "\tid=7,name=Old_Towns,count=40,version=3,location=sd,url=http://x/y.zip");
}

TEST(PackageInfoTest, LoadFromRecordCapsOrRecountsTheLevels) {
    GameFiles files;
    // The level file holds three levels, so a result of 3 in the table shows that it was read, and
    // 40 or 128 that the record was believed.
    WriteLevels(files.Storage() + "Towns", 3);
    struct Case {
        const char* line;
        bool recount;
        bool ok;
        int count;
    };
    // Without a recount a count above 128 is cut to 128, and only 0 or a missing count sends the
    // loader to the level file. With a recount the file always wins, 40 becoming 3. A negative
    // count is refused, not recounted.
    const Case cases[] = {
        {"id=1,name=Towns,count=200,version=2", false, true, 128},
        {"id=1,name=Towns,count=40,version=2", false, true, 40},
        {"id=1,name=Towns,count=0,version=2", false, true, 3},
        {"id=1,name=Towns,version=2", false, true, 3},
        {"id=1,name=Towns,count=40,version=2", true, true, 3},
        {"id=1,name=Gone,count=0", false, false, 0},
        {"id=1,name=Gone,count=5", true, false, 0},
        {"id=1,count=5", false, false, 5},
        {"id=1,name=Towns,count=-4", false, false, -4},
    };
    for (const Case& c : cases) {
        // A new record for each line, so nothing carries over. The two last cases show that a
        // refused record may still have its count filled in; callers have to go by the return
        // value.
        PackageInfo info;
        EXPECT_EQ(info.LoadFromRecord(CRecord(c.line), c.recount), c.ok) << c.line;
        EXPECT_EQ(info.count, c.count) << c.line;
    }
    PackageInfo info;
    ASSERT_TRUE(info.LoadFromRecord(
        CRecord("id=9,name=Towns,count=3,version=4,location=,url=http://u/v.zip"), true));
    EXPECT_EQ(info.id, 9);
    EXPECT_EQ(info.version, 4);
    EXPECT_EQ(info.location, "");
    EXPECT_EQ(info.url, "http://u/v.zip");
    // A recount does not just count: it leaves the levels loaded in the record as well.
    EXPECT_EQ(info.levels.size(), 3u);
    // Without "location" the record counts as downloaded.
    ASSERT_TRUE(info.LoadFromRecord(CRecord("name=Towns,count=3"), false));
    EXPECT_FALSE(info.IsBuiltIn());
    EXPECT_EQ(info.GetDirName(), files.Storage() + "Towns");
}

TEST(PackageInfoTest, TheLevelListEndsAtTheFirstGapOrIncompleteSection) {
    GameFiles files;
    struct Case {
        std::string text;
        int levels;
    };
    // Levels 1, 2 and 4 count as two, since 3 is missing. A section of 14 differences ends the
    // list before it, one of 16 is still accepted, and a file that starts at level 2 has no
    // levels.
    const Case cases[] = {
        {LevelSection(1) + LevelSection(2) + LevelSection(4), 2},
        {LevelSection(1) + LevelSection(2, 14) + LevelSection(3), 1},
        {LevelSection(1, 16), 1},
        {LevelSection(2) + LevelSection(3), 0},
        {"", 0},
    };
    // One record serves for the whole table, so each count has to replace the result before it;
    // the fourth case must bring 1 back to 0.
    PackageInfo info = Named("Towns", "");
    for (const Case& c : cases) {
        WriteContentFile(files.Storage() + "Towns/level.txt.cpt", c.text);
        EXPECT_EQ(info.CalcCount(), c.levels);
        EXPECT_EQ(info.count, c.levels);
        EXPECT_EQ(static_cast<int>(info.levels.size()), c.levels);
    }
    std::filesystem::remove(files.Storage() + "Towns/level.txt.cpt");
    EXPECT_EQ(info.LoadLevelData(), 0);

    // A built-in package reads its level file among the resources.
    WriteLevels(files.Resources() + "Shipped", 2);
    PackageInfo shipped = Named("Shipped", "memory");
    EXPECT_EQ(shipped.LoadLevelData(), 2);
    // Indices start at 0: this is the 15th difference of level 2, whose x was written as 10 * 14 =
    // 140.
    EXPECT_EQ(shipped.levels[1][14].x, 140);
}

TEST(PackageInfoTest, NoMoreLevelsAreReadThanTheProgressFileHolds) {
    GameFiles files;
    // Two more sections than the 128 at which the count of a record is cut, each of them complete,
    // so only the limit can end the reading.
    WriteLevels(files.Storage() + "Huge", 130);
    PackageInfo info = Named("Huge", "");
    EXPECT_EQ(info.CalcCount(), PackageInfo::kMaxLevels);
}

TEST(PackageInfoTest, CheckTellsAMissingAPartialAndACompleteInstallation) {
    using Pictures = PackageInfo::Pictures;
    GameFiles files;
    PackageInfo info = Named("Towns", "");
    // Check compares the pictures found with this count, so the same files can be a partial or a
    // complete installation.
    info.count = 40;
    EXPECT_EQ(info.Check(), Pictures::None);
    for (int i = 1; i <= 5; ++i) {
        duo_test::WriteBytes(info.GetFileName(i) + ".cpt", {1});
        duo_test::WriteBytes(info.GetFileName2(i) + ".cpt", {1});
    }
    // Five pairs of 40 are there. Lowering the count to 5 below makes the same files complete.
    EXPECT_EQ(info.Check(), Pictures::Some);
    info.count = 5;
    EXPECT_EQ(info.Check(), Pictures::All);
    // A level counts with both its pictures only (without its altered picture it cannot be
    // played), and the first gap ends the test.
    std::filesystem::remove(info.GetFileName2(5) + ".cpt");
    EXPECT_EQ(info.Check(), Pictures::Some);
    // Levels 2 to 4 still have both pictures, but the test runs upwards from level 1 and stops at
    // once, so nothing counts as installed.
    std::filesystem::remove(info.GetFileName(1) + ".cpt");
    EXPECT_EQ(info.Check(), Pictures::None);

    PackageInfo shipped = Named("Shipped", "memory");
    shipped.count = 2;
    // The pictures of a built-in package are sought among the resources; none are put in storage
    // here.
    for (const char* name : {"1.jpg.cpt", "1-1.jpg.cpt", "2.jpg.cpt", "2-1.jpg.cpt"}) {
        duo_test::WriteBytes(files.Resources() + "Shipped/" + name, {1});
    }
    EXPECT_EQ(shipped.Check(), Pictures::All);
}

TEST(PackageInfoTest, NamesThatCouldLeaveTheStorageFolderOrBendAnAddressAreRejected) {
    GameFiles files;
    // Refused are the empty name, "." and "..", both kinds of slash, characters with a meaning in
    // an address, and control characters, 0x7f among them.
    const char* unsafe[] = {"../x", "/abs", "a&b", "..",        ".",      "a/b", "a\\b", "a?b",
                            "a#b",  "a%2e", "a=b", "tab\there", "nl\x7f", "",    "a\x01"};
    for (const char* name : unsafe) {
        EXPECT_FALSE(PackageInfo::IsSafeName(name)) << name;
    }
    // Longer names than any real package's are refused too: they would make long folder
    // names and addresses.
    EXPECT_TRUE(PackageInfo::IsSafeName(std::string(PackageInfo::kMaxNameBytes, 'n')));
    // The limit is inclusive and counts bytes, not letters: a name of exactly kMaxNameBytes passes
    // and one byte more does not.
    EXPECT_FALSE(PackageInfo::IsSafeName(std::string(PackageInfo::kMaxNameBytes + 1, 'n')));
    EXPECT_FALSE(PackageInfo::IsSafeName(std::string(100000, 'n')));
    // Dots are refused only when they are the whole name, and blanks and UTF-8 letters are
    // allowed. The last literal is split because "\x9fe" would be read as one escape.
    for (const char* name : {"@More Sets", "Old_Towns", "..x", "a..b",
                             "Stra\xc3\x9f"
                             "e"}) {
        EXPECT_TRUE(PackageInfo::IsSafeName(name)) << name;
    }
    // A level file where the unsafe name would point is never looked at.
    WriteLevels(files.Root() / "ext/x", 2);
    PackageInfo info;
    // The count of 0 and the recount would both lead to the level file, which is there with two
    // levels. The empty list shows that the name was checked before anything was read.
    EXPECT_FALSE(info.LoadFromRecord(CRecord("name=../x,count=0"), true));
    EXPECT_TRUE(info.levels.empty());
}

}  // namespace
