// A loopback proxy in front of a catalogue server, for the download tests that need what a
// real network does to a transfer: the next answer cut off after a number of bytes (the
// connection closes, as a dropped line does), or requests stripped of their Range and
// If-Range headers (a server that ignores ranges). Each connection is relayed on a thread
// of its own; every wait ends when the proxy goes.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace duo_test {

class CuttingProxy {
public:
    explicit CuttingProxy(int upstreamPort);  // listens on a free loopback port
    ~CuttingProxy();
    CuttingProxy(const CuttingProxy&) = delete;
    CuttingProxy& operator=(const CuttingProxy&) = delete;

    bool IsUp() const { return port_ > 0; }
    int Port() const { return port_; }
    // The next answer ends after this many of its bytes (head included); later ones pass.
    void CutNextAnswerAfter(size_t bytes);
    void IgnoreRanges(bool on) { ignoreRanges_ = on; }
    // The Range header line of the latest request as it came from the client ("" if none).
    std::string LastRange() const;

private:
    void Accept();
    void Relay(int client);
    std::string Rewrite(std::string request);

    int listen_ = -1;
    int port_ = 0;
    int upstream_;
    int wake_[2] = {-1, -1};  // written once, when the proxy goes
    std::atomic<bool> ignoreRanges_ = false;
    mutable std::mutex mutex_;
    long cut_ = -1;  // bytes the next answer may still have, -1 for no cut
    std::string lastRange_;
    std::thread acceptor_;
    std::vector<std::thread> relays_;
};

// address with its host and port replaced by the proxy's (127.0.0.1:port).
std::string ThroughProxy(const std::string& address, int port);

}  // namespace duo_test
