// The real game, headless, against real catalogue servers on loopback: the start scene's
// request for the more-games list is a whole download, unpacked into the game's "More/"
// and read at the next start; a download that does not end fails the script's
// wait-downloads with a clear line, and so does a wait-progress with nothing running; and
// the back key on the main menu closes the game. The catalogue itself: catalogue_test.cpp.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/filepackage.h"
#include "gamerun.h"
#include "servers.h"
#include "storage/ini.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using duo_test::ExpectNoLeftovers;
using duo_test::GameRun;

// The version the list in the game's "More/" folder carries, 0 when there is none.
int MoreListVersion(const std::string& game) {
    CFilePackage list;
    if (!list.Load(game + "/More/startitems.pkg")) {
        return 0;
    }
    CIni text(&list, "zzz.txt");
    CSection* info = text.GetSection("Info");
    return info != nullptr && info->First() != nullptr ? info->First()->ToInt("version") : 0;
}

constexpr const char* kStartAndWait =
    "wait 1s\n"
    "wait-downloads 20\n"
    "screenshot start\n"
    "quit\n";

TEST(GameAgainstServerTest, TheMoreGamesListArrivesAndIsReadAtTheNextStart) {
    duo_test::PublishedCopy copy;
    duo_test::CatalogueServer server(copy.Root(), copy.Dir() / "server.log");
    ASSERT_TRUE(server.IsUp());
    GameRun run(copy.Dir());
    ASSERT_EQ(run.Play(kStartAndWait, server.Base(), server.WebRoot()), 0) << run.Output();
    EXPECT_EQ(MoreListVersion(run.Game()), 2);
    ExpectNoLeftovers(run.Storage());
    ASSERT_EQ(run.Play(kStartAndWait, server.Base(), server.WebRoot()), 0) << run.Output();
    // The first start knew no list of its own (version 0), the second one the downloaded one.
    const std::string log = duo_test::ReadLog(server.Log());
    const size_t first = log.find("GET /more/start.php?app=" DUO_APP_ID);
    const size_t second = log.find("&version=2 200 ");
    EXPECT_NE(log.find("&version=0 200 ", first), std::string::npos) << log;
    EXPECT_NE(second, std::string::npos) << log;
    EXPECT_LT(first, second);
    EXPECT_TRUE(fs::exists(copy.Dir() / "shots/start.png"));
}

TEST(GameAgainstServerTest, AgainstNginxToo) {
    if (!duo_test::NginxServer::Available()) {
        GTEST_SKIP() << duo_test::NginxServer::kMissing;
    }
    duo_test::PublishedCopy copy;
    duo_test::NginxServer nginx(copy.Root(), copy.Dir().Path());
    ASSERT_TRUE(nginx.IsUp()) << nginx.Errors();
    GameRun run(copy.Dir());
    ASSERT_EQ(run.Play(kStartAndWait, nginx.Base(), nginx.WebRoot()), 0) << run.Output();
    EXPECT_EQ(MoreListVersion(run.Game()), 2);
    ExpectNoLeftovers(run.Storage());
}

TEST(GameAgainstServerTest, ADownloadThatDoesNotEndFailsTheWaitWithAClearLine) {
    duo_test::PublishedCopy copy;
    duo_test::CatalogueServer server(copy.Root(), copy.Dir() / "server.log", {"--throttle", "1"});
    ASSERT_TRUE(server.IsUp());
    GameRun run(copy.Dir());
    EXPECT_EQ(
        run.Play("wait 1s\nwait-downloads 2\nscreenshot never\n", server.Base(), server.WebRoot()),
        1);
    EXPECT_NE(run.Output().find(":2: wait-downloads: 1 download still running after 2 s: " +
                                server.WebRoot() + "more/start.php?"),
              std::string::npos)
        << run.Output();
    EXPECT_FALSE(fs::exists(copy.Dir() / "shots/never.png"));
    EXPECT_EQ(MoreListVersion(run.Game()), 0);
    // What arrived before the game closed (if a byte did) stays with its version, to be
    // continued.
    const std::string more = run.Game() + "/More/more.zip";
    EXPECT_EQ(fs::exists(more + "%part"), fs::exists(more + "%resume"));
    fs::remove(more + "%part");
    fs::remove(more + "%resume");
    ExpectNoLeftovers(run.Storage());
}

TEST(GameAgainstServerTest, WaitingForProgressWithNoDownloadRunningFailsWithAClearLine) {
    duo_test::PublishedCopy copy;
    duo_test::CatalogueServer server(copy.Root(), copy.Dir() / "server.log");
    ASSERT_TRUE(server.IsUp());
    GameRun run(copy.Dir());
    EXPECT_EQ(run.Play("wait 1s\nwait-downloads 20\nwait-progress 10 5\nscreenshot never\n",
                       server.Base(), server.WebRoot()),
              1);
    EXPECT_NE(run.Output().find(":3: wait-progress: no download is running"), std::string::npos)
        << run.Output();
    EXPECT_FALSE(fs::exists(copy.Dir() / "shots/never.png"));
}

TEST(GameAgainstServerTest, TheBackKeyOnTheMainMenuClosesTheGameAndSavesIt) {
    duo_test::PublishedCopy copy;
    duo_test::CatalogueServer server(copy.Root(), copy.Dir() / "server.log");
    ASSERT_TRUE(server.IsUp());
    GameRun run(copy.Dir());
    ASSERT_EQ(run.Play("wait 1s\n"
                       "tap 410 480\n"  // Play Now
                       "wait 10\n"
                       "wait 2s\n"      // the splash, then the main menu with the reward
                       "tap 640 280\n"  // the reward's OK
                       "wait 1s\n"
                       "key back\n"  // the game asks to exit
                       "wait 30\n"
                       "screenshot never\n",
                       server.Base(), server.WebRoot()),
              0)
        << run.Output();
    EXPECT_FALSE(fs::exists(copy.Dir() / "shots/never.png"));
    EXPECT_NE(duo_test::ReadLog(run.Storage() + "/host-commands.log").find("@cmd@ exit"),
              std::string::npos);
    // Closing counted the play time into the save: 136 frames, four whole seconds.
    const std::vector<uint8_t> save = duo_test::ReadBytes(run.Game() + "/save.dat");
    ASSERT_EQ(save.size(), 2088u);
    int32_t playTime = 0;
    std::memcpy(&playTime, save.data() + 8 + 1048 + 4, sizeof playTime);
    EXPECT_EQ(playTime, 4);
}

}  // namespace
