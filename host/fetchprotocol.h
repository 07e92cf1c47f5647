// What the game and its fetcher process (host/fetcher) say to each other over their socket.
// The fetcher holds libcurl and its TLS stack, which the game would otherwise keep mapped
// for the whole run after its first download; everything else of a download stays in the
// game (host/downloader.h).
//
// Every message is a frame: one byte naming its kind, the transfer it concerns (4 bytes),
// the length of its payload (4 bytes, both little-endian), the payload. Each side treats
// the other's frames as outside input: a kind it does not expect, a length over
// kMaxPayload, or a payload that does not read as its kind makes the whole stream damaged.
//
//   game -> fetcher   Start (StartRequest), Cancel (no payload)
//   fetcher -> game   Header (one header line as the server sent it), Body (bytes of the
//                     answer's body), Progress (TransferProgress), Done (TransferDone: the
//                     transfer is over and nothing more of it follows)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace host::fetch {

enum class Kind : uint8_t {
    Start = 'S',
    Cancel = 'C',
    Header = 'H',
    Body = 'B',
    Progress = 'P',
    Done = 'D',
};

inline constexpr size_t kFrameHead = 9;
// Above libcurl's largest header line (100 KiB) and its body chunks (16 KiB: the fetcher
// keeps libcurl's buffer size).
inline constexpr uint32_t kMaxPayload = 256 * 1024;
// An error text longer than this is damage, not libcurl's.
inline constexpr size_t kMaxErrorText = 1024;

struct Frame {
    Kind kind = Kind::Done;
    uint32_t transfer = 0;
    std::string payload;
};

std::string EncodeFrame(Kind kind, uint32_t transfer, std::string_view payload);

// Collects what arrives and hands out whole frames of the kinds the reader expects.
class FrameReader {
public:
    enum class Result { Frame, More, Damaged };
    // accepted: the kinds this side may receive, each one byte of the string.
    explicit FrameReader(std::string accepted) : accepted_(std::move(accepted)) {}
    void Append(const char* data, size_t size);
    // The next whole frame; More when it has not all arrived; Damaged (for good) when the
    // stream cannot be read any further.
    Result Next(Frame& frame);

private:
    std::string accepted_;
    std::string buffer_;
    size_t at_ = 0;
    bool damaged_ = false;
};

struct StartRequest {
    std::string url;
    std::string range;   // "N-" to ask for the rest of a body from byte N, or ""
    std::string header;  // one extra request header line ("If-Range: ..."), or ""
    long connectSeconds = 0;
    long stallSeconds = 0;
    long stallBytesPerSecond = 0;
    long maxRedirects = 0;
    int64_t maxBytes = 0;
};
std::string EncodeStart(const StartRequest& request);
bool DecodeStart(std::string_view payload, StartRequest& request);

// libcurl's view of this answer: its declared length (0 while unknown) and what has come.
struct TransferProgress {
    int64_t total = 0;
    int64_t now = 0;
};
std::string EncodeProgress(const TransferProgress& progress);
bool DecodeProgress(std::string_view payload, TransferProgress& progress);

struct TransferDone {
    int32_t result = 0;  // libcurl's CURLcode
    int32_t status = 0;  // the last answer's HTTP status, 0 when none came
    std::string error;   // why, when result is not 0
};
std::string EncodeDone(const TransferDone& done);
bool DecodeDone(std::string_view payload, TransferDone& done);

// Writes all of bytes to the socket; false when the peer has gone (never SIGPIPE).
bool SendAll(int socket, std::string_view bytes);

}  // namespace host::fetch
