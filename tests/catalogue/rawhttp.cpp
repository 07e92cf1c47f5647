/*
 * Speaks HTTP/1.1 over one blocking loopback socket, with everything received passing through the
 * buffer pending_. Fill waits for one chunk and appends it; Read, ReadBytes and ClosedWithin call
 * it until they have what they need, turning their limit into one deadline shared by all their
 * waits. Bytes beyond the current answer stay in pending_, so answers to requests sent together
 * can be taken one by one. Once Fill sees the connection end, closed_ stays set, while bytes
 * already buffered can still be read.
 */
#include "rawhttp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace duo_test {

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Clamped at zero because poll takes a negative timeout as a wait without end.
int MsLeft(std::chrono::steady_clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<long long>(0, left.count()));
}

// Needs the CRLF after the last field, but not the empty line. For "HTTP/1.1 200 OK\r\nA: b\r\n"
// pos goes from 15 to 21; 21 + 2 equals the size, 23, so the loop stops there.
bool ParseHead(const std::string& head, RawAnswer& answer) {
    size_t pos = head.find("\r\n");
    const std::string line = head.substr(0, pos);
    if (line.compare(0, 9, "HTTP/1.1 ") != 0 || line.size() < 12) {
        return false;
    }
    answer.status = std::atoi(line.c_str() + 9);
    while (pos != std::string::npos && pos + 2 < head.size()) {
        const size_t next = head.find("\r\n", pos + 2);
        const std::string field = head.substr(pos + 2, next - pos - 2);
        const size_t colon = field.find(':');
        if (colon != std::string::npos) {
            const size_t value = field.find_first_not_of(' ', colon + 1);
            // A repeated field replaces the earlier one. Blanks before the value are dropped,
            // those after it are kept.
            answer.headers[Lower(field.substr(0, colon))] =
                value == std::string::npos ? "" : field.substr(value);
        }
        pos = next;
    }
    return true;
}

}  // namespace

std::string RawAnswer::Header(const std::string& lowerName) const {
    const auto it = headers.find(lowerName);
    return it == headers.end() ? "" : it->second;
}

RawConnection::RawConnection(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

RawConnection::~RawConnection() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool RawConnection::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        // Without MSG_NOSIGNAL, writing to a connection the server has closed would raise SIGPIPE
        // and, by default, end the test program.
        const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool RawConnection::Fill(std::chrono::steady_clock::time_point end) {
    if (closed_ || fd_ < 0) {
        return false;
    }
    pollfd p{fd_, POLLIN, 0};
    // A passed deadline leaves closed_ false, which is how ClosedWithin tells a silent server from
    // an ended connection.
    if (::poll(&p, 1, MsLeft(end)) <= 0) {
        return false;
    }
    char buffer[64 * 1024];
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) {
        closed_ = true;
        return false;
    }
    pending_.append(buffer, static_cast<size_t>(n));
    return true;
}

bool RawConnection::Read(RawAnswer& answer, bool headOnly, std::chrono::milliseconds limit) {
    answer = RawAnswer();
    const auto end = std::chrono::steady_clock::now() + limit;
    size_t headEnd = 0;
    while ((headEnd = pending_.find("\r\n\r\n")) == std::string::npos) {
        if (!Fill(end)) {
            return false;
        }
    }
    const bool parsed = ParseHead(pending_.substr(0, headEnd + 2), answer);
    pending_.erase(0, headEnd + 4);
    if (!parsed) {
        return false;
    }
    const std::string length = answer.Header("content-length");
    // With headOnly, a body that follows stays in pending_, for ReadBytes to take at the caller's
    // pace.
    if (headOnly || answer.status == 304 || length.empty()) {
        return true;
    }
    const size_t want = std::strtoull(length.c_str(), nullptr, 10);
    while (pending_.size() < want) {
        if (!Fill(end)) {
            return false;
        }
    }
    answer.body = pending_.substr(0, want);
    pending_.erase(0, want);
    return true;
}

std::string RawConnection::ReadBytes(size_t count, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // Whatever was buffered before Fill failed is still handed out below.
    while (pending_.size() < count && Fill(end)) {
    }
    const std::string bytes = pending_.substr(0, count);
    pending_.erase(0, bytes.size());
    return bytes;
}

bool RawConnection::ClosedWithin(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (Fill(end)) {
        pending_.clear();
    }
    return closed_;
}

std::string Request(const std::string& target, const std::vector<std::string>& headers,
                    const std::string& method) {
    std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (const std::string& header : headers) {
        request += header + "\r\n";
    }
    return request + "\r\n";
}

}  // namespace duo_test
