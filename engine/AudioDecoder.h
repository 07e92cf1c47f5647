// Sounds turned into what the audio device plays: 16-bit signed stereo samples at 44.1 kHz,
// interleaved left then right. A WAV file (anything SDL reads) is converted whole; an MP3 is
// decoded by libmpg123, opened when the first one is met (SharedLibrary), either whole (an
// effect) or a piece at a time as it plays (music, whose bytes stay with the stream). Only
// these two formats are read: a mixer with every codec (MOD, MIDI with its synthesizer, FLAC,
// Opus, Vorbis) mapped several MiB of libraries into the game for sounds it never has.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

constexpr int kAudioFrequency = 44100;
constexpr int kAudioChannels = 2;

// Whole samples; empty when the bytes are neither a WAV nor an MP3 that decodes.
std::vector<int16_t> DecodeSound(const std::vector<uint8_t>& bytes);

// An MP3 decoded as it is played. Made only by Open; every call from one thread at a time
// (the device's callback, or the frame thread under the device's lock).
class Mp3Stream {
public:
    // Null when the library is missing or the bytes do not start an MP3 stream. The bytes
    // must outlive the stream.
    static std::unique_ptr<Mp3Stream> Open(const std::vector<uint8_t>& bytes);
    ~Mp3Stream();
    Mp3Stream(const Mp3Stream&) = delete;
    Mp3Stream& operator=(const Mp3Stream&) = delete;

    // Up to `count` samples (left and right counted apart) into `out`; fewer only at the end.
    size_t Read(int16_t* out, size_t count);
    // Back to the first sample; false when the stream cannot seek.
    bool Rewind();

private:
    struct Memory {
        const uint8_t* data = nullptr;
        size_t size = 0;
        size_t at = 0;
    };
    Mp3Stream() = default;
    // Whether the bytes begin a stream the library can decode.
    bool HasFormat();

    void* handle_ = nullptr;
    Memory memory_;
};

}  // namespace engine
