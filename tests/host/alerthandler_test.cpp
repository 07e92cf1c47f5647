#include "alerthandler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/temp_dir.h"

namespace {

TEST(EscapeForLogTest, KeepsOneCallOnOneReadableLine) {
    EXPECT_EQ(host::EscapeForLog(std::string("exit\x01\x02"
                                             "faq")),
              "exit\\x01\\x02faq");
    EXPECT_EQ(host::EscapeForLog("a\nb\\c\x7f"), "a\\x0Ab\\x5Cc\\x7F");
    EXPECT_EQ(host::EscapeForLog("caf\xC3\xA9, 1"), "caf\xC3\xA9, 1");
}

TEST(AlertHandlerTest, LogsMarkedCallsAndHeadlessAlertsOneLineEach) {
    const duo_test::TempDir dir;
    const std::filesystem::path root = dir.Path();
    {
        host::AlertHandler handler(root.string(), true);
        ASSERT_TRUE(handler.HasLogFile());
        handler.OnAlert(std::string("submit_score\x01\x02lb1,219"), "@cmd@");
        handler.OnAlert("show_leaderboard", "@cmd@");
        handler.OnAlert("http://example.org/faq.php?x=1", "@openurl@");
        handler.OnAlert("main", "@analytics_page@");
        handler.OnAlert("Play,Win,time=00:42", "@analytics_event@");
        handler.OnAlert("http://h/file.php?a,/s/p.zip", "@download@");
        handler.OnAlert("Download failed", "Notice");
        handler.OnAlert("text", "@cmd");  // not a marker: an ordinary alert
        handler.ShowPending(nullptr);     // headless: nothing queued, nothing shown
    }
    std::ifstream in(root / host::AlertHandler::kLogFileName);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(log,
              "@cmd@ submit_score\\x01\\x02lb1,219\n"
              "@cmd@ show_leaderboard\n"
              "@openurl@ http://example.org/faq.php?x=1\n"
              "@analytics_page@ main\n"
              "@analytics_event@ Play,Win,time=00:42\n"
              "@download@ http://h/file.php?a,/s/p.zip\n"
              "alert [Notice] Download failed\n"
              "alert [@cmd] text\n");
}

}  // namespace
