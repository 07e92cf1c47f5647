/*
 * Feeds script text to host::ParseScript and reads back either the steps or the error string. Good
 * scripts are compared step by step, by index, on the fields that the step's kind fills in. Bad
 * lines go through a parameterised test that looks for part of the message, while a smaller table
 * compares whole messages, since escaping and shortening need an exact match. An error starts with
 * the number of the faulty line, counted from 1, then a colon and the text.
 */
#include "script.h"

#include <gtest/gtest.h>

namespace {

using Kind = host::ScriptStep::Kind;

TEST(ScriptTest, ReadsEveryStepWithItsLine) {
    const std::string text =
        "# a demo\n"
        "\n"
        "tap 640 400\n"
        "drag 100.5 200 300 -20 12   # a swipe\n"
        "key back\n"
        "key backspace\n"
        "wait 30\n"
        "wait 1.5s\n"
        "screenshot menu-1\n"
        "screenshot second.png\n"
        "background\n"
        "foreground\n"
        "lose-context\n"
        "wait-downloads\n"
        "wait-downloads 12.5\n"
        "wait-progress 40\n"
        "wait-progress 100 5s\n"
        "memory board\n"
        "idle 10s\n"
        "wait-programs 90\n"
        "  quit  \n";
    host::Script script;
    std::string error;
    ASSERT_TRUE(host::ParseScript(text, script, error)) << error;
    const auto& s = script.steps;
    // This has to be an ASSERT: with fewer steps, the indexing below would read past the end of
    // the vector.
    ASSERT_EQ(s.size(), 19u);
    EXPECT_EQ(s[0].kind, Kind::Tap);
    EXPECT_EQ(s[0].line, 3);
    EXPECT_EQ(s[0].from, engine::Vec2(640, 400));
    EXPECT_EQ(s[1].kind, Kind::Drag);
    EXPECT_EQ(s[1].from, engine::Vec2(100.5f, 200));
    EXPECT_EQ(s[1].to, engine::Vec2(300, -20));
    EXPECT_EQ(s[1].frames, 12);
    EXPECT_EQ(s[2].keyCode, engine::KeyCode::Back);
    EXPECT_EQ(s[3].keyCode, engine::KeyCode::Backspace);
    EXPECT_EQ(s[4].kind, Kind::Wait);
    EXPECT_EQ(s[4].frames, 30);
    // The trailing "s" turns a wait into a time. "wait 30" sets frames to 30, while "wait 1.5s"
    // leaves frames at 0 and fills seconds instead.
    EXPECT_EQ(s[5].frames, 0);
    EXPECT_DOUBLE_EQ(s[5].seconds, 1.5);
    EXPECT_EQ(s[6].name, "menu-1");
    // The script says "second.png", but the step keeps the name without its extension, so both
    // spellings name a screenshot in the same way.
    EXPECT_EQ(s[7].name, "second");
    EXPECT_EQ(s[8].kind, Kind::Background);
    EXPECT_EQ(s[9].kind, Kind::Foreground);
    EXPECT_EQ(s[10].kind, Kind::LoseContext);
    EXPECT_EQ(s[11].kind, Kind::WaitDownloads);
    // With no argument the step takes a limit of 30 seconds. The same default applies to
    // wait-progress when only the percentage is given.
    EXPECT_DOUBLE_EQ(s[11].seconds, 30.0);
    EXPECT_DOUBLE_EQ(s[12].seconds, 12.5);
    EXPECT_EQ(s[13].kind, Kind::WaitProgress);
    EXPECT_EQ(s[13].percent, 40);
    EXPECT_DOUBLE_EQ(s[13].seconds, 30.0);
    EXPECT_EQ(s[14].percent, 100);
    // The unit is optional for these limits: "5s" is read here and a bare "12.5" above. An idle
    // step is stricter, and "idle 10" is refused in the error table below.
    EXPECT_DOUBLE_EQ(s[14].seconds, 5.0);
    EXPECT_EQ(s[15].kind, Kind::Memory);
    EXPECT_EQ(s[15].name, "board");
    EXPECT_EQ(s[16].kind, Kind::Idle);
    EXPECT_DOUBLE_EQ(s[16].seconds, 10.0);
    EXPECT_EQ(s[17].kind, Kind::WaitPrograms);
    EXPECT_DOUBLE_EQ(s[17].seconds, 90.0);
    EXPECT_EQ(s[18].kind, Kind::Quit);
    EXPECT_EQ(s[18].line, 21);
    EXPECT_TRUE(script.HasScreenshots());
}

// One refused line and a piece of the message it must cause. The line is a std::string so that the
// test can join it to the text around it with +.
struct BadLine {
    std::string line;
    const char* message;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of BadLine.
// Without it, a failing case would be shown as the raw bytes of the struct instead of the script
// line.
void PrintTo(const BadLine& c, std::ostream* out) {
    *out << c.line;
}

class ScriptErrorTest : public ::testing::TestWithParam<BadLine> {};

TEST_P(ScriptErrorTest, NamesTheLineAndTheFault) {
    host::Script script;
    std::string error;
    EXPECT_FALSE(
        host::ParseScript("wait 1\n# fine so far\n" + GetParam().line + "\nquit\n", script, error));
    // Searching backwards from position 0 can match only at index 0, so this checks that the
    // message starts with "3: ".
    EXPECT_EQ(error.rfind("3: ", 0), 0u) << error;
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// Several cases sit just outside a limit: 0 and 101 for a percentage, 0 and 101 for notches, 0 for
// a frame count. Others pin the grammar: "wait 2.5" fails because a count without "s" must be
// whole, and "key A" fails although "a" is a key name, so case matters.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptErrorTest,
    ::testing::Values(
        BadLine{"tapp 1 2", "unknown step 'tapp'"}, BadLine{"tap 1", "expected 'tap X Y'"},
        BadLine{"tap one 2", "is not a design point"}, BadLine{"tap 1 2 3", "expected 'tap X Y'"},
        BadLine{"tap 1e9 2", "is not a design point"},
        BadLine{"drag 1 2 3 4", "expected 'drag X1 Y1 X2 Y2 FRAMES'"},
        BadLine{"drag 1 2 3 4 0", "is not a frame count"},
        BadLine{"key enterr", "unknown key 'enterr'"}, BadLine{"wait", "expected 'wait"},
        BadLine{"wait -3", "is not a frame count"}, BadLine{"wait 0", "is not a frame count"},
        BadLine{"wait 2.5", "is not a frame count"}, BadLine{"wait 0s", "is not a time"},
        BadLine{"wait 9999999", "is not a frame count"},
        BadLine{"screenshot ../escape", "is not a plain file name"},
        BadLine{"screenshot /tmp/x", "is not a plain file name"},
        BadLine{"screenshot .hidden", "is not a plain file name"},
        BadLine{"wait-downloads 1 2", "expected 'wait-downloads [SECONDS]'"},
        BadLine{"wait-downloads soon", "is not a time"},
        BadLine{"wait-downloads 0", "is not a time"},
        BadLine{"wait-programs 1 2", "expected 'wait-programs [SECONDS]'"},
        BadLine{"wait-progress", "expected 'wait-progress PERCENT [SECONDS]'"},
        BadLine{"wait-progress 50 2 3", "expected 'wait-progress PERCENT [SECONDS]'"},
        BadLine{"wait-progress 0", "is not a percentage from 1 to 100"},
        BadLine{"wait-progress 101", "is not a percentage from 1 to 100"},
        BadLine{"wait-progress 50.5", "is not a percentage from 1 to 100"},
        BadLine{"wait-progress 50 soon", "is not a time"},
        BadLine{"memory", "expected 'memory NAME'"}, BadLine{"memory a/b", "is not a plain name"},
        BadLine{"idle", "expected 'idle SECONDSs'"}, BadLine{"idle 10", "is not a time"},
        BadLine{"idle 0s", "is not a time"}, BadLine{"idle s", "is not a time"},
        BadLine{"background now", "expected 'background'"}, BadLine{"key A", "unknown key 'A'"},
        BadLine{"key 10", "unknown key '10'"}, BadLine{"wheel 1 2", "expected 'wheel X Y NOTCHES'"},
        BadLine{"wheel 1 2 0", "is not a number of notches"},
        BadLine{"wheel 1 2 101", "is not a number of notches"},
        BadLine{"pinch 1 2 0 40 5", "are not two distances above 0"},
        BadLine{"pinch 1 2 10 40 0", "is not a frame count"},
        BadLine{"size 1920", "is not a size WxH"}, BadLine{"size 0x800", "is not a size WxH"},
        BadLine{"size 1280x800x2", "is not a size WxH"},
        BadLine{"size 20000x800", "is not a size WxH"},
        BadLine{"focus-lost now", "expected 'focus-lost'"},
        BadLine{"wait-real", "expected 'wait-real SECONDS'"},
        BadLine{"wait-real 0", "is not a time"}));

// A bad line is quoted escaped and cut short: no raw control byte, NUL or megabyte of text
// reaches the terminal.
TEST(ScriptTest, MessagesShowTheBadWordsEscapedAndShort) {
    struct Case {
        std::string line;
        std::string message;
    };
    // The length is passed because the text holds a NUL, at which the constructor taking only a
    // pointer would stop. The 13 bytes are "tapp", NUL, ESC, "[2J", 0x7f, the two bytes of an
    // accented letter and a backslash.
    const std::string nul("tapp\0\x1b[2J\x7f\xc3\xa9\\", 13);
    // Control bytes and bytes above 0x7f appear as \x and two hex digits, and a backslash is
    // doubled so that it can't be mistaken for an escape. The 3000 digits fit within the 4096-byte
    // line limit, so they reach the point check and are cut to 40 characters plus dots; 5000
    // digits fail on length first, and that message quotes nothing.
    const Case cases[] = {
        {nul + " 1 2", "1: unknown step 'tapp\\x00\\x1b[2J\\x7f\\xc3\\xa9\\\\'"},
        {"tap " + std::string(3000, '7') + " 2",
         "1: '" + std::string(40, '7') + "...' is not a design point"},
        {"tap " + std::string(5000, '7') + " 2", "1: the line is longer than 4096 bytes"},
        {"wait-downloads \x1d", "1: '\\x1d' is not a time from 0 to 3600 seconds"},
    };
    for (const Case& c : cases) {
        host::Script script;
        std::string error;
        EXPECT_FALSE(host::ParseScript(c.line + "\n", script, error));
        EXPECT_EQ(error, c.message);
    }
}

TEST(ScriptTest, ReadsTheWheelPinchSizeFocusAndRealTimeStepsAndEveryKeyName) {
    host::Script script;
    std::string error;
    ASSERT_TRUE(
        host::ParseScript("wheel 350 404 -2.5\npinch 350 404 40 160 12\nsize 2560x1080\n"
                          "focus-lost\nwait-real 1.5\n",
                          script, error))
        << error;
    const auto& s = script.steps;
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s[0].kind, Kind::Wheel);
    EXPECT_EQ(s[0].from, engine::Vec2(350, 404));
    EXPECT_FLOAT_EQ(s[0].notches, -2.5f);
    EXPECT_EQ(s[1].kind, Kind::Pinch);
    // A pinch stores its two finger distances in the field that a drag uses for its end point: x
    // is the starting distance, 40, and y the final one, 160.
    EXPECT_EQ(s[1].to, engine::Vec2(40, 160));
    EXPECT_EQ(s[1].frames, 12);
    EXPECT_EQ(s[2].kind, Kind::Resize);
    EXPECT_EQ(s[2].width, 2560);
    EXPECT_EQ(s[2].height, 1080);
    EXPECT_EQ(s[3].kind, Kind::FocusLost);
    EXPECT_EQ(s[4].kind, Kind::WaitReal);
    EXPECT_DOUBLE_EQ(s[4].seconds, 1.5);

    using engine::KeyCode;
    const std::pair<const char*, KeyCode> keys[] = {
        {"a", KeyCode::A},
        {"p", KeyCode::P},
        {"z", KeyCode::Z},
        {"0", KeyCode::Digit0},
        {"4", KeyCode::Digit4},
        {"plus", KeyCode::Plus},
        {"minus", KeyCode::Minus},
        {"equals", KeyCode::Equals},
        {"space", KeyCode::Space},
        {"return", KeyCode::Return},
        {"pagedown", KeyCode::PageDown},
        {"up", KeyCode::UpArrow},
    };
    // The same script object is parsed into again and again, and it already holds the five steps
    // from above. Reading front() therefore also proves that a successful parse replaces the old
    // steps instead of adding to them.
    for (const auto& [name, code] : keys) {
        ASSERT_TRUE(host::ParseScript(std::string("key ") + name + "\n", script, error)) << name;
        EXPECT_EQ(script.steps.front().keyCode, code) << name;
    }
}

// A script of comments and blank lines is valid: parsing succeeds with an empty list instead of
// reporting an error.
TEST(ScriptTest, AnEmptyScriptHasNoSteps) {
    host::Script script;
    std::string error;
    ASSERT_TRUE(host::ParseScript("# nothing\n\n", script, error));
    EXPECT_TRUE(script.steps.empty());
    EXPECT_FALSE(script.HasScreenshots());
}

}  // namespace
