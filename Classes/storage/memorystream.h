// MemoryStream: the growable byte buffer every binary file of the game is assembled in and
// read from, with one sticky good/failed flag. IStreamProxy and OStreamProxy encode typed
// values into it (little-endian integers, int32-counted texts, fixed records); every typed
// operation is skipped once the stream has failed, so a caller chains a whole record and
// tests GetState() once. CVersion is the 8-byte header that opens the save files.
//
// Ownership: a stream owns its bytes; a proxy only refers to a stream that outlives it.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

static_assert(std::endian::native == std::endian::little,
              "the binary formats are the memory image of a little-endian processor");

class MemoryStream {
public:
    MemoryStream() = default;

    int Size() const { return static_cast<int>(buffer_.size()); }
    int GetBufLen() const { return Size(); }
    uint8_t* GetBuf() { return buffer_.data(); }
    const uint8_t* GetBuf() const { return buffer_.data(); }
    int Pos() const { return position_; }

    // Accepted only for 0 <= p <= Size(); otherwise false and the position stays.
    bool SetPos(int p);
    MemoryStream& Beg();
    MemoryStream& End();

    // Copies up to n bytes from the position and advances; returns the count (0 for n <= 0).
    int Read(void* dst, int n);
    // Writes n bytes at the position, growing the buffer (zero-filled) as needed, and
    // advances; returns n, n itself for n <= 0, or 0 when the stream would outgrow an int.
    int Write(const void* src, int n);

    void SetState(bool good) { good_ = good; }
    bool GetState() const { return good_; }

private:
    std::vector<uint8_t> buffer_;
    int position_ = 0;
    bool good_ = true;
};

// The version header of the save files: version, then the magic that identifies them.
struct CVersion {
    static constexpr uint32_t kMagic = 0x93e170a2u;

    int32_t version = 1;
    uint32_t magic = kMagic;
};
static_assert(sizeof(CVersion) == 8);

class IStreamProxy {
public:
    // The longest text a reader accepts is one byte below this.
    static constexpr int32_t kTextLimit = 65535;

    explicit IStreamProxy(MemoryStream& stream) : stream_(stream) {}

    // The stream's Read while it is good; 0 once it has failed. Never fails the stream.
    int Read(void* dst, int n);
    void SetState(bool good) { stream_.SetState(good); }
    bool GetState() const { return stream_.GetState(); }

    // Fixed-size plain values (int32, archive headers and index entries): exactly their size
    // or the stream fails. Once failed, nothing is read and the destination is untouched.
    template <typename T>
    requires(std::is_trivially_copyable_v<T> && !std::is_same_v<T, CVersion>) IStreamProxy&
    operator>>(T& value) {
        T read;
        ReadExactly(&read, static_cast<int>(sizeof(T)));
        if (GetState()) {
            value = read;
        }
        return *this;
    }
    // Exactly as many bytes as the array already holds.
    IStreamProxy& operator>>(std::vector<uint8_t>& bytes);
    // An int32 count L with 0 <= L < kTextLimit, then L bytes; the text ends at the first
    // zero byte among them.
    IStreamProxy& operator>>(std::string& text);
    // Fails on a short header or a wrong magic; the version is taken as read.
    IStreamProxy& operator>>(CVersion& version);

private:
    void ReadExactly(void* dst, int n);

    MemoryStream& stream_;
};

class OStreamProxy {
public:
    explicit OStreamProxy(MemoryStream& stream) : stream_(stream) {}

    // The stream's Write while it is good; 0 once it has failed. Never fails the stream.
    int Write(const void* src, int n);
    void SetState(bool good) { stream_.SetState(good); }
    bool GetState() const { return stream_.GetState(); }

    OStreamProxy& operator<<(int32_t value);
    // The int32 byte count, then the bytes; no length limit on writing.
    OStreamProxy& operator<<(const std::string& text);
    OStreamProxy& operator<<(const CVersion& version);

private:
    void WriteExactly(const void* src, int n);

    MemoryStream& stream_;
};
