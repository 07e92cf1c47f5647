// The real game, headless, against real catalogue servers on loopback: the start scene's
// request for the more-games list is a whole download, unpacked into the game's "More/"
// and read at the next start; a download that does not end fails the script's
// wait-downloads with a clear line; and the back key on the main menu closes the game.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "content/filepackage.h"
#include "servers.h"
#include "storage/ini.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class GameRun {
public:
    explicit GameRun(const duo_test::TempDir& dir) : dir_(dir) {}

    // Runs the script against the server; the exit code.
    int Play(const std::string& script, const std::string& base, const std::string& webRoot) {
        const std::string file = dir_ / ("run" + std::to_string(runs_) + ".script");
        std::ofstream(file) << script;
        log_ = dir_ / ("run" + std::to_string(runs_++) + ".log");
        duo_test::ChildProcess game;
        const bool started = game.Start({std::string(DUO_BIN_DIR) + "/duoscope", "--headless",
                                         "--storage", Storage(), "--screenshots", dir_ / "shots",
                                         "--script", file, "--server", base, "--web-root", webRoot},
                                        log_);
        EXPECT_TRUE(started);
        return started ? game.Wait() : -1;
    }
    std::string Storage() const { return dir_ / "storage"; }
    std::string Game() const { return Storage() + "/" DUO_APP_ID; }
    std::string Output() const { return duo_test::ReadLog(log_); }

private:
    const duo_test::TempDir& dir_;
    std::string log_;
    int runs_ = 0;
};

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

// No work file of a download stays behind anywhere.
void ExpectNoLeftovers(const std::string& root) {
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find('%'), std::string::npos) << entry.path();
        EXPECT_FALSE(name.ends_with(".zip")) << entry.path();
    }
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
    ExpectNoLeftovers(run.Storage());
}

// From the start scene to the catalogue: the board's first appearance asks for the
// catalogue update, which the wait lets arrive.
constexpr const char* kToTheCatalogue =
    "wait 1s\n"
    "tap 410 480\n"  // Play Now
    "wait 10\n"
    "wait 2s\n"
    "tap 640 280\n"  // the free reward's OK
    "wait 1s\n"
    "tap 1036 573\n"  // Play
    "wait 1s\n"
    "wait-downloads 20\n"
    "tap 179 585\n"  // More Sets
    "wait 1s\n";

TEST(GameAgainstServerTest, APackageDownloadsThroughTheCatalogueAndAFailedOneIsAlerted) {
    duo_test::PublishedCopy copy;
    auto server =
        std::make_unique<duo_test::CatalogueServer>(copy.Root(), copy.Dir() / "server.log");
    ASSERT_TRUE(server->IsUp());
    const std::string base = server->Base();
    const std::string webRoot = server->WebRoot();
    GameRun run(copy.Dir());
    ASSERT_EQ(run.Play(std::string(kToTheCatalogue) +
                           "tap 179 400\n"  // Download on the first tile, Kitchen Shelf
                           "wait 2\n"
                           "wait-downloads 30\n"
                           "wait 2\n"
                           "screenshot catalogue-installed\n",
                       base, webRoot),
              0)
        << run.Output();
    const std::string folder = run.Game() + "/Kitchen_Shelf";
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 26);
    EXPECT_TRUE(fs::exists(run.Game() + "/package.cpt"));  // the installed list, saved
    ExpectNoLeftovers(run.Storage());
    const std::string commands = duo_test::ReadLog(run.Storage() + "/host-commands.log");
    EXPECT_NE(commands.find("@analytics_event@ download," + base + "file.php?name=Kitchen_Shelf&"),
              std::string::npos)
        << commands;

    // The server goes away: the next download fails, and the player is told.
    server.reset();
    ASSERT_EQ(run.Play(std::string(kToTheCatalogue) + "tap 409 400\n"  // Download on Starry Night
                                                      "wait 2\n"
                                                      "wait-downloads 30\n"
                                                      "wait 2\n",
                       base, webRoot),
              0)
        << run.Output();
    EXPECT_NE(duo_test::ReadLog(run.Storage() + "/host-commands.log")
                  .find("alert [Duoscope] Download Starry_Night failed, please try again later!"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(run.Game() + "/Starry_Night"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 26);
    ExpectNoLeftovers(run.Storage());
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
