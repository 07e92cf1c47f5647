// Runs an in-process httplib server on its own thread for a test. httplib's stop() does
// nothing to a server that has not begun listening yet, so a test that ended quickly would
// wait for the thread for ever; this returns only once the server listens, and stops and
// joins it when it goes.
#pragma once

#include <httplib.h>

#include <chrono>
#include <thread>

namespace duo_test {

class ServeInThread {
public:
    explicit ServeInThread(httplib::Server& server) : server_(server) {
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~ServeInThread() {
        server_.stop();
        thread_.join();
    }
    ServeInThread(const ServeInThread&) = delete;
    ServeInThread& operator=(const ServeInThread&) = delete;

private:
    httplib::Server& server_;
    std::thread thread_;
};

}  // namespace duo_test
