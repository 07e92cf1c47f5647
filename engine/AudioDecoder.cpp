/*
 * Turns the bytes of a sound file into 16-bit samples in the output device's format. DecodeSound
 * sends WAV data through SDL and treats other data as MP3, which it decodes whole by draining an
 * Mp3Stream. An Mp3Stream can also be read piece by piece and rewound. It pulls its input through
 * callbacks from the caller's bytes without copying them, so they must outlive the stream. The
 * mpg123 library is bound at run time; without it MP3 decoding yields an empty result or a null
 * stream.
 */
#include "engine/AudioDecoder.h"

#include <SDL.h>
// The plain names: off_t is 64 bits here, and these are the symbols the library exports.
#define MPG123_NO_LARGENAME
#include <mpg123.h>

#include <algorithm>
#include <cstring>

#include "engine/SharedLibrary.h"

namespace engine {

namespace {

// Takes its pointer types from the library's header, so a call through the table is checked like a
// direct one.
struct Mpg123Library {
    decltype(&::mpg123_init) init = nullptr;
    decltype(&::mpg123_new) create = nullptr;
    decltype(&::mpg123_delete) destroy = nullptr;
    decltype(&::mpg123_param) param = nullptr;
    decltype(&::mpg123_format_none) format_none = nullptr;
    decltype(&::mpg123_format) format = nullptr;
    decltype(&::mpg123_replace_reader_handle) replace_reader_handle = nullptr;
    decltype(&::mpg123_open_handle) open_handle = nullptr;
    decltype(&::mpg123_close) close = nullptr;
    decltype(&::mpg123_read) read = nullptr;
};

const Mpg123Library* LoadMpg123() {
    // Static, because the table's pointers lead into the loaded library and must stay usable for
    // as long as streams exist.
    static SharedLibrary library("libmpg123.so.0");
    static Mpg123Library table;
    const Mpg123Library* api = library.BindTable(
        table, Function(&Mpg123Library::init, "mpg123_init"),
        Function(&Mpg123Library::create, "mpg123_new"),
        Function(&Mpg123Library::destroy, "mpg123_delete"),
        Function(&Mpg123Library::param, "mpg123_param"),
        Function(&Mpg123Library::format_none, "mpg123_format_none"),
        Function(&Mpg123Library::format, "mpg123_format"),
        Function(&Mpg123Library::replace_reader_handle, "mpg123_replace_reader_handle"),
        Function(&Mpg123Library::open_handle, "mpg123_open_handle"),
        Function(&Mpg123Library::close, "mpg123_close"),
        Function(&Mpg123Library::read, "mpg123_read"));
    // Needed by libraries older than 1.27; a no-op since.
    return api != nullptr && api->init() == MPG123_OK ? api : nullptr;
}

const Mpg123Library* Mpg123() {
    // Loading is tried once, on first use, and a failure is remembered as null.
    static const Mpg123Library* const api = LoadMpg123();
    return api;
}

bool IsWav(const std::vector<uint8_t>& bytes) {
    // The size test comes first to keep both comparisons inside the buffer. Bytes 4 to 7, between
    // the two tags, hold the RIFF size and are not checked.
    return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
           std::memcmp(bytes.data() + 8, "WAVE", 4) == 0;
}

// SDL reads the WAV and converts it to the device's format and rate.
std::vector<int16_t> DecodeWav(const std::vector<uint8_t>& bytes) {
    SDL_AudioSpec stored{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The argument 1 makes SDL close the reader itself, on failure as well.
    if (SDL_LoadWAV_RW(in, 1, &stored, &data, &length) == nullptr) {
        return {};
    }
    SDL_AudioCVT cvt;
    std::vector<int16_t> samples;
    // SDL returns 0 when the formats already match and 1 when a conversion is needed; a negative
    // result means it cannot convert, and the samples stay empty.
    if (SDL_BuildAudioCVT(&cvt, stored.format, stored.channels, stored.freq, AUDIO_S16SYS,
                          kAudioChannels, kAudioFrequency) >= 0) {
        // SDL converts in place and may need more room than the input takes, so the buffer is
        // len_mult times the input's length.
        std::vector<uint8_t> work(static_cast<size_t>(length) * static_cast<size_t>(cvt.len_mult));
        std::memcpy(work.data(), data, length);
        cvt.buf = work.data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) == 0) {
            // len_cvt is the converted size in bytes: 4000 bytes make 2000 samples.
            samples.resize(static_cast<size_t>(cvt.len_cvt) / sizeof(int16_t));
            std::memcpy(samples.data(), work.data(), samples.size() * sizeof(int16_t));
        }
    }
    SDL_FreeWAV(data);
    return samples;
}

std::vector<int16_t> DecodeMp3(const std::vector<uint8_t>& bytes) {
    std::vector<int16_t> samples;
    std::unique_ptr<Mp3Stream> stream = Mp3Stream::Open(bytes);
    if (!stream) {
        return samples;
    }
    constexpr size_t kPiece = 16384;
    size_t got = 0;
    do {
        // Grows by a full piece, reads into the new tail, then trims to what arrived. 40000
        // samples come as 16384, 16384 and 7232, and the short piece ends the loop; a length that
        // is an exact multiple takes one more round that reads 0.
        samples.resize(samples.size() + kPiece);
        got = stream->Read(samples.data() + samples.size() - kPiece, kPiece);
        samples.resize(samples.size() - kPiece + got);
    } while (got == kPiece);
    return samples;
}

}  // namespace

std::vector<int16_t> DecodeSound(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) {
        return {};
    }
    return IsWav(bytes) ? DecodeWav(bytes) : DecodeMp3(bytes);
}

std::unique_ptr<Mp3Stream> Mp3Stream::Open(const std::vector<uint8_t>& bytes) {
    const Mpg123Library* mpg = Mpg123();
    if (mpg == nullptr || bytes.empty()) {
        return nullptr;
    }
    std::unique_ptr<Mp3Stream> stream(new Mp3Stream());
    stream->memory_ = {bytes.data(), bytes.size(), 0};
    mpg123_handle* handle = mpg->create(nullptr, nullptr);
    if (handle == nullptr) {
        return nullptr;
    }
    // Stored before the remaining set-up, so that a failed return below lets the destructor close
    // and delete the handle.
    stream->handle_ = handle;
    const auto read = [](void* io, void* out, size_t size) -> mpg123_ssize_t {
        auto* memory = static_cast<Memory*>(io);
        // At the end of the data n is 0, which the library takes as end of file.
        const size_t n = std::min(size, memory->size - memory->at);
        std::memcpy(out, memory->data + memory->at, n);
        memory->at += n;
        return static_cast<mpg123_ssize_t>(n);
    };
    const auto seek = [](void* io, off_t offset, int whence) -> off_t {
        auto* memory = static_cast<Memory*>(io);
        const off_t base = whence == SEEK_SET   ? 0
                           : whence == SEEK_CUR ? static_cast<off_t>(memory->at)
                                                : static_cast<off_t>(memory->size);
        // Follows lseek: with 1000 bytes, an offset of -128 from the end gives 872. The position
        // just past the last byte is allowed; one outside the data returns -1 and leaves the
        // position alone.
        const off_t to = base + offset;
        if (to < 0 || to > static_cast<off_t>(memory->size)) {
            return -1;
        }
        memory->at = static_cast<size_t>(to);
        return to;
    };
    // Whatever the file's rate and channels, out comes the device's format; the library
    // resamples when it must.
    // Added to the defaults, which skip the encoder's delay and padding (a seamless loop).
    mpg->param(handle, MPG123_ADD_FLAGS, MPG123_FORCE_STEREO | MPG123_QUIET | MPG123_GAPLESS, 0.0);
    // Clears the accepted output formats first, so the one set next is the sole choice and the
    // library has to convert to it.
    mpg->format_none(handle);
    // The callbacks must be in place before open_handle, which already reads through them. The
    // library keeps the address of memory_, which stays fixed because the stream lives on the
    // heap.
    const bool ready =
        mpg->format(handle, kAudioFrequency, MPG123_STEREO, MPG123_ENC_SIGNED_16) == MPG123_OK &&
        mpg->replace_reader_handle(handle, read, seek, nullptr) == MPG123_OK &&
        mpg->open_handle(handle, &stream->memory_) == MPG123_OK;
    if (!ready || !stream->HasFormat()) {
        return nullptr;
    }
    return stream;
}

Mp3Stream::~Mp3Stream() {
    auto* handle = static_cast<mpg123_handle*>(handle_);
    if (handle != nullptr) {
        // The table cannot be null here, since a handle is created through it.
        Mpg123()->close(handle);
        Mpg123()->destroy(handle);
    }
}

size_t Mp3Stream::Read(int16_t* out, size_t count) {
    auto* handle = static_cast<mpg123_handle*>(handle_);
    size_t total = 0;
    while (total < count) {
        size_t done = 0;
        const int result =
            Mpg123()->read(handle, out + total, (count - total) * sizeof(int16_t), &done);
        // Counted before the result is looked at, because the call that reports the end may still
        // deliver data. The library counts bytes, this method samples.
        total += done / sizeof(int16_t);
        // A new-format result is a notice rather than an error, so reading goes on. Other results
        // end the loop, and a return below count tells the caller that no more is coming.
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT) {
            break;
        }
    }
    return total;
}

bool Mp3Stream::HasFormat() {
    // Reading nothing makes the library find the first frame and its format.
    int16_t none = 0;
    size_t done = 0;
    const int result = Mpg123()->read(static_cast<mpg123_handle*>(handle_), &none, 0, &done);
    return result == MPG123_NEW_FORMAT || result == MPG123_OK;
}

bool Mp3Stream::Rewind() {
    // Opened again rather than sought: a seek keeps the decoder's overlap from the last
    // frames, so the first samples after it would differ from a first play's.
    auto* handle = static_cast<mpg123_handle*>(handle_);
    Mpg123()->close(handle);
    // Reset before opening, because the library reads from the current position. The handle is
    // kept, so the parameters, output format and callbacks from Open are not set again.
    memory_.at = 0;
    return Mpg123()->open_handle(handle, &memory_) == MPG123_OK && HasFormat();
}

}  // namespace engine
