#include "fetcherprocess.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include "procstatus.h"

extern char** environ;

namespace host {

namespace {

constexpr const char* kProgramName = "duoscope-fetch";

std::atomic<long> g_largestTreePeak = 0;

void NoteTreePeak(pid_t fetcher) {
    const long own = StatusKiB(ReadProcFile("/proc/self/status"), "VmHWM:");
    const long its = StatusKiB(ReadProcFile("/proc/" + std::to_string(fetcher) + "/status"),
                               "VmHWM:");
    if (own > 0 && its > 0 && own + its > g_largestTreePeak.load()) {
        g_largestTreePeak = own + its;
    }
}

// Between fork and exec only async-signal-safe calls: the game has threads. The fetcher
// dies with the thread that started it (the downloader's worker), so it never outlives the
// game.
[[noreturn]] void RunChild(const char* program, char* const* args, int channel, pid_t parent) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) {
        ::_exit(127);
    }
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_IGN);  // a Ctrl-C in the terminal is for the game to handle
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::dup2(channel, 0);
    if (::close_range(3, ~0U, 0) != 0) {
        for (int fd = 3; fd < 4096; ++fd) {
            ::close(fd);
        }
    }
    ::execve(program, args, environ);
    ::_exit(127);
}

}  // namespace

std::string FetcherProcess::DefaultProgram() {
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        return kProgramName;
    }
    const std::string path(self, static_cast<size_t>(length));
    return path.substr(0, path.rfind('/') + 1) + kProgramName;
}

bool FetcherProcess::Start(const std::vector<std::string>& argv, std::string& why) {
    Stop();
    if (argv.empty()) {
        why = "no fetcher named";
        return false;
    }
    if (::access(argv[0].c_str(), X_OK) != 0) {
        const int error = errno;
        why = argv[0] + ": " + std::strerror(error);
        return false;
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        why = std::string("cannot make a socket pair: ") + std::strerror(errno);
        return false;
    }
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        RunChild(args[0], args.data(), ends[1], parent);
    }
    ::close(ends[1]);
    if (pid < 0) {
        why = std::string("cannot start the fetcher: ") + std::strerror(errno);
        ::close(ends[0]);
        return false;
    }
    pid_ = pid;
    socket_ = ends[0];
    return true;
}

void FetcherProcess::Stop() {
    if (socket_ >= 0) {
        ::close(socket_);
        socket_ = -1;
    }
    if (pid_ <= 0) {
        return;
    }
    NoteTreePeak(pid_);
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

long FetcherProcess::LargestTreePeakKiB() {
    return g_largestTreePeak.load();
}

}  // namespace host
