#include "connection.h"

#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "catalogueroutes.h"
#include "httpanswer.h"
#include "httprequest.h"

namespace catalogue {

namespace {

// A keep-alive connection is closed after this many requests, as nginx does, so that no
// client holds one for ever.
constexpr int kRequestsPerConnection = 1000;
// Requests answered for one connection before the loop turns to the others.
constexpr int kRequestsPerTurn = 16;
// After the last answer the connection reads (and drops) what the client still sends for
// this long before closing, so that closing does not reset the answer away.
constexpr int64_t kLingerMs = 2000;
constexpr size_t kLingerBytes = 1 << 20;
// A throttled answer goes out in this many pieces a second.
constexpr long kPiecesPerSecond = 20;
// Bytes of answers sent for one connection before the loop turns to the others (a client
// that reads as fast as the server writes would otherwise have the loop to itself). Of
// 256 KiB, 512 KiB, 1 and 2 MiB, the smallest gave the archive's p99 under 100 clients
// nearest nginx's, with no fewer requests a second.
constexpr uint64_t kBytesPerTurn = 256 << 10;

const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 206:
            return "Partial Content";
        case 304:
            return "Not Modified";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 414:
            return "URI Too Long";
        case 416:
            return "Range Not Satisfiable";
        case 431:
            return "Request Header Fields Too Large";
        case 503:
            return "Service Unavailable";
        case 505:
            return "HTTP Version Not Supported";
        default:
            return "Error";
    }
}

// One line per request on standard output: who, what, the status and the body's length.
void LogRequest(const std::string& peer, std::string_view method, std::string_view target,
                int status, uint64_t length) {
    std::string line;
    line.reserve(peer.size() + method.size() + target.size() + 32);
    line.append(peer).append(" ").append(method).append(" ").append(target);
    line.append(" ").append(std::to_string(status)).append(" ").append(std::to_string(length));
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stdout);
}

bool Retry() {
    return errno == EINTR;
}

bool WouldBlock() {
    return errno == EAGAIN || errno == EWOULDBLOCK;
}

}  // namespace

Connection::Connection(UniqueFd socket, std::string peer, const ServeContext& context,
                       const LoopClock& clock)
    : socket_(std::move(socket)), peer_(std::move(peer)), context_(context), clock_(clock) {
    Expect(clock_.ms + context_.timeoutMs);
}

void Connection::Expect(int64_t deadline) {
    deadline_ = deadline;
    wakeAt_ = deadline;
}

bool Connection::OnTimer() {
    if (clock_.ms >= deadline_) {
        return false;
    }
    return OnReady();
}

bool Connection::OnReady() {
    for (int served = 0; !lingering_ && served < kRequestsPerTurn;) {
        const Step step = answering_ ? Send() : Receive();
        if (step != Step::Progress) {
            return step == Step::Wait;
        }
        if (answering_ && headSent_ == head_.size() && bodyLeft_ == 0) {
            FinishAnswer();
            ++served;
        }
    }
    if (lingering_) {
        return Drain();
    }
    wakeAt_ = clock_.ms;  // more requests wait: back at the loop's next turn
    return true;
}

Connection::Step Connection::Receive() {
    if (parsePending_) {
        parsePending_ = false;
        HttpRequest request;
        const HeadResult head = ParseRequestHead(in_, request);
        if (head.status == HeadStatus::Complete) {
            StartAnswer(request);
            in_.erase(0, head.consumed);
            parsePending_ = !in_.empty();
            return Step::Progress;
        }
        if (head.status == HeadStatus::Bad) {
            keepAlive_ = false;
            StartRefusal(nullptr, head.error, Reason(head.error));
            return Step::Progress;
        }
    }
    char buffer[kMaxRequestHead];
    const size_t room = kMaxRequestHead - std::min(in_.size(), kMaxRequestHead);
    const ssize_t n = ::recv(socket_.Get(), buffer, std::max<size_t>(room, 1), 0);
    if (n > 0) {
        if (in_.empty()) {
            Expect(clock_.ms + context_.timeoutMs);  // the request's deadline
        }
        in_.append(buffer, static_cast<size_t>(n));
        // A head can only have ended where a line did.
        parsePending_ = std::memchr(buffer, '\n', static_cast<size_t>(n)) != nullptr ||
                        in_.size() >= kMaxRequestHead;
        return Step::Progress;
    }
    if (n < 0 && Retry()) {
        return Step::Progress;
    }
    return n < 0 && WouldBlock() ? Step::Wait : Step::Close;
}

void Connection::StartAnswer(const HttpRequest& request) {
    ++requests_;
    keepAlive_ = request.keepAlive && !request.hasBody && requests_ < kRequestsPerConnection;
    const Route route = RouteRequest(request, context_.appDir);
    if (route.status != 200) {
        StartRefusal(&request, route.status, route.reason);
        return;
    }
    PublishedFile file;
    const PublishedFiles::Lookup found = context_.files->Open(route.file, file);
    if (found != PublishedFiles::Lookup::Found) {
        const bool missing = found == PublishedFiles::Lookup::Missing;
        keepAlive_ = keepAlive_ && missing;
        StartRefusal(&request, missing ? 404 : 503,
                     missing ? route.file + " is not published" : "busy, try again");
        return;
    }
    const FileVersion& version = *file.version;
    const Answer answer = ChooseAnswer(request, version.facts);
    if (answer.status == 416) {
        StartRefusal(&request, 416, "range not satisfiable",
                     "bytes */" + std::to_string(version.facts.size));
        return;
    }
    BeginHead(answer.status);
    if (answer.status != 304) {
        AddHeader("Content-Type", route.type);
        AddHeader("Content-Length", std::to_string(answer.length));
    }
    AddHeader("Last-Modified", version.lastModified);
    AddHeader("ETag", version.etag);
    if (answer.status == 206) {
        AddHeader("Content-Range", "bytes " + std::to_string(answer.first) + "-" +
                                       std::to_string(answer.first + answer.length - 1) + "/" +
                                       std::to_string(version.facts.size));
    } else if (answer.status == 200) {
        AddHeader("Accept-Ranges", "bytes");
    }
    EndHead();
    LogRequest(peer_, request.method, request.target, answer.status, answer.length);
    if (request.method == "GET" && answer.length > 0) {
        bodyAt_ = answer.first;
        bodyLeft_ = answer.length;
        version_ = std::move(file.version);
        file_ = std::move(file.fd);
    }
}

void Connection::StartRefusal(const HttpRequest* request, int status, const std::string& reason,
                              const std::string& extra) {
    const std::string body = reason + "\n";
    BeginHead(status);
    AddHeader("Content-Type", "text/plain; charset=utf-8");
    AddHeader("Content-Length", std::to_string(body.size()));
    if (!extra.empty()) {
        AddHeader("Content-Range", extra);
    }
    EndHead();
    if (request == nullptr || request->method != "HEAD") {
        head_ += body;
    }
    LogRequest(peer_, request ? request->method : "-", request ? request->target : "-", status,
               body.size());
}

void Connection::BeginHead(int status) {
    answering_ = true;
    head_.clear();
    headSent_ = 0;
    head_.append("HTTP/1.1 ").append(std::to_string(status)).append(" ").append(Reason(status));
    head_.append("\r\nServer: duo-catalogue-server\r\nDate: ").append(clock_.httpDate);
    head_.append("\r\n");
}

void Connection::AddHeader(const char* name, const std::string& value) {
    head_.append(name).append(": ").append(value).append("\r\n");
}

void Connection::EndHead() {
    head_.append(keepAlive_ ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n");
    Expect(clock_.ms + context_.timeoutMs);
}

Connection::Step Connection::Send() {
    for (uint64_t turn = 0;;) {
        const size_t headLeft = head_.size() - headSent_;
        if (headLeft == 0 && bodyLeft_ == 0) {
            return Step::Progress;
        }
        if (turn >= kBytesPerTurn) {
            wakeAt_ = clock_.ms;
            return Step::Wait;
        }
        uint64_t want = std::min(bodyLeft_, kBytesPerTurn - turn);
        if (headLeft == 0 && !TakeAllowance(want)) {
            return Step::Wait;
        }
        const uint64_t before = bodyLeft_;
        const Step step = SendSome(headLeft, want);
        turn += before - bodyLeft_;
        if (step != Step::Progress) {
            return step;
        }
    }
}

// A throttled answer's body goes out in pieces, one each 1/kPiecesPerSecond of a second.
bool Connection::TakeAllowance(uint64_t& want) {
    if (context_.throttle <= 0) {
        return true;
    }
    if (allowance_ == 0) {
        if (clock_.ms < pieceAt_) {
            wakeAt_ = std::min(deadline_, pieceAt_);
            return false;
        }
        const long rate = context_.throttle;
        allowance_ = static_cast<uint64_t>(std::max(1L, rate / kPiecesPerSecond));
        pieceAt_ = clock_.ms + static_cast<int64_t>((allowance_ * 1000 + rate - 1) / rate);
    }
    want = std::min(want, allowance_);
    return true;
}

Connection::Step Connection::SendSome(size_t headLeft, uint64_t want) {
    const int fd = socket_.Get();
    const bool fromMemory = version_ && version_->cached;
    // The head alone first on a throttled answer, and before a body sent from a file.
    const bool withBody = fromMemory && (headLeft == 0 || context_.throttle <= 0);
    ssize_t n = 0;
    if (headLeft > 0 && withBody && want > 0) {
        iovec parts[2] = {{head_.data() + headSent_, headLeft},
                          {const_cast<char*>(version_->bytes.data() + bodyAt_), want}};
        msghdr message{};
        message.msg_iov = parts;
        message.msg_iovlen = 2;
        n = ::sendmsg(fd, &message, MSG_NOSIGNAL);
    } else if (headLeft > 0) {
        n = ::send(fd, head_.data() + headSent_, headLeft,
                   MSG_NOSIGNAL | (want > 0 ? MSG_MORE : 0));
    } else if (fromMemory) {
        n = ::send(fd, version_->bytes.data() + bodyAt_, want, MSG_NOSIGNAL);
    } else {
        off_t offset = static_cast<off_t>(bodyAt_);
        n = ::sendfile(fd, file_.Get(), &offset, want);
        if (n == 0) {
            return Step::Close;  // the file is shorter than when it was opened
        }
    }
    if (n < 0) {
        if (Retry()) {
            return Step::Progress;
        }
        wakeAt_ = deadline_;
        return WouldBlock() ? Step::Wait : Step::Close;
    }
    auto sent = static_cast<size_t>(n);
    const size_t ofHead = std::min(sent, headLeft);
    headSent_ += ofHead;
    sent -= ofHead;
    bodyAt_ += sent;
    bodyLeft_ -= sent;
    allowance_ -= context_.throttle > 0 ? std::min<uint64_t>(allowance_, sent) : 0;
    Expect(clock_.ms + context_.timeoutMs);  // progress: the write timeout starts again
    if (context_.throttle > 0 && allowance_ == 0 && bodyLeft_ > 0) {
        wakeAt_ = std::min(deadline_, pieceAt_);
    }
    return Step::Progress;
}

void Connection::FinishAnswer() {
    answering_ = false;
    head_.clear();
    headSent_ = 0;
    version_.reset();
    file_.Reset();
    bodyLeft_ = 0;
    if (!keepAlive_) {
        StartLinger();
        return;
    }
    // Waiting for the next request, or for the rest of one already begun.
    Expect(clock_.ms + context_.timeoutMs);
}

void Connection::StartLinger() {
    ::shutdown(socket_.Get(), SHUT_WR);
    lingering_ = true;
    in_.clear();
    Expect(clock_.ms + kLingerMs);
}

bool Connection::Drain() {
    char buffer[16 * 1024];
    for (size_t drained = 0; drained < kLingerBytes;) {
        const ssize_t n = ::recv(socket_.Get(), buffer, sizeof buffer, 0);
        if (n > 0) {
            drained += static_cast<size_t>(n);
        } else if (n < 0 && Retry()) {
            continue;
        } else {
            return n < 0 && WouldBlock();
        }
    }
    return false;
}

}  // namespace catalogue
