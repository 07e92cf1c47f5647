/*
 * Runs small system programs through ChildProcess and checks what comes back: their lines, exit
 * codes, refusals and the number still running. The usual path is Start, then AllLines to drain
 * the output until the child has ended, then GetExitCode. Where reaping is checked, the pid is
 * copied right after Start, because the kernel is asked about it with waitpid once the child is
 * gone. The tests need a Unix system with these tools at these paths.
 */
#include "engine/ChildProcess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <vector>

namespace {

using engine::ChildProcess;

// Every line the child writes until it has ended and closed its output.
std::vector<std::string> AllLines(ChildProcess& child) {
    std::vector<std::string> lines;
    std::string line;
    // ReadLine does not wait for output, so the loop polls; the limit keeps a child that never
    // ends from hanging the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool ended = false;
    while (std::chrono::steady_clock::now() < deadline) {
        // The end is asked about before the read, so a line written just before exit is still
        // collected: the loop leaves when a read made after the end finds nothing.
        ended = ended || child.HasEnded();
        const bool got = child.ReadLine(line);
        if (got) {
            lines.push_back(line);
        } else if (ended) {
            break;
        }
    }
    EXPECT_TRUE(ended) << "the child did not end";
    return lines;
}

// ECHILD means the pid is no longer a child waiting to be collected. A running child gives 0 and a
// zombie gives its pid, both false here; but a zombie is collected by this very call, so asking
// twice would give true.
bool IsReaped(pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) < 0 && errno == ECHILD;
}

TEST(ChildProcessTest, AChildThatPrintsAndExitsIsReadLineByLineAndReaped) {
    ChildProcess child;
    std::string why;
    // printf itself turns the escaped \n into line ends. The empty third line must be kept, and
    // "last" has no line end, so the unfinished rest must be delivered when the output closes.
    ASSERT_TRUE(child.Start({"/usr/bin/printf", "one\\ntwo\\n\\nlast"},
                            ChildProcess::Errors::IntoOutput, why))
        << why;
    const pid_t pid = child.GetPid();
    EXPECT_EQ(ChildProcess::GetRunningCount(), 1);
    EXPECT_EQ(AllLines(child), (std::vector<std::string>{"one", "two", "", "last"}));
    EXPECT_EQ(child.GetExitCode(), 0);
    EXPECT_FALSE(child.IsRunning());
    EXPECT_TRUE(IsReaped(pid));
    EXPECT_EQ(ChildProcess::GetRunningCount(), 0);

    // The same object takes a new child once the earlier one has ended, and the exit code is then
    // the new one's.
    ASSERT_TRUE(child.Start({"/bin/false"}, ChildProcess::Errors::IntoOutput, why));
    EXPECT_TRUE(AllLines(child).empty());
    EXPECT_EQ(child.GetExitCode(), 1);
}

TEST(ChildProcessTest, AStoppedChildIsReapedAndCountsAsKilled) {
    ChildProcess child;
    std::string why;
    ASSERT_TRUE(child.Start({"/bin/sleep", "30"}, ChildProcess::Errors::IntoOutput, why)) << why;
    const pid_t pid = child.GetPid();
    std::string line;
    EXPECT_FALSE(child.ReadLine(line));  // nothing yet, and no wait for it
    EXPECT_FALSE(child.HasEnded());
    child.Stop();
    // A death by signal is reported as 128 plus its number: 143 for SIGTERM, where SIGKILL would
    // have given 137.
    EXPECT_EQ(child.GetExitCode(), 128 + SIGTERM);  // it went when asked
    EXPECT_TRUE(IsReaped(pid));
    EXPECT_EQ(ChildProcess::GetRunningCount(), 0);

    // Going with its owner stops it too.
    pid_t owned = 0;
    {
        ChildProcess other;
        ASSERT_TRUE(other.Start({"/bin/sleep", "30"}, ChildProcess::Errors::Dropped, why));
        // The pid is copied out because the object is gone at the closing brace.
        owned = other.GetPid();
    }
    EXPECT_TRUE(IsReaped(owned));
}

TEST(ChildProcessTest, TerminateAsksAndHasEndedTellsWhenItDid) {
    ChildProcess child;
    std::string why;
    ASSERT_TRUE(child.Start({"/bin/sleep", "30"}, ChildProcess::Errors::IntoOutput, why));
    child.Terminate();
    EXPECT_TRUE(AllLines(child).empty());
    EXPECT_EQ(child.GetExitCode(), 128 + SIGTERM);
}

TEST(ChildProcessTest, WhatCannotRunIsRefusedWithTheReason) {
    ChildProcess child;
    std::string why;
    EXPECT_FALSE(child.Start({}, ChildProcess::Errors::IntoOutput, why));
    EXPECT_FALSE(child.Start({"/nonexistent/tool"}, ChildProcess::Errors::IntoOutput, why));
    EXPECT_NE(why.find("/nonexistent/tool"), std::string::npos) << why;
    EXPECT_FALSE(child.Start({"/etc"}, ChildProcess::Errors::IntoOutput, why));  // no program
    EXPECT_EQ(ChildProcess::GetRunningCount(), 0);
    ASSERT_TRUE(child.Start({"/bin/sleep", "30"}, ChildProcess::Errors::IntoOutput, why));
    // The sleep above still runs, so this is refused; the sleep goes when child leaves scope.
    EXPECT_FALSE(child.Start({"/bin/true"}, ChildProcess::Errors::IntoOutput, why));  // one at once
}

// Standard error joins the output only when asked; standard input is empty (a program that
// reads it ends at once); no descriptor of the game reaches the child.
TEST(ChildProcessTest, TheChildGetsItsOwnStreamsAndNoneOfTheGamesDescriptors) {
    ChildProcess child;
    std::string why;
    const std::vector<std::string> failing = {"/bin/ls", "/nonexistent-folder"};
    ASSERT_TRUE(child.Start(failing, ChildProcess::Errors::IntoOutput, why));
    // ls puts its single complaint on standard error and nothing on standard output, so one line
    // proves the two were joined.
    EXPECT_EQ(AllLines(child).size(), 1u);
    ASSERT_TRUE(child.Start(failing, ChildProcess::Errors::Dropped, why));
    EXPECT_TRUE(AllLines(child).empty());
    EXPECT_NE(child.GetExitCode(), 0);

    // cat without arguments copies its input until that ends; with an open input it would outlast
    // the deadline in AllLines.
    ASSERT_TRUE(child.Start({"/bin/cat"}, ChildProcess::Errors::IntoOutput, why));
    EXPECT_TRUE(AllLines(child).empty());
    EXPECT_EQ(child.GetExitCode(), 0);

    const int open = ::open("/dev/null", O_RDONLY);  // not closed on exec
    ASSERT_GE(open, 0);
    // A high number that ls would not open for itself. dup2 leaves the copy without close-on-exec,
    // so it would show up in the list if it were passed on.
    ASSERT_EQ(::dup2(open, 100), 100);
    ASSERT_TRUE(child.Start({"/bin/ls", "/proc/self/fd"}, ChildProcess::Errors::IntoOutput, why));
    const std::vector<std::string> fds = AllLines(child);
    ::close(100);
    ::close(open);
    // Without this, an ls that printed nothing would pass the count below.
    EXPECT_FALSE(fds.empty());
    EXPECT_EQ(std::count(fds.begin(), fds.end(), "100"), 0);
}

TEST(ChildProcessTest, ALineTooLongIsCutAndTheRestOfItDropped) {
    ChildProcess child;
    std::string why;
    // Padding puts "x" at the end of 10000 characters, so the kept part is spaces alone. The last
    // line is also too long but has no line end; the limit must not exceed 5000 for it to be cut
    // to full length.
    ASSERT_TRUE(child.Start({"/usr/bin/printf", "%10000s\\nnext\\n%5000s", "x", "y"},
                            ChildProcess::Errors::IntoOutput, why));
    const std::vector<std::string> lines = AllLines(child);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::string(ChildProcess::kLongestLine, ' '));
    EXPECT_EQ(lines[1], "next");
    EXPECT_EQ(lines[2].size(), ChildProcess::kLongestLine);
}

}  // namespace
