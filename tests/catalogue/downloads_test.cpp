// The desktop host's downloads from real catalogue servers, driven as the game drives them
// (CDownloadMgr, the "@download@" alert, the native report entries): the catalogue update,
// a package and the more-games list arrive, unpacked where the game reads them. Run against
// duo-catalogue-server and against nginx with the shipped site file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "content/filepackage.h"
#include "content/packagedata.h"
#include "servers.h"
#include "storage/ini.h"
#include "support/download_bench.h"
#include "support/game_files.h"

namespace {

using duo_test::kCommonQuery;

enum class Kind { CatalogueServer, Nginx };

std::string NameOf(const ::testing::TestParamInfo<Kind>& info) {
    return info.param == Kind::Nginx ? "Nginx" : "CatalogueServer";
}

class ServerDownloadsTest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        for (const char* folder : {"Info", "More"}) {
            std::filesystem::create_directories(files_.Storage() + folder);
        }
        if (GetParam() == Kind::Nginx) {
            if (!duo_test::NginxServer::Available()) {
                GTEST_SKIP() << duo_test::NginxServer::kMissing;
            }
            nginx_ = std::make_unique<duo_test::NginxServer>(copy_.Root(), copy_.Dir().Path());
            ASSERT_TRUE(nginx_->IsUp()) << nginx_->Errors();
            base_ = nginx_->Base();
            webRoot_ = nginx_->WebRoot();
        } else {
            // Slowed, so that a package's progress is seen on its way.
            server_ = std::make_unique<duo_test::CatalogueServer>(
                copy_.Root(), copy_.Dir() / "server.log",
                std::vector<std::string>{"--throttle", "3000000"});
            ASSERT_TRUE(server_->IsUp()) << duo_test::ReadLog(copy_.Dir() / "server.log");
            base_ = server_->Base();
            webRoot_ = server_->WebRoot();
        }
        const std::string storage = files_.Storage();
        bench_ = std::make_unique<duo_test::DownloadBench>(storage.substr(0, storage.size() - 1),
                                                           host::DownloadSettings());
    }

    duo_test::GameFiles files_;
    duo_test::PublishedCopy copy_;
    std::unique_ptr<duo_test::CatalogueServer> server_;
    std::unique_ptr<duo_test::NginxServer> nginx_;
    std::unique_ptr<duo_test::DownloadBench> bench_;
    std::string base_;
    std::string webRoot_;
};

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
    ASSERT_FALSE(heard.Progress().empty());
    EXPECT_EQ(heard.Progress().back(), 100);
    if (GetParam() == Kind::CatalogueServer) {
        const auto midway = std::find_if(heard.Progress().begin(), heard.Progress().end(),
                                         [](int p) { return p > 0 && p < 100; });
        EXPECT_NE(midway, heard.Progress().end());
    }
}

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

INSTANTIATE_TEST_SUITE_P(Servers, ServerDownloadsTest,
                         ::testing::Values(Kind::CatalogueServer, Kind::Nginx), NameOf);

}  // namespace
