/*
 * Runs parsed scripts through host::RunScript against a recording double and compares the calls it
 * receives, in order. The double is both the target and its input sink, so touches, keys, frames
 * and lifecycle calls land in one list and their interleaving can be checked. Failures are
 * triggered by particular script values, such as a screenshot named "fails", after which the run
 * must stop and put the line number before the target's error. Most tests use a frame time of 1/30
 * second, so one second of waiting is 30 frames.
 */
#include "scriptrunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Seen = std::vector<std::string>;

// Records each call as a short string in seen. The methods that can fail write their error text
// even when they return true, so the tests that pass also show that the runner goes by the return
// value and not by whether the error string is empty.
class Target : public host::ScriptTarget, public host::InputSink {
public:
    host::InputSink& Input() override { return *this; }
    void Frame() override {
        ++frames;
        seen.push_back("frame");
    }
    bool Screenshot(const std::string& name, std::string& error) override {
        seen.push_back("shot " + name);
        error = "disk full";
        return name != "fails";
    }
    void ReportMemory(const std::string& name) override { seen.push_back("memory " + name); }
    void Background() override { seen.push_back("background"); }
    void Foreground() override { seen.push_back("foreground"); }
    void LoseContext() override { seen.push_back("lose"); }
    void Resize(int width, int height) override {
        seen.push_back("size " + std::to_string(width) + "x" + std::to_string(height));
    }
    void FocusLost() override { seen.push_back("focus-lost"); }
    void WaitReal(double seconds) override {
        seen.push_back("real " + std::to_string(static_cast<int>(seconds)));
    }
    bool WaitForDownloads(double seconds, std::string& error) override {
        seen.push_back("downloads " + std::to_string(static_cast<int>(seconds)));
        error = "wait-downloads: 1 download still running after 2 s: http://h/x";
        // A limit of 2 seconds is the trigger for failure, so "wait-downloads 2" fails while the
        // default of 30 succeeds. The other waits work alike, with 3 seconds and 99 percent.
        return seconds != 2.0;
    }
    bool WaitForProgress(int percent, double seconds, std::string& error) override {
        seen.push_back("progress " + std::to_string(percent) + " " +
                       std::to_string(static_cast<int>(seconds)));
        error = "wait-progress: no download is running";
        return percent != 99;
    }
    bool WaitForPrograms(double seconds, std::string& error) override {
        seen.push_back("programs " + std::to_string(static_cast<int>(seconds)));
        error = "wait-programs: 1 program still running after 3 s";
        return seconds != 3.0;
    }
    // std::to_string prints a double with six decimals, which is why an idle of 2.5 seconds is
    // expected as "idle 2.500000".
    void Idle(double seconds) override { seen.push_back("idle " + std::to_string(seconds)); }
    // Stands in for a closed window: it turns true once the given number of frames has been drawn.
    bool ShouldStop() const override { return frames >= stopAfter; }

    void TouchBegan(int id, engine::Vec2 p) override { Note("began", id, p); }
    void TouchMoved(int id, engine::Vec2 p) override { Note("moved", id, p); }
    void TouchEnded(int id, engine::Vec2 p) override { Note("ended", id, p); }
    void TouchCancelled(int id, engine::Vec2 p) override { Note("cancelled", id, p); }
    void PointerMoved(engine::Vec2 p) override { Note("pointer", 0, p); }
    void Wheel(float lines, engine::Vec2 p) override { Note("wheel", static_cast<int>(lines), p); }
    void Key(engine::KeyCode code, bool pressed) override {
        seen.push_back("key " + std::to_string(static_cast<int>(code)) +
                       (pressed ? " down" : " up"));
    }

    Seen seen;
    int frames = 0;
    // Far more frames than these scripts draw, so the run is cut short only in a test that lowers
    // it.
    int stopAfter = 1 << 30;

private:
    // Coordinates lose their fraction here, so expected strings hold whole numbers. Choose script
    // values that land on whole positions, or a small error in the runner's interpolation could go
    // unseen.
    void Note(const char* what, int id, engine::Vec2 p) {
        seen.push_back(std::string(what) + " " + std::to_string(id) + " " +
                       std::to_string(static_cast<int>(p.x)) + "," +
                       std::to_string(static_cast<int>(p.y)));
    }
};

// Uses EXPECT because googletest's ASSERT macros return without a value and so don't compile in a
// function that returns one.
host::Script Parse(const std::string& text) {
    host::Script script;
    std::string error;
    EXPECT_TRUE(host::ParseScript(text, script, error)) << error;
    return script;
}

// The drag from 0,0 to 100,50 over 2 frames moves by half each time, to 50,25 and then 100,50.
// Pressing and releasing each get a frame of their own, so it draws four frames in all. The two
// bare frames after "background" come from "wait 2", and the tap after "quit" must leave no trace.
TEST(ScriptRunnerTest, StepsBecomeInputAndFramesInOrder) {
    Target target;
    std::string error;
    ASSERT_TRUE(host::RunScript(Parse("tap 10 20\n"
                                      "hover 30 40\n"
                                      "drag 0 0 100 50 2\n"
                                      "key back\n"
                                      "background\nwait 2\nforeground\n"
                                      "lose-context\nscreenshot a\nmemory menu\nidle 2.5s\n"
                                      "quit\ntap 1 1\n"),
                                target, 1.0 / 30.0, error));
    EXPECT_EQ(
        target.seen,
        (Seen{"began 0 10,20",   "frame",          "ended 0 10,20", "frame",  // tap
              "pointer 0 30,40", "frame",                                     // hover
              "began 0 0,0",     "frame",          "moved 0 50,25", "frame",      "moved 0 100,50",
              "frame",           "ended 0 100,50", "frame",  // drag over two frames
              "key 6 down",      "frame",          "key 6 up",      "frame",  // key
              "background",      "frame",          "frame",         "foreground", "lose",
              "shot a",          "memory menu",    "idle 2.500000"}));
}

// Pinch fingers sit half the distance to either side of the centre. Around x = 100, a distance of
// 20 puts them at 90 and 110, the halfway distance of 40 at 80 and 120, and the final 60 at 70 and
// 130. They use touch ids 1 and 2, while a tap or drag uses 0.
TEST(ScriptRunnerTest, TheWheelAPinchAResizeAndTheFocusBecomeInputAndFrames) {
    Target target;
    std::string error;
    ASSERT_TRUE(host::RunScript(Parse("wheel 10 20 -3\n"
                                      "pinch 100 50 20 60 2\n"
                                      "size 1920x1080\n"
                                      "focus-lost\n"
                                      "wait-real 2\n"),
                                target, 1.0 / 30.0, error));
    EXPECT_EQ(target.seen,
              (Seen{"wheel -3 10,20", "frame",                                     // wheel
                    "began 1 90,50", "began 2 110,50", "frame", "moved 1 80,50",   // pinch
                    "moved 2 120,50", "frame", "moved 1 70,50", "moved 2 130,50",  //
                    "frame", "ended 1 70,50", "ended 2 130,50", "frame",           //
                    "size 1920x1080", "frame", "focus-lost", "frame", "real 2"}));
}

TEST(ScriptRunnerTest, WaitsInSecondsRoundToWholeFrames) {
    EXPECT_EQ(host::FramesFor(1.0, 1.0 / 30.0), 30);
    EXPECT_EQ(host::FramesFor(0.5, 1.0 / 30.0), 15);
    // A millisecond is only 0.03 of a frame, yet it must still give one frame, so a short wait
    // doesn't vanish.
    EXPECT_EQ(host::FramesFor(0.001, 1.0 / 30.0), 1);
    Target target;
    std::string error;
    ASSERT_TRUE(host::RunScript(Parse("wait 2s\n"), target, 1.0 / 30.0, error));
    EXPECT_EQ(target.frames, 60);
}

TEST(ScriptRunnerTest, AFailedScreenshotStopsTheRunWithItsLine) {
    Target target;
    std::string error;
    EXPECT_FALSE(
        host::RunScript(Parse("wait 1\n\nscreenshot fails\nwait 5\n"), target, 1.0 / 30.0, error));
    EXPECT_EQ(error, "3: disk full");
    EXPECT_EQ(target.frames, 1);
}

TEST(ScriptRunnerTest, WaitingForDownloadsOrProgramsThatDoNotEndStopsTheRunWithItsLine) {
    struct Case {
        const char* script;
        const char* error;
        Seen seen;
    };
    for (const Case& c : {
             Case{"wait-downloads\nwait-downloads 2\nwait 5\n",
                  "2: wait-downloads: 1 download still running after 2 s: http://h/x",
                  {"downloads 30", "downloads 2"}},
             Case{"wait-programs\nwait-programs 3\nwait 5\n",
                  "2: wait-programs: 1 program still running after 3 s",
                  {"programs 30", "programs 3"}},
         }) {
        Target target;
        std::string error;
        EXPECT_FALSE(host::RunScript(Parse(c.script), target, 1.0 / 30.0, error)) << c.script;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(target.seen, c.seen);
    }
}

TEST(ScriptRunnerTest, WaitingForProgressThatDoesNotComeStopsTheRunWithItsLine) {
    Target target;
    std::string error;
    EXPECT_FALSE(host::RunScript(Parse("wait-progress 40\nwait-progress 99 5\nwait 5\n"), target,
                                 1.0 / 30.0, error));
    EXPECT_EQ(error, "2: wait-progress: no download is running");
    EXPECT_EQ(target.seen, (Seen{"progress 40 30", "progress 99 5"}));
}

// Stopping early counts as success, not as an error. The runner has to ask between the frames of a
// single wait: it stops after 3 of 10, and the screenshot step that follows is not run.
TEST(ScriptRunnerTest, AClosedWindowEndsTheRunEarly) {
    Target target;
    target.stopAfter = 3;
    std::string error;
    ASSERT_TRUE(host::RunScript(Parse("wait 10\nscreenshot never\n"), target, 1.0 / 30.0, error));
    EXPECT_EQ(target.frames, 3);
    EXPECT_EQ(target.seen.back(), "frame");
}

}  // namespace
