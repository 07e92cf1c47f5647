// Work that meets a FIFO where it expects a file, run so that a test fails instead of hanging
// when the work waits on the FIFO: the work runs on its own thread; if it has not finished
// in time, the FIFO's other end is opened (both ends, so a waiting reader or writer goes on)
// and closed again, the work is let finish, and the result says it had to be freed.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>

namespace duo_test {

inline bool MakeFifo(const std::string& path) {
    return ::mkfifo(path.c_str(), 0600) == 0;
}

// True when work finished by itself within the limit.
inline bool FinishesWithoutWaitingOn(const std::string& fifo, const std::function<void()>& work,
                                     std::chrono::seconds limit = std::chrono::seconds(10)) {
    // A writer freed this way writes into a pipe whose reader went: no signal may end the test.
    ::signal(SIGPIPE, SIG_IGN);
    std::future<void> done = std::async(std::launch::async, work);
    if (done.wait_for(limit) == std::future_status::ready) {
        return true;
    }
    const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
    }
    done.wait();
    return false;
}

}  // namespace duo_test
