/*
 * Keeps a byte vector with a single position for both reading and writing, and layers two proxies
 * over it that turn typed values into bytes and back. The stream's own Read and Write report
 * counts and leave the flag alone; the proxies' Exactly helpers turn a wrong count into a failed
 * flag. Because the position is shared, a stream that was just written must be rewound with Beg or
 * SetPos before it is read.
 */
#include "storage/memorystream.h"

#include <algorithm>
#include <climits>
#include <cstring>

bool MemoryStream::SetPos(int p) {
    if (p < 0 || p > Size()) {
        return false;
    }
    position_ = p;
    return true;
}

MemoryStream& MemoryStream::Beg() {
    position_ = 0;
    return *this;
}

MemoryStream& MemoryStream::End() {
    position_ = Size();
    return *this;
}

int MemoryStream::Read(void* dst, int n) {
    if (n <= 0) {
        return 0;
    }
    // Never negative: SetPos keeps the position within the size, and the buffer only grows.
    const int count = std::min(n, Size() - position_);
    if (count > 0) {
        std::memcpy(dst, buffer_.data() + position_, static_cast<size_t>(count));
        position_ += count;
    }
    return count;
}

int MemoryStream::Write(const void* src, int n) {
    if (n <= 0) {
        return n;
    }
    // Positions are ints: a buffer that would outgrow one takes nothing.
    if (n > INT_MAX - position_) {
        return 0;
    }
    // Writing inside the buffer overwrites rather than inserts: with size 10, position 8 and n =
    // 5, end is 13, bytes 8 and 9 are replaced and three are added.
    const int end = position_ + n;
    if (end > Size()) {
        buffer_.resize(static_cast<size_t>(end), 0);
    }
    std::memcpy(buffer_.data() + position_, src, static_cast<size_t>(n));
    position_ = end;
    return n;
}

int IStreamProxy::Read(void* dst, int n) {
    return stream_.GetState() ? stream_.Read(dst, n) : 0;
}

void IStreamProxy::ReadExactly(void* dst, int n) {
    if (!stream_.GetState()) {
        return;
    }
    // A short read has already filled part of dst and moved the position, which is why the typed
    // operators read into a local first.
    if (stream_.Read(dst, n) != n) {
        stream_.SetState(false);
    }
}

IStreamProxy& IStreamProxy::operator>>(std::vector<uint8_t>& bytes) {
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        stream_.SetState(false);
        return *this;
    }
    if (!bytes.empty()) {
        ReadExactly(bytes.data(), static_cast<int>(bytes.size()));
    }
    return *this;
}

IStreamProxy& IStreamProxy::operator>>(std::string& text) {
    if (!stream_.GetState()) {
        return *this;
    }
    int32_t length = 0;
    ReadExactly(&length, static_cast<int>(sizeof length));
    if (!stream_.GetState()) {
        return *this;
    }
    // Tested before the allocation, so a damaged count cannot ask for a huge buffer.
    if (length < 0 || length >= kTextLimit) {
        stream_.SetState(false);
        return *this;
    }
    std::string bytes(static_cast<size_t>(length), '\0');
    ReadExactly(bytes.data(), length);
    if (stream_.GetState()) {
        // Only the result is shortened; the position has already passed all the counted bytes.
        bytes.resize(std::strlen(bytes.c_str()));
        text = std::move(bytes);
    }
    return *this;
}

IStreamProxy& IStreamProxy::operator>>(CVersion& version) {
    if (!stream_.GetState()) {
        return *this;
    }
    CVersion read;
    ReadExactly(&read, static_cast<int>(sizeof read));
    if (!stream_.GetState()) {
        return *this;
    }
    if (read.magic != CVersion::kMagic) {
        stream_.SetState(false);
        return *this;
    }
    version = read;
    return *this;
}

int OStreamProxy::Write(const void* src, int n) {
    return stream_.GetState() ? stream_.Write(src, n) : 0;
}

void OStreamProxy::WriteExactly(const void* src, int n) {
    if (!stream_.GetState()) {
        return;
    }
    if (stream_.Write(src, n) != n) {
        stream_.SetState(false);
    }
}

OStreamProxy& OStreamProxy::operator<<(int32_t value) {
    WriteExactly(&value, static_cast<int>(sizeof value));
    return *this;
}

// "abc" becomes seven bytes: 3, 0, 0, 0 and the three letters. An empty text is the four zero
// bytes of its count.
OStreamProxy& OStreamProxy::operator<<(const std::string& text) {
    if (text.size() > static_cast<size_t>(INT32_MAX)) {
        stream_.SetState(false);
        return *this;
    }
    *this << static_cast<int32_t>(text.size());
    if (!text.empty()) {
        WriteExactly(text.data(), static_cast<int>(text.size()));
    }
    return *this;
}

OStreamProxy& OStreamProxy::operator<<(const CVersion& version) {
    WriteExactly(&version, static_cast<int>(sizeof version));
    return *this;
}
