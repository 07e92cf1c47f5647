/*
 * Runs helper programs as child processes with their output in a log file, and holds loopback
 * ports for tests. Starting forks and execs; after that pid_ is above zero until the child has
 * been reaped, and code_ keeps its exit code for later calls. Polling, waiting and stopping all go
 * through the same non-blocking check, which does the reaping. A caller that needs a server's
 * start-up message polls the log for it while the child lives.
 */
#include "childprocess.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

extern char** environ;

namespace duo_test {

namespace {

// argv[0] as a path: a name without "/" is looked up on PATH here, before the fork, since
// the child may only make async-signal-safe calls.
std::string ResolveProgram(const std::string& name) {
    if (name.find('/') != std::string::npos) {
        return name;
    }
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        // An empty PATH entry means the current directory, so "a::b" tries "./name" between the
        // two.
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    // Nothing matched: execve then fails in the child, so the caller sees exit code 127 rather
    // than a failed start.
    return name;
}

int CodeOf(int status) {
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    // Death by a signal follows the shell's convention: SIGKILL (9) gives 137.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

}  // namespace

bool ChildProcess::Start(const std::vector<std::string>& argv, const std::string& log,
                         const std::vector<std::string>& environment) {
    // A child not yet reaped blocks a second start, since overwriting pid_ would lose track of it.
    if (argv.empty() || pid_ > 0) {
        return false;
    }
    const std::string program = ResolveProgram(argv[0]);
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    // The given variables replace inherited ones of the same name.
    std::vector<std::string> envText;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        // The name keeps its "=", so a given "PATH=/x" replaces "PATH=/bin" but not "PATHEXT=y".
        const std::string name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const std::string& given : environment) {
            replaced = replaced || given.compare(0, name.size(), name) == 0;
        }
        if (!replaced) {
            envText.push_back(entry);
        }
    }
    envText.insert(envText.end(), environment.begin(), environment.end());
    std::vector<char*> env;
    // Pointers are taken only once envText is complete, because growing the vector could move its
    // strings.
    for (const std::string& e : envText) {
        env.push_back(const_cast<char*>(e.c_str()));
    }
    env.push_back(nullptr);
    // Appending lets several runs share one log. Close-on-exec drops this descriptor at the exec,
    // while the copies dup2 makes on stdout and stderr stay open.
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (out < 0) {
        return false;
    }
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, no death signal would come; a changed
        // parent id reveals that.
        if (::getppid() != parent) {
            ::_exit(127);
        }
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        const int in = ::open("/dev/null", O_RDONLY);
        if (in >= 0) {
            ::dup2(in, STDIN_FILENO);
        }
        ::execve(program.c_str(), args.data(), env.data());
        ::_exit(127);
    }
    ::close(out);
    if (pid < 0) {
        return false;
    }
    pid_ = pid;
    code_ = -1;
    return true;
}

bool ChildProcess::IsRunning() {
    if (pid_ <= 0) {
        return false;
    }
    int status = 0;
    struct rusage usage {};
    // Returns 0 while the child runs and its pid once it has ended, which also reaps it and fills
    // in its resource usage.
    const pid_t done = ::wait4(pid_, &status, WNOHANG, &usage);
    if (done == pid_) {
        code_ = CodeOf(status);
        peakKiB_ = usage.ru_maxrss;
        pid_ = -1;
        return false;
    }
    return done == 0;
}

int ChildProcess::Wait(std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (IsRunning()) {
        // Past the limit the child is killed and reaped with a blocking wait, and the result is -1
        // instead of 137.
        if (std::chrono::steady_clock::now() > end) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
            code_ = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return code_;
}

int ChildProcess::Stop() {
    if (IsRunning()) {
        ::kill(pid_, SIGTERM);
        // A child that ignores SIGTERM for ten seconds is killed by the wait.
        return Wait(std::chrono::seconds(10));
    }
    return code_;
}

std::string ReadLog(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string WaitForLine(ChildProcess& child, const std::string& log, const std::string& text,
                        std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (true) {
        // The whole log is read again each round, so a line written before the call is found too.
        std::istringstream lines(ReadLog(log));
        for (std::string line; std::getline(lines, line);) {
            if (line.find(text) != std::string::npos) {
                return line;
            }
        }
        if (!child.IsRunning() || std::chrono::steady_clock::now() > end) {
            return "";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

RefusingPort::RefusingPort() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // Port 0 in the address lets the kernel choose a free one, which getsockname reads back. The
    // socket is bound but never listens, so connections are refused while the port stays taken.
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
        port_ = ntohs(address.sin_port);
    }
}

RefusingPort::~RefusingPort() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

int FreeLoopbackPort() {
    // The temporary closes its socket on return, so the port is free for a server but no longer
    // reserved.
    return RefusingPort().Port();
}

}  // namespace duo_test
