/*
 * Runs a program as a child process, with one end of a socket pair as its input and the other kept
 * in socket_. Start first calls Stop, so one object has at most one child. Stop closes the socket,
 * notes the memory peak, then kills and reaps the child.
 */
#include "fetcherprocess.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include "engine/ChildProcess.h"
#include "procstatus.h"

namespace host {

namespace {

constexpr const char* kProgramName = "duoscope-fetch";

std::atomic<long> g_largestTreePeak = 0;

// Adds the two processes' own peaks, which need not have coincided, so the sum is an upper bound.
// With 45000 noted, 40000 + 10000 raises it to 50000; a figure that is not positive leaves it
// alone.
void NoteTreePeak(pid_t fetcher) {
    const long own = StatusKiB(ReadProcFile("/proc/self/status"), "VmHWM:");
    const long its =
        StatusKiB(ReadProcFile("/proc/" + std::to_string(fetcher) + "/status"), "VmHWM:");
    if (own > 0 && its > 0 && own + its > g_largestTreePeak.load()) {
        g_largestTreePeak = own + its;
    }
}

}  // namespace

std::string FetcherProcess::DefaultProgram() {
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        return kProgramName;
    }
    const std::string path(self, static_cast<size_t>(length));
    // "/opt/game/app" gives "/opt/game/duoscope-fetch".
    return path.substr(0, path.rfind('/') + 1) + kProgramName;
}

bool FetcherProcess::Start(const std::vector<std::string>& argv, std::string& why) {
    Stop();
    if (argv.empty()) {
        why = "no fetcher named";
        return false;
    }
    // Checked before the fork, so that a missing program is reported here with its reason.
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
    // Taken before the fork, as getpid in the child would give the child's own id.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The fetcher dies with the thread that started it (the downloader's worker), so it
        // never outlives the game; a Ctrl-C in the terminal is for the game to handle.
        engine::ExecChild(args[0], args.data(),
                          {.input = ends[1], .deathSignal = SIGKILL, .ignoreInterrupt = true},
                          parent);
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
    // This also keeps -1 from kill, which would signal every process it may.
    if (pid_ <= 0) {
        return;
    }
    // Must precede the kill: a dead process no longer shows its memory figures in /proc.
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
