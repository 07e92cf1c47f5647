// A bare HTTP/1.1 client on one TCP connection, for the server tests that must see the
// wire: the same connection kept for many requests, requests sent in pieces or not at all,
// a body read slowly, a head that is wrong on purpose. Every wait has a limit.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace duo_test {

struct RawAnswer {
    int status = 0;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
    std::string Header(const std::string& lowerName) const;
};

class RawConnection {
public:
    explicit RawConnection(int port);  // to 127.0.0.1
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    bool Send(std::string_view bytes);
    // One answer: its head, then its body by Content-Length (none for HEAD, 304 or when
    // headOnly). False when the connection ends or the limit passes first.
    bool Read(RawAnswer& answer, bool headOnly = false,
              std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Up to count more bytes of a body (fewer when the connection ends or the limit passes).
    std::string ReadBytes(size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Whether the server closes the connection within the limit (what it still sends is
    // dropped).
    bool ClosedWithin(std::chrono::milliseconds limit);

private:
    bool Fill(std::chrono::steady_clock::time_point end);

    int fd_ = -1;
    std::string pending_;
    bool closed_ = false;
};

// A GET (or another method) of target with the Host header and any more header lines.
std::string Request(const std::string& target, const std::vector<std::string>& headers = {},
                    const std::string& method = "GET");

}  // namespace duo_test
