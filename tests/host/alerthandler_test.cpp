/*
 * Checks what the host does with the game's alert calls, where the title chooses the path: titles
 * such as @cmd@ or @openurl@ are markers for commands, pages, downloads and analytics, and other
 * titles make ordinary alerts. Exit, download and page opening are replaced by recorders that add
 * to heard, so no program is started. Handlers made in one test share a folder, which lets a later
 * one read what an earlier one kept. The clock is fixed so that timestamps in the files are known.
 */
#include "alerthandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "duo_config.h"
#include "engine/Clock.h"
#include "support/temp_dir.h"

namespace {

std::string ReadText(const std::string& path) {
    const std::vector<uint8_t> bytes = duo_test::ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

TEST(EscapeForLogTest, KeepsOneCallOnOneReadableLine) {
    // The literal is split before faq because f and a are hex digits and would otherwise be read
    // as part of the \x02 escape.
    EXPECT_EQ(host::EscapeForLog(std::string("exit\x01\x02"
                                             "faq")),
              "exit\\x01\\x02faq");
    // Control bytes become \x and two upper-case hex digits. The backslash is escaped too, so \x0A
    // in the log can only stand for a real newline.
    EXPECT_EQ(host::EscapeForLog("a\nb\\c\x7f"), "a\\x0Ab\\x5Cc\\x7F");
    // The two UTF-8 bytes of the accented letter lie above 0x7F and pass unchanged, which keeps
    // such text readable.
    EXPECT_EQ(host::EscapeForLog("caf\xC3\xA9, 1"), "caf\xC3\xA9, 1");
}

class AlertHandlerTest : public ::testing::Test {
protected:
    // The fixed clock is shared by the whole process, so the destructor releases it; otherwise
    // later tests would run with frozen time.
    AlertHandlerTest() { engine::Clock::Fix(1700000000.0); }
    ~AlertHandlerTest() override { engine::Clock::Unfix(); }

    // A handler whose exit and download actions and opener are recorded.
    std::unique_ptr<host::AlertHandler> Make(bool headless) {
        host::ShellActions actions;
        actions.exit = [this] { heard.push_back("exit"); };
        actions.download = [this](const std::string& text) { heard.push_back("get " + text); };
        return std::make_unique<host::AlertHandler>(dir_.Path(), headless, std::move(actions),
                                                    [this](const std::vector<std::string>& argv) {
                                                        // The arguments are joined with spaces, so the
                                                        // program and its one argument end up as a single
                                                        // entry after the word run.
                                                        std::string line = "run";
                                                        for (const std::string& arg : argv) {
                                                            line += " " + arg;
                                                        }
                                                        heard.push_back(line);
                                                        // Tells the handler that the page was opened.
                                                        return true;
                                                    });
    }
    std::string Log() const { return ReadText(dir_ / host::AlertHandler::kLogFileName); }

    // Handlers of the same test write here, so a second one finds the logs and scores of the
    // first.
    duo_test::TempDir dir_;
    std::vector<std::string> heard;
};

TEST_F(AlertHandlerTest, LogsEveryCallOneLineEach) {
    {
        auto handler = Make(true);
        ASSERT_TRUE(handler->HasLogFile());
        handler->OnAlert(std::string("submit_score\x01\x02lb1,219"), "@cmd@");
        handler->OnAlert("main", "@analytics_page@");
        handler->OnAlert("Play,Win,time=00:42", "@analytics_event@");
        handler->OnAlert("http://h/file.php?a,/s/p.zip", "@download@");
        handler->OnAlert("Download failed", "Notice");
        handler->OnAlert("text", "@cmd");  // not a marker: an ordinary alert
        handler->ShowPending(nullptr);     // headless: nothing queued, nothing shown
    }
    // The whole file is compared, so a call that is dropped, logged twice or out of order makes
    // the test fail.
    EXPECT_EQ(Log(),
              "@cmd@ submit_score\\x01\\x02lb1,219\n"
              "@analytics_page@ main\n"
              "@analytics_event@ Play,Win,time=00:42\n"
              "@download@ http://h/file.php?a,/s/p.zip\n"
              "alert [Notice] Download failed\n"
              "alert [@cmd] text\n");
}

TEST_F(AlertHandlerTest, ExitAndDownloadsGoToTheShell) {
    auto handler = Make(false);
    // Only the command name reaches the shell's exit action; the faq after the separator does not
    // show up in heard.
    handler->OnAlert(std::string("exit\x01\x02"
                                 "faq"),
                     "@cmd@");
    // The download text is handed over whole, with address and target path still joined by the
    // comma.
    handler->OnAlert("http://h/list.php?x,/s/Info/info.zip", "@download@");
    EXPECT_EQ(heard,
              (std::vector<std::string>{"exit", "get http://h/list.php?x,/s/Info/info.zip"}));
}

TEST_F(AlertHandlerTest, PagesOpenWithTheOpenerOnlyWhenSafeAndNeverHeadless) {
    {
        auto windowed = Make(false);
        // The first two calls should reach the opener. The other six must not: they use another
        // scheme, begin like a command-line option, contain a space, or give a store name with
        // characters such as & or a slash.
        windowed->OnAlert("http://example.org/faq.php?app=x&os=android", "@openurl@");
        windowed->OnAlert(std::string("openstore\x01\x02Kitchen_Shelf"), "@cmd@");
        windowed->OnAlert("file:///etc/passwd", "@openurl@");
        windowed->OnAlert("javascript:alert(1)", "@openurl@");
        windowed->OnAlert("--help", "@openurl@");
        windowed->OnAlert("http://h/a; rm -rf ~", "@openurl@");
        windowed->OnAlert(std::string("openstore\x01\x02x&id=y"), "@cmd@");
        windowed->OnAlert(std::string("openstore\x01\x02../../etc"), "@cmd@");
    }
    // The store name is appended to the configured store page, and each address is passed as one
    // argument.
    EXPECT_EQ(heard, (std::vector<std::string>{
                         "run xdg-open http://example.org/faq.php?app=x&os=android",
                         std::string("run xdg-open ") + duo_config::kStorePage +
                             "Kitchen_Shelf"}));
    heard.clear();
    // Both of these would open with a window. Headless, the opener is not run, and the log says
    // what was held back.
    auto headless = Make(true);
    headless->OnAlert("http://example.org/", "@openurl@");
    headless->OnAlert(std::string("openstore\x01\x02org.duoscope.cometcats"), "@cmd@");
    EXPECT_TRUE(heard.empty());
    EXPECT_NE(Log().find("headless, not opened: http://example.org/"), std::string::npos);
}

TEST_F(AlertHandlerTest, ScoresAreKeptAndTheLeaderboardShowsTheBest) {
    {
        auto handler = Make(false);
        handler->OnAlert(std::string("submit_score\x01\x02lb1,120"), "@cmd@");
        handler->OnAlert(std::string("submit_score\x01\x02lb1,219"), "@cmd@");
        // Not a number, so it must not become an entry in the list.
        handler->OnAlert(std::string("submit_score\x01\x02lb1,oops"), "@cmd@");
    }
    auto again = Make(false);  // a new run reads the kept scores
    again->OnAlert("show_leaderboard", "@cmd@");
    // Asserted, because calling front on an empty queue would be undefined.
    ASSERT_EQ(again->PendingBoxes().size(), 1u);
    const host::AlertHandler::Pending& box = again->PendingBoxes().front();
    EXPECT_EQ(box.title, "Total experience");
    EXPECT_NE(box.text.find("Each entry is the experience points"), std::string::npos);
    EXPECT_EQ(box.text.find("lb1"), std::string::npos) << "an internal identifier is shown";
    // Entries are ranked from the highest score down: 219 was sent after 120 and still takes place
    // 1. Only the start of each entry is searched for.
    const size_t best = box.text.find("1.  219 XP   ");
    const size_t second = box.text.find("2.  120 XP   ");
    EXPECT_NE(best, std::string::npos) << box.text;
    EXPECT_NE(second, std::string::npos) << box.text;
    EXPECT_LT(best, second);
    EXPECT_EQ(box.text.find("oops"), std::string::npos);
}

// Analytics are written without a window too. A line holds the fixed clock's seconds, then page or
// event, then the text as it was sent.
TEST_F(AlertHandlerTest, AnalyticsGoToTheirOwnLog) {
    auto handler = Make(true);
    handler->OnAlert("main", "@analytics_page@");
    handler->OnAlert("Play,Win,3", "@analytics_event@");
    EXPECT_EQ(ReadText(dir_ / host::AlertHandler::kAnalyticsFileName),
              "1700000000 page main\n"
              "1700000000 event Play,Win,3\n");
}

TEST_F(AlertHandlerTest, OrdinaryAlertsBecomeTheGamesOwnBoxesWithAWindow) {
    auto handler = Make(false);
    // The title is no marker and there is a window, so the alert is queued as a box marked inGame,
    // and neither the shell nor the opener is called.
    handler->OnAlert("Download Kitchen_Shelf failed, please try again later!", "Duoscope");
    ASSERT_EQ(handler->PendingBoxes().size(), 1u);
    EXPECT_EQ(handler->PendingBoxes().front().title, "Duoscope");
    EXPECT_TRUE(handler->PendingBoxes().front().inGame);
    EXPECT_TRUE(heard.empty());
}

}  // namespace
