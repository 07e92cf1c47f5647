// The game's three sounds, synthesised: a gentle looping background tune, a soft button
// click and a short fail buzz, as 16-bit PCM at 44.1 kHz; plus their encoders (WAV, and MP3
// through LAME).
#pragma once

#include <cstdint>
#include <vector>

namespace sound {

constexpr int kRate = 44100;

struct Pcm {
    int channels = 1;
    std::vector<int16_t> samples;  // interleaved
};

// An eight-bar tune in C major (I-V-vi-IV, twice) at 96 beats per minute, stereo; the
// notes' tails wrap around so the end flows into the start when looped.
Pcm BackgroundTune();
// About 60 ms, mono.
Pcm Click();
// About 0.4 s, mono: two falling low tones.
Pcm FailBuzz();

std::vector<uint8_t> EncodeWav(const Pcm& pcm);
// Empty when the encoder fails.
std::vector<uint8_t> EncodeMp3(const Pcm& pcm, int kbps);

}  // namespace sound
