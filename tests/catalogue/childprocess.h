// A program the test starts and owns: its output goes to a log file, it is told to stop
// (SIGTERM, then SIGKILL) when the owner goes, and the kernel stops it too should the test
// process die first. Start the children of one test from one thread.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace duo_test {

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess() { Stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Runs argv[0] (a path, or a name looked up on PATH) with stdout and stderr appended to
    // log, in this process's environment with the NAME=VALUE entries given added or
    // replaced. False when it cannot be started.
    bool Start(const std::vector<std::string>& argv, const std::string& log,
               const std::vector<std::string>& environment = {});
    bool IsRunning();
    // Waits for the end; the exit code, or 128 + signal, or -1 when it did not end in time
    // (it is then killed).
    int Wait(std::chrono::seconds limit = std::chrono::seconds(240));
    // Asks it to stop and waits for it; the exit code as Wait gives it.
    int Stop();
    pid_t Pid() const { return pid_; }
    // The most memory it had resident, in KiB, once it has ended (0 before).
    long PeakResidentKiB() const { return peakKiB_; }

private:
    pid_t pid_ = -1;
    int code_ = -1;
    long peakKiB_ = 0;
};

// The whole of a (log) file.
std::string ReadLog(const std::string& path);

// Waits until the log holds a line that contains text, or the child ends, or the limit
// passes; the line, or "" when none came.
std::string WaitForLine(ChildProcess& child, const std::string& log, const std::string& text,
                        std::chrono::seconds limit = std::chrono::seconds(30));

// A loopback port held bound but not listening while this lives: a connection to it is
// refused at once, as by a server that has gone, and no other program can take the port.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    int Port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A loopback port that was free a moment ago.
int FreeLoopbackPort();

}  // namespace duo_test
