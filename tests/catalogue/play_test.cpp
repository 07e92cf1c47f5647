// `make play` (scripts/play.sh) on a machine without a display: it serves the build's
// catalogue, slowed to a network's pace, while the game's demo runs and stops the server
// afterwards; with the port taken it says so and the game still runs. The port is a free
// one (DUO_PLAY_PORT), so the test never meets another program on the build's port.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <string>

#include "servers.h"
#include "support/serve_in_thread.h"
#include "support/temp_dir.h"

namespace {

int PlayWith(int port, const std::string& output) {
    duo_test::ChildProcess play;
    EXPECT_TRUE(play.Start(
        {"bash", std::string(DUO_SOURCE_DIR) + "/scripts/play.sh", DUO_BUILD_DIR}, output,
        {"DUO_PLAY_PORT=" + std::to_string(port), "DISPLAY=", "WAYLAND_DISPLAY="}));
    return play.Wait();
}

bool SomethingAnswers(int port) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(1);
    return static_cast<bool>(client.Get("/"));
}

TEST(PlayTest, ServesTheCatalogueWhileTheGameRunsAndRunsTheGameWhenThePortIsTaken) {
    duo_test::TempDir dir;
    const std::string shots = std::string(DUO_BUILD_DIR) + "/demo-screenshots";
    const std::string serverLog = std::string(DUO_BUILD_DIR) + "/catalogue-server.log";

    const int port = duo_test::FreeLoopbackPort();
    ASSERT_EQ(PlayWith(port, dir / "free.out"), 0) << duo_test::ReadLog(dir / "free.out");
    const std::string said = duo_test::ReadLog(dir / "free.out");
    // At a network's pace, so that a download's progress bar is seen.
    EXPECT_NE(said.find("play: catalogue server at http://127.0.0.1:" + std::to_string(port) +
                        "/, sending at 1000000 bytes a second"),
              std::string::npos)
        << said;
    const std::string served = duo_test::ReadLog(serverLog);
    EXPECT_NE(served.find("GET /more/start.php?"), std::string::npos) << served;
    EXPECT_NE(served.find("duo-catalogue-server: stopped"), std::string::npos) << served;
    EXPECT_FALSE(SomethingAnswers(port));
    EXPECT_TRUE(std::filesystem::exists(shots + "/04-after-context-loss.png"));

    // Another web server holds the port.
    httplib::Server other;
    const int taken = other.bind_to_any_port("127.0.0.1");
    int code = -1;
    {
        const duo_test::ServeInThread serving(other);
        code = PlayWith(taken, dir / "taken.out");
    }
    const std::string told = duo_test::ReadLog(dir / "taken.out");
    EXPECT_EQ(code, 0) << told;
    EXPECT_NE(told.find("play: port " + std::to_string(taken) + " on 127.0.0.1 is taken"),
              std::string::npos)
        << told;
    EXPECT_TRUE(std::filesystem::exists(shots + "/04-after-context-loss.png"));
}

}  // namespace
