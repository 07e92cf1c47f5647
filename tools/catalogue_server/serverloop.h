// One serving loop: an epoll set over the shared listening socket and the connections this
// loop accepted, on one thread. The server runs one per CPU it may use.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "connection.h"
#include "uniquefd.h"

namespace catalogue {

class ServerLoop {
public:
    ServerLoop(int listener, const ServeContext& context);
    // Whether the loop's epoll set and wake-up event could be made.
    bool IsReady() const { return epoll_ && wake_ && listening_; }
    // Serves until stopping is set and Wake is called.
    void Run(const std::atomic<bool>& stopping);
    // From any thread.
    void Wake();

private:
    void Accept();
    void Listen(bool on);
    void Serve(int fd, bool timer);
    void Sweep();
    void Tick();

    int listener_;
    const ServeContext& context_;
    UniqueFd epoll_;
    UniqueFd wake_;
    bool listening_ = false;
    int64_t listenAgainAt_ = 0;  // after running out of descriptors
    LoopClock clock_;
    int64_t dateSecond_ = -1;
    int64_t nextSweep_ = INT64_MAX;
    std::unordered_map<int, std::unique_ptr<Connection>> connections_;
};

// How many CPUs this process may run on (its affinity mask), at least 1.
int AllowedCpus();

}  // namespace catalogue
