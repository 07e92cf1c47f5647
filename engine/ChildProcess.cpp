#include "engine/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace engine {

namespace {

int g_running = 0;

}  // namespace

// Between fork and exec only async-signal-safe calls: the game has threads.
void ExecChild(const char* program, char* const* args, const ChildSetup& setup, pid_t parent) {
    ::prctl(PR_SET_PDEATHSIG, setup.deathSignal);
    if (::getppid() != parent) {
        ::_exit(127);  // the game went before the line above took effect
    }
    // What the game ignores or blocks would stay so across exec; the program starts afresh.
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, setup.ignoreInterrupt ? SIG_IGN : SIG_DFL);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    const int standard[] = {setup.input, setup.output, setup.errors};
    for (int fd = 0; fd < 3; ++fd) {
        if (standard[fd] >= 0) {
            ::dup2(standard[fd], fd);
        }
    }
    // Descriptors the game opened without close-on-exec (a library's) stay with the game;
    // the report pipe, moved to 3, closes by itself once exec succeeds.
    int firstClosed = 3;
    if (setup.report >= 0) {
        ::dup2(setup.report, 3);
        ::fcntl(3, F_SETFD, FD_CLOEXEC);
        firstClosed = 4;
    }
    if (::close_range(static_cast<unsigned>(firstClosed), ~0U, 0) != 0) {
        for (int fd = firstClosed; fd < 4096; ++fd) {
            ::close(fd);
        }
    }
    ::execve(program, args, environ);
    if (setup.report < 0) {
        ::_exit(127);
    }
    const int error = errno;
    const ssize_t written = ::write(3, &error, sizeof error);
    ::_exit(written == static_cast<ssize_t>(sizeof error) ? 127 : 126);
}

namespace {

// Reaps pid (waiting or not, by options): true with its status once it has ended. A child
// that is no longer there (reaped behind our back) reads as killed.
bool Reap(pid_t pid, int options, int& status) {
    pid_t got;
    do {
        got = ::waitpid(pid, &status, options);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        status = SIGKILL;  // the status of a child killed by SIGKILL
    }
    return got != 0;
}

// The exec failure the child reports, or 0 once exec succeeded and closed the pipe.
int ReadExecError(int report) {
    int error = 0;
    ssize_t got;
    do {
        got = ::read(report, &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}

}  // namespace

int ChildProcess::GetRunningCount() {
    return g_running;
}

bool ChildProcess::Start(const std::vector<std::string>& argv, Errors errors, std::string& why) {
    if (argv.empty() || pid_ > 0) {
        why = argv.empty() ? "no program named" : "a program of this owner still runs";
        return false;
    }
    CloseOutput();
    pending_.clear();
    cutting_ = false;
    exitCode_ = -1;
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    int pipeFds[2];
    int reportFds[2];
    const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (input < 0 || ::pipe2(pipeFds, O_CLOEXEC) != 0) {
        why = std::string("cannot make a pipe: ") + std::strerror(errno);
        if (input >= 0) {
            ::close(input);
        }
        return false;
    }
    if (::pipe2(reportFds, O_CLOEXEC) != 0) {
        why = std::string("cannot make a pipe: ") + std::strerror(errno);
        ::close(input);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return false;
    }
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        ::close(reportFds[0]);
        ExecChild(args[0], args.data(),
                  {.input = input,
                   .output = pipeFds[1],
                   .errors = errors == Errors::IntoOutput ? pipeFds[1] : input,
                   .report = reportFds[1],
                   .deathSignal = SIGTERM},
                  parent);
    }
    ::close(input);
    ::close(pipeFds[1]);
    ::close(reportFds[1]);
    if (pid < 0) {
        why = std::string("cannot start a process: ") + std::strerror(errno);
        ::close(pipeFds[0]);
        ::close(reportFds[0]);
        return false;
    }
    const int execError = ReadExecError(reportFds[0]);
    ::close(reportFds[0]);
    output_ = pipeFds[0];
    ::fcntl(output_, F_SETFL, ::fcntl(output_, F_GETFL) | O_NONBLOCK);
    pid_ = pid;
    ++g_running;
    if (execError != 0) {
        int status = 0;
        Reap(pid_, 0, status);
        Reaped(status);
        why = "cannot run " + argv[0] + ": " + std::strerror(execError);
        return false;
    }
    outputClosed_ = false;
    return true;
}

void ChildProcess::ReadAvailable() {
    if (output_ < 0 || outputClosed_) {
        return;
    }
    // A bounded amount a call, so a child that writes without pause cannot hold the frame.
    char chunk[4096];
    for (int reads = 0; reads < 16; ++reads) {
        const ssize_t got = ::read(output_, chunk, sizeof chunk);
        if (got > 0) {
            pending_.append(chunk, static_cast<size_t>(got));
            continue;
        }
        if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
            outputClosed_ = true;
        }
        return;
    }
}

bool ChildProcess::TakeLine(std::string& line) {
    while (true) {
        const size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            const bool cut = cutting_;
            cutting_ = false;
            if (!cut) {
                line.assign(pending_, 0, std::min(end, kLongestLine));
            }
            pending_.erase(0, end + 1);
            if (cut) {
                continue;  // the end of a line already handed out
            }
            return true;
        }
        // No "\n" yet: a line too long is handed out cut, the rest of it dropped as it
        // comes; what follows the last "\n" of a closed output is a line of its own.
        const bool tooLong = pending_.size() >= kLongestLine;
        if (!tooLong && !(outputClosed_ && !pending_.empty())) {
            return false;
        }
        const bool handOut = !cutting_;
        if (handOut) {
            line.assign(pending_, 0, std::min(pending_.size(), kLongestLine));
        }
        pending_.clear();
        cutting_ = tooLong && !outputClosed_;
        return handOut;
    }
}

bool ChildProcess::ReadLine(std::string& line) {
    if (TakeLine(line)) {
        return true;
    }
    ReadAvailable();
    return TakeLine(line);
}

bool ChildProcess::HasEnded() {
    if (pid_ <= 0) {
        return exitCode_ >= 0;
    }
    int status = 0;
    if (!Reap(pid_, WNOHANG, status)) {
        return false;
    }
    Reaped(status);
    return true;
}

void ChildProcess::Reaped(int status) {
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    pid_ = -1;
    --g_running;
}

void ChildProcess::Terminate() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
    }
}

void ChildProcess::Stop(std::chrono::milliseconds grace) {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + grace;
        while (!HasEnded()) {
            if (std::chrono::steady_clock::now() >= deadline) {
                ::kill(pid_, SIGKILL);
                int status = 0;
                Reap(pid_, 0, status);
                Reaped(status);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    CloseOutput();
    pending_.clear();
}

void ChildProcess::CloseOutput() {
    if (output_ >= 0) {
        ::close(output_);
        output_ = -1;
    }
    outputClosed_ = true;
}

}  // namespace engine
