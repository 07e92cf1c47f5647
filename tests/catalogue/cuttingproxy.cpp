/*
 * Accepts clients on a loopback port and copies bytes both ways between each of them and the
 * upstream port. Accept runs on one thread and starts a Relay thread for each client; what the
 * client sends goes through Rewrite, what the server sends is counted against the budget of a
 * requested cut. The test's thread and the relays share cut_ and lastRange_ under mutex_, while
 * ignoreRanges_ is atomic. The destructor wakes all these threads through the wake_ pipe and joins
 * them before it closes what they poll.
 */
#include "cuttingproxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <sstream>

namespace duo_test {

namespace {

int ConnectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool SendAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        // The kernel may take fewer bytes than offered, hence the loop. MSG_NOSIGNAL turns a write
        // to a closed peer into an error; a SIGPIPE would by default end the whole test process.
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        data += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

// Only the line's characters are lowered, so lowerName must be given in lower case.
bool StartsWithNoCase(const std::string& line, const std::string& lowerName) {
    return line.size() >= lowerName.size() &&
           std::equal(lowerName.begin(), lowerName.end(), line.begin(), [](char a, char b) {
               return a == std::tolower(static_cast<unsigned char>(b));
           });
}

}  // namespace

CuttingProxy::CuttingProxy(int upstreamPort) : upstream_(upstreamPort) {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // Port 0 in the zeroed address lets the kernel choose, and getsockname reads the choice back.
    // On failure port_ stays 0 and no thread starts; the destructor closes whatever was opened.
    if (listen_ < 0 || ::pipe2(wake_, O_CLOEXEC) != 0 ||
        ::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listen_, 16) != 0 ||
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        return;
    }
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { Accept(); });
}

CuttingProxy::~CuttingProxy() {
    if (wake_[1] >= 0) {
        // Nobody reads this byte, so the pipe stays readable and one write wakes the acceptor and
        // all relays.
        const char bye = 0;
        (void)!::write(wake_[1], &bye, 1);
    }
    // Only the acceptor adds to relays_, so once it is joined the vector can be walked without a
    // lock.
    if (acceptor_.joinable()) {
        acceptor_.join();
    }
    for (std::thread& relay : relays_) {
        relay.join();
    }
    for (const int fd : {listen_, wake_[0], wake_[1]}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

void CuttingProxy::CutNextAnswerAfter(size_t bytes) {
    const std::lock_guard<std::mutex> lock(mutex_);
    cut_ = static_cast<long>(bytes);
}

std::string CuttingProxy::LastRange() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return lastRange_;
}

void CuttingProxy::Accept() {
    for (;;) {
        pollfd fds[2] = {{listen_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 || fds[1].revents != 0) {
            return;
        }
        const int client = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) {
            relays_.emplace_back([this, client] { Relay(client); });
        }
    }
}

// A request's head comes whole in one read on loopback; its lines are looked at there.
std::string CuttingProxy::Rewrite(std::string request) {
    std::istringstream lines(request);
    std::string line;
    std::string out;
    bool head = false;
    std::string range;
    while (std::getline(lines, line)) {
        const bool rangeLine = StartsWithNoCase(line, "range:");
        head = head || line.starts_with("GET ") || line.starts_with("HEAD ");
        if (rangeLine) {
            range = line.substr(0, line.find_last_not_of("\r") + 1);
        }
        if (!(ignoreRanges_ && (rangeLine || StartsWithNoCase(line, "if-range:")))) {
            // getline drops the newline, so it is put back, except after a last line that had
            // none.
            out += line + (lines.eof() ? "" : "\n");
        }
    }
    // Bytes without a request line leave the recorded range alone; a request without a Range
    // header clears it.
    if (head) {
        const std::lock_guard<std::mutex> lock(mutex_);
        lastRange_ = range;
    }
    return out;
}

void CuttingProxy::Relay(int client) {
    const int server = ConnectTo(upstream_);
    long budget = -1;
    char buffer[16384];
    for (bool open = server >= 0; open;) {
        pollfd fds[3] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(fds, 3, -1) < 0 || fds[2].revents != 0) {
            break;
        }
        if (fds[0].revents != 0) {
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            const std::string request = got > 0 ? Rewrite(std::string(buffer, got)) : "";
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                if (cut_ >= 0) {  // this answer takes the cut asked for
                    budget = cut_;
                    cut_ = -1;
                }
            }
            open = got > 0 && SendAll(server, request.data(), request.size());
        }
        if (open && fds[1].revents != 0) {
            ssize_t got = ::recv(server, buffer, sizeof buffer, 0);
            // With a budget of 100 and two reads of 60, 60 bytes pass, then 40, and the connection
            // closes at 0. Without a cut the budget stays -1 and never reaches 0.
            if (budget >= 0) {
                got = std::min<ssize_t>(got, budget);
                budget -= got;
            }
            open = got > 0 && SendAll(client, buffer, static_cast<size_t>(got)) && budget != 0;
        }
    }
    ::close(client);
    if (server >= 0) {
        ::close(server);
    }
}

std::string ThroughProxy(const std::string& address, int port) {
    const size_t host = address.find("://") + 3;
    const size_t path = address.find('/', host);
    return address.substr(0, host) + "127.0.0.1:" + std::to_string(port) + address.substr(path);
}

}  // namespace duo_test
