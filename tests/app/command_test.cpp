/*
 * Pins the exact text and marker of the alerts through which the game talks to its host. An
 * AlertRecorder collects what is sent while it is in scope, and the tests compare the whole list,
 * so an extra or missing alert fails too.
 */
#include "app/command.h"

#include <gtest/gtest.h>

#include <string>

#include "support/alert_recorder.h"

namespace {

using duo_test::Alert;
using duo_test::AlertRecorder;

TEST(CommandChannelTest, CommandsCarryTheirArgumentAfterTheTwoSeparatorBytes) {
    struct Case {
        std::string command;
        std::string argument;
        std::string text;
    };
    // An empty argument leaves out the separator bytes as well. The literals are split after \x02
    // because a hex escape takes every hex digit that follows: "\x02faq" would swallow the "fa".
    const Case cases[] = {
        {"show_leaderboard", "", "show_leaderboard"},
        {"exit", "faq", std::string("exit\x01\x02") + "faq"},
        {"submit_score", "lb1,219", std::string("submit_score\x01\x02") + "lb1,219"},
        {"openstore", "org.example.other", std::string("openstore\x01\x02") + "org.example.other"},
    };
    for (const Case& c : cases) {
        AlertRecorder recorder;
        SendCommand(c.command, c.argument);
        EXPECT_EQ(recorder.alerts, (std::vector<Alert>{{c.text, "@cmd@"}})) << c.command;
    }
    AlertRecorder recorder;
    SendCommand("exit", "faq");
    // Stops the test here if nothing was recorded, before alerts[0] is read. The size of 9 is 4
    // for "exit", 2 separators and 3 for "faq".
    ASSERT_EQ(recorder.alerts.size(), 1u);
    EXPECT_EQ(recorder.alerts[0].text.size(), 9u);
    EXPECT_EQ(recorder.alerts[0].text[4], '\x01');
    EXPECT_EQ(recorder.alerts[0].text[5], '\x02');
}

TEST(CommandChannelTest, UrlsPagesAndEventsGoUnderTheirMarkers) {
    AlertRecorder recorder;
    OpenUrl("http://127.0.0.1:8765/duoscope/faq.php?app=x");
    Analytics::Page("main");
    // The second and third parts may be text or numbers; they are joined with commas and no
    // blanks, so "Main", -5 and 0 give "Main,-5,0".
    Analytics::Event("Play", "Win", std::string("3-12"));
    Analytics::Event("Package", "Open", 7);
    Analytics::Event("Shop", 42, "Download");
    Analytics::Event("Main", -5, 0);
    EXPECT_EQ(recorder.alerts, (std::vector<Alert>{
                                   {"http://127.0.0.1:8765/duoscope/faq.php?app=x", "@openurl@"},
                                   {"main", "@analytics_page@"},
                                   {"Play,Win,3-12", "@analytics_event@"},
                                   {"Package,Open,7", "@analytics_event@"},
                                   {"Shop,42,Download", "@analytics_event@"},
                                   {"Main,-5,0", "@analytics_event@"},
                               }));
}

}  // namespace
