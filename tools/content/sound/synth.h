// The game's sounds, synthesised as 16-bit PCM at 44.1 kHz: a gentle looping background
// tune, a soft button click, a short fail buzz, and the play scene's effects (a find, each
// tool, the last seconds' tick, time-up, the victory fanfare, a new record); plus their
// encoders (WAV, and MP3 through LAME).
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

// The play scene's effects, mono, each short and each levelled to about the music's loudness
// (kEffectRms of full scale over its sounding part, before a limiter that keeps the peak
// below kEffectPeak), so that an effect over the music (whose peak is 0.6) cannot clip the
// mix either.
constexpr double kEffectRms = 0.16;
constexpr double kEffectPeak = 0.4;
// A difference found: two bright rising bell tones, about 0.5 s.
Pcm Find();
// The magnifier: a glassy shimmer sweeping upwards, about 0.6 s.
Pcm MagnifierTool();
// Extra time: a quick rising arpeggio over a ticking clock, about 0.6 s.
Pcm ExtraTimeTool();
// Freeze time: icy high sparkles falling into a held chord, about 0.8 s.
Pcm FreezeTool();
// Pass level: an airy whoosh rising into a chime, about 0.6 s.
Pcm PassTool();
// Each of the last five seconds: a short wooden tick, about 0.1 s.
Pcm Tick();
// Time is up: three falling tones and a low bell, about 1.2 s.
Pcm TimeUp();
// A level won: a short major fanfare, about 1.4 s.
Pcm Victory();
// A best time beaten: a sparkling glissando up to a bright chord, about 1.1 s.
Pcm NewRecord();

// A sound of the game by its file name, so the pipeline and its tests name them once.
struct NamedSound {
    const char* file;
    Pcm (*make)();
};
// The play scene's effects above, written as WAV (a short effect starts at once).
const std::vector<NamedSound>& PlayEffects();

std::vector<uint8_t> EncodeWav(const Pcm& pcm);
// Empty when the encoder fails.
std::vector<uint8_t> EncodeMp3(const Pcm& pcm, int kbps);

}  // namespace sound
