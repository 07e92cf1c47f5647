// A fetcher that misbehaves in one way, named by its argument, once the game has asked it for
// its first transfer: the game must fail that transfer, install nothing and reap it.
//   unknown-kind    a frame of a kind no fetcher sends
//   oversized       a body frame declaring more than any frame may hold
//   bad-progress    a progress frame of the wrong length
//   bad-done        a completion with a status of four digits
//   dies-mid-body   the headers and part of a body with its version, then SIGKILL
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "fetchprotocol.h"

namespace {

using host::fetch::EncodeFrame;
using host::fetch::Kind;

// The id of the first transfer asked for; 0 when the game went first.
uint32_t FirstRequest() {
    host::fetch::FrameReader reader("SC");
    host::fetch::Frame frame;
    char chunk[4096];
    for (;;) {
        const auto result = reader.Next(frame);
        if (result == host::fetch::FrameReader::Result::Frame && frame.kind == Kind::Start) {
            return frame.transfer;
        }
        if (result == host::fetch::FrameReader::Result::Damaged) {
            return 0;
        }
        if (result == host::fetch::FrameReader::Result::More) {
            const ssize_t got = ::recv(0, chunk, sizeof chunk, 0);
            if (got <= 0) {
                return 0;
            }
            reader.Append(chunk, static_cast<size_t>(got));
        }
    }
}

std::string Misbehaviour(const std::string& mode, uint32_t id) {
    if (mode == "unknown-kind") {
        return std::string("X\1\0\0\0\0\0\0\0", 9);
    }
    if (mode == "oversized") {
        std::string head = EncodeFrame(Kind::Body, id, "");
        const uint32_t length = host::fetch::kMaxPayload + 1;
        std::memcpy(head.data() + 5, &length, 4);
        return head;
    }
    if (mode == "bad-progress") {
        return EncodeFrame(Kind::Progress, id, "abc");
    }
    if (mode == "bad-done") {
        return EncodeFrame(Kind::Done, id, host::fetch::EncodeDone({0, 1000, ""}));
    }
    // dies-mid-body
    std::string out;
    for (const char* line : {"HTTP/1.1 200 OK\r\n", "ETag: \"v1\"\r\n", "\r\n"}) {
        out += EncodeFrame(Kind::Header, id, line);
    }
    out += EncodeFrame(Kind::Progress, id, host::fetch::EncodeProgress({100000, 5000}));
    out += EncodeFrame(Kind::Body, id, std::string(5000, 'z'));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    ::signal(SIGPIPE, SIG_IGN);
    const std::string mode = argc > 1 ? argv[1] : "";
    const uint32_t id = FirstRequest();
    if (id == 0 || !host::fetch::SendAll(0, Misbehaviour(mode, id))) {
        return 1;
    }
    if (mode == "dies-mid-body") {
        ::raise(SIGKILL);
    }
    // Waits for the game to end it.
    char byte;
    while (::recv(0, &byte, 1, 0) > 0) {
    }
    return 0;
}
