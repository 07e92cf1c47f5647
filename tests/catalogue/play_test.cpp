// `make play` (scripts/play.sh) on a machine without a display: it serves the build's
// catalogue, slowed to a network's pace, while the game's demo runs and stops the server
// afterwards; with the port taken it says so and the game still runs. Each run gets a port
// of its own (DUO_PLAY_PORT=0: the server takes a free one) and a folder of its own for the
// logs and the demo (DUO_PLAY_OUT), so that nothing else on the machine or in the build tree
// can meet it.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <regex>
#include <string>

#include "servers.h"
#include "support/serve_in_thread.h"
#include "support/temp_dir.h"

namespace {

// Runs play.sh with its files in out and the catalogue on port; what it printed.
std::string PlayWith(int port, const std::string& out, int& code) {
    duo_test::ChildProcess play;
    const std::string said = out + "/said.txt";
    std::filesystem::create_directories(out);
    EXPECT_TRUE(
        play.Start({"bash", std::string(DUO_SOURCE_DIR) + "/scripts/play.sh", DUO_BUILD_DIR}, said,
                   {"DUO_PLAY_PORT=" + std::to_string(port), "DUO_PLAY_OUT=" + out,
                    "DISPLAY=", "WAYLAND_DISPLAY="}));
    code = play.Wait();
    return duo_test::ReadLog(said);
}

bool SomethingAnswers(int port) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(1);
    return static_cast<bool>(client.Get("/"));
}

TEST(PlayTest, ServesTheCatalogueWhileTheGameRunsAndRunsTheGameWhenThePortIsTaken) {
    duo_test::TempDir dir;

    int code = -1;
    const std::string free = dir / "free";
    const std::string said = PlayWith(0, free, code);
    ASSERT_EQ(code, 0) << said;
    // At a network's pace, so that a download's progress bar is seen.
    std::smatch served;
    ASSERT_TRUE(std::regex_search(
        said, served,
        std::regex("play: catalogue server at http://127\\.0\\.0\\.1:([0-9]+)/, sending at "
                   "1000000 bytes a second")))
        << said;
    const std::string serverLog = duo_test::ReadLog(free + "/catalogue-server.log");
    EXPECT_NE(serverLog.find("GET /more/start.php?"), std::string::npos) << serverLog;
    EXPECT_NE(serverLog.find("duo-catalogue-server: stopped"), std::string::npos) << serverLog;
    EXPECT_FALSE(SomethingAnswers(std::stoi(served[1].str())));
    EXPECT_TRUE(std::filesystem::exists(free + "/demo-screenshots/04-after-context-loss.png"));
    EXPECT_FALSE(duo_test::ReadLog(free + "/play.log").empty());  // the game's own log

    // Another web server holds the port, for the whole run.
    httplib::Server other;
    const int taken = other.bind_to_any_port("127.0.0.1");
    ASSERT_GT(taken, 0);
    const std::string busy = dir / "taken";
    std::string told;
    {
        const duo_test::ServeInThread serving(other);
        told = PlayWith(taken, busy, code);
    }
    EXPECT_EQ(code, 0) << told;
    EXPECT_NE(told.find("play: port " + std::to_string(taken) + " on 127.0.0.1 is taken"),
              std::string::npos)
        << told;
    EXPECT_TRUE(std::filesystem::exists(busy + "/demo-screenshots/04-after-context-loss.png"));
}

}  // namespace
