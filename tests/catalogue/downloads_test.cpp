// The desktop host's downloads from real catalogue servers, driven as the game drives them
// (CDownloadMgr, the "@download@" alert, the native report entries): the catalogue update,
// a package and the more-games list arrive, unpacked where the game reads them; a transfer
// cut off half way continues, or starts over when it must; a catalogue the server says is
// unchanged is left as it is. Run against duo-catalogue-server and against nginx with the
// shipped site file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "content/filepackage.h"
#include "content/packagedata.h"
#include "cuttingproxy.h"
#include "servers.h"
#include "storage/ini.h"
#include "support/download_bench.h"
#include "support/game_files.h"

namespace {

using duo_test::kCommonQuery;

enum class Kind { CatalogueServer, Nginx };

// The name ends up as the last part of the test's name, where GoogleTest accepts only letters,
// digits and underscores.
std::string NameOf(const ::testing::TestParamInfo<Kind>& info) {
    return info.param == Kind::Nginx ? "Nginx" : "CatalogueServer";
}

// Each test gets a storage folder, a published catalogue and one running server of the kind under
// test. SetUp brings both kinds down to base_, webRoot_ and port_, so the tests hardly need to
// know which server answers.
class ServerDownloadsTest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        for (const char* folder : {"Info", "More"}) {
            std::filesystem::create_directories(files_.Storage() + folder);
        }
        if (GetParam() == Kind::Nginx) {
            if (!duo_test::NginxServer::Available()) {
                // Skipping in SetUp also keeps the test body from running, so no test meets a null
                // bench_.
                GTEST_SKIP() << duo_test::NginxServer::kMissing;
            }
            nginx_ = std::make_unique<duo_test::NginxServer>(copy_.Root(), copy_.Dir().Path());
            ASSERT_TRUE(nginx_->IsUp()) << nginx_->Errors();
            base_ = nginx_->Base();
            webRoot_ = nginx_->WebRoot();
            port_ = nginx_->Port();
        } else {
            // Slowed, so that a package's progress is seen on its way.
            server_ = std::make_unique<duo_test::CatalogueServer>(
                copy_.Root(), copy_.Dir() / "server.log",
                std::vector<std::string>{"--throttle", "3000000"});
            ASSERT_TRUE(server_->IsUp()) << duo_test::ReadLog(copy_.Dir() / "server.log");
            base_ = server_->Base();
            webRoot_ = server_->WebRoot();
            port_ = server_->Port();
        }
        // Storage() ends with a slash, which the paths built in these tests rely on; the bench
        // gets the folder without it.
        const std::string storage = files_.Storage();
        bench_ = std::make_unique<duo_test::DownloadBench>(storage.substr(0, storage.size() - 1),
                                                           host::DownloadSettings());
    }

    // Members are destroyed from last to first: the bench goes before the servers, and these
    // before the folders they work on.
    duo_test::GameFiles files_;
    duo_test::PublishedCopy copy_;
    std::unique_ptr<duo_test::CatalogueServer> server_;
    std::unique_ptr<duo_test::NginxServer> nginx_;
    std::unique_ptr<duo_test::DownloadBench> bench_;
    std::string base_;
    std::string webRoot_;
    int port_ = 0;
};

// Asks as a game that holds version 1, older than the published 3, and expects the list and its
// pictures unpacked and the archive removed.
TEST_P(ServerDownloadsTest, TheCatalogueUpdateArrivesInInfo) {
    duo_test::DownloadRecorder heard;
    ASSERT_EQ(bench_->Fetch(base_ + "list.php?" + kCommonQuery + "&version=1",
                            files_.Storage() + "Info/info.zip", heard),
              DownloadCallback::SUCCEEDED);
    CPackageData catalogue;
    EXPECT_GT(
        catalogue.LoadFromFile(files_.Storage() + "Info/remotepackage.txt", {.readVersion = true}),
        0);
    EXPECT_EQ(catalogue.GetVersion(), 3);  // the "published" version of content/packages.txt
    EXPECT_NE(catalogue.Find("Kitchen_Shelf"), nullptr);
    EXPECT_TRUE(std::filesystem::exists(files_.Storage() + "Info/Kitchen_Shelf.jpg.cpt"));
    EXPECT_FALSE(std::filesystem::exists(files_.Storage() + "Info/info.zip"));
}

TEST_P(ServerDownloadsTest, APackageInstallsPlayably) {
    duo_test::DownloadRecorder heard;
    ASSERT_EQ(bench_->Fetch(base_ + "file.php?name=Kitchen_Shelf&" + kCommonQuery,
                            files_.Storage() + "Kitchen_Shelf.zip", heard),
              DownloadCallback::SUCCEEDED);
    EXPECT_TRUE(duo_test::IsPlayable("Kitchen_Shelf"));
    EXPECT_FALSE(std::filesystem::exists(files_.Storage() + "Kitchen_Shelf.zip"));
    // Must stop the test when empty, since back() needs an element.
    ASSERT_FALSE(heard.Progress().empty());
    EXPECT_EQ(heard.Progress().back(), 100);
    // Only this server is throttled; nginx may send the package so fast that no value between 0
    // and 100 is reported.
    if (GetParam() == Kind::CatalogueServer) {
        const auto midway = std::find_if(heard.Progress().begin(), heard.Progress().end(),
                                         [](int p) { return p > 0 && p < 100; });
        EXPECT_NE(midway, heard.Progress().end());
    }
}

// Version 0 is what a game without a list of its own sends. The list is fetched from webRoot_, not
// from base_ as the catalogue and the packages are.
TEST_P(ServerDownloadsTest, TheMoreGamesListArrivesInMore) {
    duo_test::DownloadRecorder heard;
    ASSERT_EQ(bench_->Fetch(webRoot_ + "more/start.php?" + kCommonQuery + "&version=0",
                            files_.Storage() + "More/more.zip", heard),
              DownloadCallback::SUCCEEDED);
    CFilePackage list;
    ASSERT_TRUE(list.Load(files_.Storage() + "More/startitems.pkg"));
    CIni text(&list, "zzz.txt");
    CSection* info = text.GetSection("Info");
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->First(), nullptr);
    EXPECT_EQ(info->First()->ToInt("version"), 2);
}

TEST_P(ServerDownloadsTest, AnUnknownPackageFailsAndInstallsNothing) {
    duo_test::DownloadRecorder heard;
    EXPECT_EQ(bench_->Fetch(base_ + "file.php?name=Not_Published&" + kCommonQuery,
                            files_.Storage() + "Not_Published.zip", heard),
              DownloadCallback::FAILED);
    EXPECT_FALSE(std::filesystem::exists(files_.Storage() + "Not_Published"));
    EXPECT_FALSE(std::filesystem::exists(files_.Storage() + "Not_Published.zip"));
}

namespace fs = std::filesystem;

// Tells whether a folder was replaced, which its path alone cannot show. A missing path gives 0,
// so a first installation would count as a change too.
ino_t InodeOf(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Both fetches use the same address, version=3 included, yet the first one unpacks. What makes the
// second one "unchanged" is therefore what the first left behind, not the version in the query.
TEST_P(ServerDownloadsTest, AnUnchangedCatalogueIsNeitherUnpackedNorReloaded) {
    const std::string address = base_ + "list.php?" + kCommonQuery + "&version=3";
    const std::string info = files_.Storage() + "Info";
    duo_test::DownloadRecorder first;
    ASSERT_EQ(bench_->Fetch(address, info + "/info.zip", first), DownloadCallback::SUCCEEDED);
    EXPECT_FALSE(first.Unchanged().back());
    const ino_t folder = InodeOf(info);
    // The inode shows a swapped folder; the write time also catches a file rewritten inside the
    // same folder.
    const auto written = fs::last_write_time(info + "/remotepackage.txt.cpt");

    duo_test::DownloadRecorder again;
    ASSERT_EQ(bench_->Fetch(address, info + "/info.zip", again), DownloadCallback::SUCCEEDED);
    EXPECT_TRUE(again.Unchanged().back());
    EXPECT_EQ(InodeOf(info), folder);  // a new unpacking is swapped in as a new folder
    EXPECT_EQ(fs::last_write_time(info + "/remotepackage.txt.cpt"), written);
    EXPECT_FALSE(fs::exists(info + "/info.zip"));
    EXPECT_FALSE(fs::exists(info + "/info.zip%part"));
}

// What happens to the package's body between a transfer cut off half way and the next one.
enum class Between { Nothing, NewVersionPublished, RangesIgnored, BodyDamaged };

// Installs the package once in full, then for each case cuts a second transfer, changes something,
// and fetches again. The full installation comes first so that each case has an older one that
// must be either replaced or kept.
TEST_P(ServerDownloadsTest, ATransferCutOffHalfWayContinuesOrStartsOverAsItMust) {
    duo_test::CuttingProxy proxy(port_);
    ASSERT_TRUE(proxy.IsUp());
    const std::string address = duo_test::ThroughProxy(
        base_ + "file.php?name=Kitchen_Shelf&" + kCommonQuery, proxy.Port());
    const std::string archive = files_.Storage() + "Kitchen_Shelf.zip";
    const std::string folder = files_.Storage() + "Kitchen_Shelf";
    const std::string published = copy_ / "Kitchen_Shelf.zip";
    ASSERT_TRUE(fs::exists(published));
    // The cut counts the answer's head as well as its body. If half is 5000 and the head takes 300
    // bytes, at most 4700 bytes of the archive arrive, which is why kept must be below half.
    const auto half = static_cast<size_t>(fs::file_size(published) / 2);
    duo_test::DownloadRecorder installed;
    ASSERT_EQ(bench_->Fetch(address, archive, installed), DownloadCallback::SUCCEEDED);

    struct Case {
        Between between;
        bool continues;  // asks for the rest, and uses what it has
        // Decides both the expected result of the second fetch and whether the installed folder
        // must be a new one.
        bool installs;
    };
    // All cases but the first overwrite the kept half with zeros. Where the server sends the whole
    // body again, success proves that the zeros were thrown away; where it sends only the rest,
    // the joined archive is broken and must not install.
    const Case cases[] = {
        {Between::Nothing, true, true},
        {Between::NewVersionPublished, false, true},  // the damaged half is not used
        {Between::RangesIgnored, false, true},        // nor here
        {Between::BodyDamaged, true, false},
    };
    for (const Case& c : cases) {
        // A failure shows the case by its number in Between, from 0 for Nothing to 3 for
        // BodyDamaged.
        SCOPED_TRACE(static_cast<int>(c.between));
        // A cut is used up by one answer, so each case asks for its own.
        proxy.CutNextAnswerAfter(half);
        duo_test::DownloadRecorder cut;
        ASSERT_EQ(bench_->Fetch(address, archive, cut), DownloadCallback::FAILED);
        ASSERT_TRUE(fs::exists(archive + "%resume"));
        const auto kept = fs::file_size(archive + "%part");
        ASSERT_GT(kept, 0u);
        ASSERT_LT(kept, half);
        if (c.between != Between::Nothing) {
            // The length stays the same, so the next request still asks for the rest from the same
            // offset; only the content is wrong.
            std::ofstream(archive + "%part", std::ios::binary | std::ios::trunc)
                << std::string(kept, '\0');
        }
        if (c.between == Between::NewVersionPublished) {
            // The archive's bytes stay as they are; the later write time alone makes it a new
            // version to the server.
            fs::last_write_time(published, fs::last_write_time(published) + std::chrono::hours(1));
        }
        proxy.IgnoreRanges(c.between == Between::RangesIgnored);
        // Read after the cut transfer, so that only the second fetch can account for a new folder.
        const ino_t before = InodeOf(folder);

        duo_test::DownloadRecorder next;
        EXPECT_EQ(bench_->Fetch(address, archive, next),
                  c.installs ? DownloadCallback::SUCCEEDED : DownloadCallback::FAILED);
        // The proxy records the header before it strips it, so this holds with ranges ignored as
        // well. With 4700 bytes kept the line is "Range: bytes=4700-".
        EXPECT_EQ(proxy.LastRange(), "Range: bytes=" + std::to_string(kept) + "-");
        EXPECT_EQ(InodeOf(folder) != before, c.installs);  // the old installation stays
        // Holds after the damaged case too, because the failed archive leaves the earlier
        // installation in place.
        EXPECT_TRUE(duo_test::IsPlayable("Kitchen_Shelf"));
        // The empty suffix stands for the archive itself. The work files must go after a failure
        // as well, or the next try would continue from the same damaged half.
        for (const char* work : {"%part", "%resume", ""}) {
            EXPECT_FALSE(fs::exists(archive + work)) << work;
        }
        proxy.IgnoreRanges(false);
    }
}

// Runs each test once per server, with names such as
// Servers/ServerDownloadsTest.APackageInstallsPlayably/Nginx.
INSTANTIATE_TEST_SUITE_P(Servers, ServerDownloadsTest,
                         ::testing::Values(Kind::CatalogueServer, Kind::Nginx), NameOf);

}  // namespace
