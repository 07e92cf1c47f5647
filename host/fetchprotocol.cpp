/*
 * Turns the messages between the game and its fetcher into bytes and back. The Encode functions
 * build payloads, EncodeFrame puts the head before them, and SendAll writes the result to a
 * socket. On the other side FrameReader::Append collects whatever pieces arrive, Next cuts whole
 * frames from them, and the decoder of the frame's kind reads the payload. The decoders may
 * already have filled part of their output when they return false, so it counts only after true.
 */
#include "fetchprotocol.h"

#include <sys/socket.h>

#include <cerrno>
#include <charconv>
#include <vector>

namespace host::fetch {

namespace {

void PutU32(std::string& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
}

// Does not check the range: the caller makes sure that four bytes lie at at. The lowest byte comes
// first whatever the machine's own order, so 01 02 00 00 reads as 0x0201, 513.
uint32_t GetU32(std::string_view in, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<uint8_t>(in[at + static_cast<size_t>(i)]);
    }
    return value;
}

void PutI64(std::string& out, int64_t value) {
    const auto bits = static_cast<uint64_t>(value);
    PutU32(out, static_cast<uint32_t>(bits));
    PutU32(out, static_cast<uint32_t>(bits >> 32));
}

int64_t GetI64(std::string_view in, size_t at) {
    // The upper half is widened before the shift, since shifting a 32-bit value by 32 is
    // undefined.
    const uint64_t bits = GetU32(in, at) | (uint64_t{GetU32(in, at + 4)} << 32);
    return static_cast<int64_t>(bits);
}

// The payload's fields, each ended by a NUL; false unless there are exactly count.
bool SplitFields(std::string_view payload, size_t count, std::vector<std::string_view>& fields) {
    fields.clear();
    while (!payload.empty()) {
        const size_t end = payload.find('\0');
        // A last field without its NUL is refused, and so are bytes beyond the last expected
        // field, before fields can grow past count.
        if (end == std::string_view::npos || fields.size() == count) {
            return false;
        }
        // The views point into the payload's bytes and hold only as long as those do.
        fields.push_back(payload.substr(0, end));
        payload.remove_prefix(end + 1);
    }
    return fields.size() == count;
}

template <typename Number>
bool ReadNumber(std::string_view text, Number& value) {
    // Twenty characters are enough for any int64_t, which has at most 19 digits.
    if (text.empty() || text.size() > 20) {
        return false;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops quietly at the first character it cannot use, so "12x" is caught by
    // comparing end. It also accepts a minus sign, hence the test of value; a number too large for
    // its type comes back as an error.
    return error == std::errc() && end == text.data() + text.size() && value >= 0;
}

bool HasNoControlBytes(std::string_view text) {
    for (char c : text) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
        // text would be refused as control bytes.
        const auto b = static_cast<unsigned char>(c);
        if ((b < 0x20 && b != '\t') || b == 0x7F) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The payload must stay within kMaxPayload, or the receiver's Next calls the stream damaged.
std::string EncodeFrame(Kind kind, uint32_t transfer, std::string_view payload) {
    std::string frame;
    frame.reserve(kFrameHead + payload.size());
    frame.push_back(static_cast<char>(kind));
    PutU32(frame, transfer);
    PutU32(frame, static_cast<uint32_t>(payload.size()));
    frame.append(payload);
    return frame;
}

void FrameReader::Append(const char* data, size_t size) {
    // What has been handed out goes before the buffer grows.
    if (at_ > 0 && at_ * 2 >= buffer_.size()) {
        // Waiting until half the buffer is used up means an erase never moves more bytes than were
        // handed out: with at_ 600 of 1000, it moves 400.
        buffer_.erase(0, at_);
        at_ = 0;
    }
    buffer_.append(data, size);
}

FrameReader::Result FrameReader::Next(Frame& frame) {
    if (damaged_) {
        return Result::Damaged;
    }
    const std::string_view rest = std::string_view(buffer_).substr(at_);
    if (rest.empty()) {
        return Result::More;
    }
    // The kind is tested as soon as its byte is there, without waiting for the rest of the head.
    if (accepted_.find(rest[0]) == std::string::npos) {
        damaged_ = true;
        return Result::Damaged;
    }
    if (rest.size() < kFrameHead) {
        return Result::More;
    }
    const uint32_t length = GetU32(rest, 5);
    // Tested before waiting for the payload, so that a false length cannot make the buffer grow
    // towards 4 GiB.
    if (length > kMaxPayload) {
        damaged_ = true;
        return Result::Damaged;
    }
    if (rest.size() < kFrameHead + length) {
        return Result::More;
    }
    frame.kind = static_cast<Kind>(rest[0]);
    frame.transfer = GetU32(rest, 1);
    // Copied out, so the frame stays valid when a later Append moves the buffer.
    frame.payload.assign(rest.substr(kFrameHead, length));
    at_ += kFrameHead + length;
    return Result::Frame;
}

std::string EncodeStart(const StartRequest& request) {
    std::string out;
    // DecodeStart reads the fields by position, so both must keep this order. A NUL inside one of
    // the texts would split it into two fields.
    for (const std::string& text : {request.url, request.range, request.header,
                                    std::to_string(request.connectSeconds),
                                    std::to_string(request.stallSeconds),
                                    std::to_string(request.stallBytesPerSecond),
                                    std::to_string(request.maxRedirects),
                                    std::to_string(request.maxBytes)}) {
        out += text;
        out.push_back('\0');
    }
    return out;
}

bool DecodeStart(std::string_view payload, StartRequest& request) {
    std::vector<std::string_view> fields;
    // Range and header may be empty, the address may not. A line break in the header text would
    // start another header line in the request, which is why control bytes are refused.
    if (!SplitFields(payload, 8, fields) || fields[0].empty() ||
        !HasNoControlBytes(fields[0]) || !HasNoControlBytes(fields[1]) ||
        !HasNoControlBytes(fields[2])) {
        return false;
    }
    request.url = fields[0];
    request.range = fields[1];
    request.header = fields[2];
    return ReadNumber(fields[3], request.connectSeconds) &&
           ReadNumber(fields[4], request.stallSeconds) &&
           ReadNumber(fields[5], request.stallBytesPerSecond) &&
           ReadNumber(fields[6], request.maxRedirects) && ReadNumber(fields[7], request.maxBytes);
}

std::string EncodeProgress(const TransferProgress& progress) {
    std::string out;
    PutI64(out, progress.total);
    PutI64(out, progress.now);
    return out;
}

bool DecodeProgress(std::string_view payload, TransferProgress& progress) {
    if (payload.size() != 16) {
        return false;
    }
    progress.total = GetI64(payload, 0);
    progress.now = GetI64(payload, 8);
    return progress.total >= 0 && progress.now >= 0;
}

std::string EncodeDone(const TransferDone& done) {
    std::string out;
    PutU32(out, static_cast<uint32_t>(done.result));
    PutU32(out, static_cast<uint32_t>(done.status));
    // Cut to what DecodeDone accepts, so a long error text does not make the message unreadable.
    out += done.error.substr(0, kMaxErrorText);
    return out;
}

bool DecodeDone(std::string_view payload, TransferDone& done) {
    // The first test also guards the second, whose unsigned subtraction would wrap below 8.
    if (payload.size() < 8 || payload.size() - 8 > kMaxErrorText) {
        return false;
    }
    done.result = static_cast<int32_t>(GetU32(payload, 0));
    done.status = static_cast<int32_t>(GetU32(payload, 4));
    done.error.assign(payload.substr(8));
    // libcurl's codes are below 200; a status has three digits.
    return done.result >= 0 && done.result < 200 && done.status >= 0 && done.status <= 999 &&
           HasNoControlBytes(done.error);
}

bool SendAll(int socket, std::string_view bytes) {
    while (!bytes.empty()) {
        // send may take only part of the bytes, and the loop goes on with the rest. An interrupted
        // call is repeated; any other error, EAGAIN of a non-blocking socket included, gives
        // false, perhaps after part of a frame has gone out.
        const ssize_t sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

}  // namespace host::fetch
