// A program the game starts and owns, such as a folder chooser or the content tool. It is
// started directly from an argument vector (never through a shell), with standard input
// from /dev/null and none of the game's other descriptors; its standard output, and its
// standard error when asked, come through one pipe that is read without ever waiting, a line
// at a time. It is always reaped: when it has ended (HasEnded), when it is stopped (SIGTERM,
// then SIGKILL after a grace), and when its owner goes; the kernel sends it SIGTERM should
// the game die first.
//
// Used from one thread; the owner keeps it by value.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace engine {

// What a child the game starts gets between fork and exec. A descriptor of -1 keeps the
// game's own for that place.
struct ChildSetup {
    int input = -1;
    int output = -1;
    int errors = -1;
    // A close-on-exec pipe the exec failure's errno is written to (moved to descriptor 3).
    int report = -1;
    int deathSignal = SIGTERM;  // sent to the child should the game die first
    bool ignoreInterrupt = false;
};

// In a freshly forked child: the signals the game set back to their defaults, the standard
// descriptors of setup, every other descriptor closed, then program run with args in the
// game's environment. Exits with 127 when the program cannot run.
[[noreturn]] void ExecChild(const char* program, char* const* args, const ChildSetup& setup,
                            pid_t parent);

class ChildProcess {
public:
    // Where the child's standard error goes.
    enum class Errors { IntoOutput, Dropped };
    // A longer line is cut here; the rest of it is dropped.
    static constexpr size_t kLongestLine = 4096;
    static constexpr std::chrono::milliseconds kStopGrace{2000};

    ChildProcess() = default;
    ~ChildProcess() { Stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Runs the executable file at argv[0] (a path, not looked up) with the arguments, in the
    // game's environment. False, with why, when argv is empty, a child of this object still
    // runs, or the program cannot be started (it does not exist or cannot be executed).
    bool Start(const std::vector<std::string>& argv, Errors errors, std::string& why);

    // The next whole line the child wrote, without its "\n", from what has arrived so far;
    // false when no whole line is waiting. Once the child has closed its output, what is left
    // after the last "\n" comes as a last line.
    bool ReadLine(std::string& line);
    // Whether the child has ended, reaping it then; false while it runs. Never waits.
    bool HasEnded();
    // Whether a child was started and not yet reaped.
    bool IsRunning() const { return pid_ > 0; }
    // The exit code once reaped, 128 + the signal for a child killed by one; -1 before.
    int GetExitCode() const { return exitCode_; }
    pid_t GetPid() const { return pid_; }

    // Asks a running child to end (SIGTERM) and returns at once: HasEnded tells when it has.
    void Terminate();
    // SIGTERM, up to grace for the child to end, then SIGKILL; reaped in any case, and its
    // unread output dropped. Nothing when no child runs.
    void Stop(std::chrono::milliseconds grace = kStopGrace);

    // Children of this process started here and not yet reaped.
    static int GetRunningCount();

private:
    void ReadAvailable();
    bool TakeLine(std::string& line);
    void Reaped(int status);
    void CloseOutput();

    pid_t pid_ = -1;
    int output_ = -1;
    int exitCode_ = -1;
    bool outputClosed_ = false;
    bool cutting_ = false;  // dropping the rest of a line cut at kLongestLine
    std::string pending_;   // what arrived after the last whole line
};

}  // namespace engine
