// The game's end of its fetcher process (host/fetcher): started on demand, spoken to over a
// socket pair whose other end is the fetcher's standard input, and always reaped. The
// fetcher ends by itself once the game's end closes (or the game dies: the kernel kills it
// then); Stop ends it at once, which is safe at any time since the game writes every body.
//
// Used from one thread (the downloader's worker).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace host {

class FetcherProcess {
public:
    // The helper installed beside the running program (the game, or a test of it).
    static std::string DefaultProgram();

    FetcherProcess() = default;
    ~FetcherProcess() { Stop(); }
    FetcherProcess(const FetcherProcess&) = delete;
    FetcherProcess& operator=(const FetcherProcess&) = delete;

    // Runs argv[0] (a path) with the arguments. False, with why, when it cannot.
    bool Start(const std::vector<std::string>& argv, std::string& why);
    bool IsRunning() const { return pid_ > 0; }
    // The game's end of the socket, -1 when none runs.
    int Socket() const { return socket_; }
    pid_t GetPid() const { return pid_; }
    // Kills and reaps the fetcher. Nothing when none runs.
    void Stop();

    // The most the game and a fetcher that has ended can have held at once, in KiB: the
    // game's peak when the fetcher ended plus the fetcher's peak (0 before any has ended).
    // The memory figures count it, so that a fetcher gone by then cannot flatter them.
    static long LargestTreePeakKiB();

private:
    pid_t pid_ = -1;
    int socket_ = -1;
};

}  // namespace host
