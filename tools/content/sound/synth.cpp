/*
 * Synthesises sounds as sums of decaying sine partials and filtered noise in buffers of doubles,
 * and encodes finished 16-bit samples as WAV or MP3. Each maker sizes a mix, adds voices to it at
 * offsets in seconds, and hands it to one of two finishers. The effects listed by PlayEffects end
 * in Levelled, which evens out loudness and limits peaks, while the tune, the click and the buzz
 * end in ToPcm, which only scales the peak. Nothing is shared between calls and the noise seeds
 * are constants, so a maker gives the same samples on every run.
 */
#include "sound/synth.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace sound {

namespace {

// Equal temperament around MIDI note 69 at 440 Hz: twelve steps double the frequency, so 81 gives
// 880 Hz and 60 about 261.6 Hz.
double NoteHz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Adds one note into a float buffer of `frames` stereo frames, wrapping past the end.
void AddNote(std::vector<double>& mix, size_t frames, double start, double length, int midi,
             double gain, double pan, double brightness) {
    const double hz = NoteHz(midi);
    const size_t first = size_t(start * kRate);
    // The extra 0.6 s leaves room for the release: by then exp(-0.6 * 9) has brought the note down
    // to about 0.005 of its level, so stopping there makes no audible step.
    const size_t count = size_t((length + 0.6) * kRate);
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / kRate;
        // Soft attack, gentle decay while held, release after the note's length.
        double env = std::min(1.0, t / 0.015) * std::exp(-t * 1.8);
        if (t > length) {
            env *= std::exp(-(t - length) * 9.0);
        }
        const double phase = 2 * M_PI * hz * t;
        const double v = (std::sin(phase) + brightness * 0.3 * std::sin(2 * phase) +
                          brightness * 0.12 * std::sin(3 * phase)) *
                         env * gain;
        // Wrapping by frame rather than by sample keeps left and right paired. It needs frames to
        // be nonzero and mix to hold twice as many values.
        const size_t f = (first + i) % frames;
        // Pan 0 is fully left and 1 fully right; the two weights add up to 1, so 0.5 puts half of
        // the note in each channel.
        mix[f * 2] += v * (1 - pan);
        mix[f * 2 + 1] += v * pan;
    }
}

// Scales the whole mix by one factor so that its loudest sample lands on peakTarget of full scale:
// with 0.6 that is 19660. Relative levels inside the mix are kept, so the gains given to the
// voices matter only against each other. The channel count is just recorded; the samples must
// already be interleaved to match it.
Pcm ToPcm(const std::vector<double>& mix, int channels, double peakTarget) {
    // The tiny floor keeps the division below finite for a silent or empty mix, which then stays
    // silent.
    double peak = 1e-9;
    for (double v : mix) {
        peak = std::max(peak, std::abs(v));
    }
    Pcm pcm;
    pcm.channels = channels;
    pcm.samples.resize(mix.size());
    const double scale = peakTarget * 32767.0 / peak;
    for (size_t i = 0; i < mix.size(); ++i) {
        pcm.samples[i] = int16_t(std::lround(std::clamp(mix[i] * scale, -32767.0, 32767.0)));
    }
    return pcm;
}

// A struck bell-like tone: a few inharmonic partials, each decaying, added into the mono mix.
void AddBell(std::vector<double>& mix, double start, double hz, double gain, double decay) {
    // Frequency ratio and weight of each partial. The ratio also multiplies the decay, so the 4.23
    // partial dies 4.23 times as fast as the lowest one and the strike starts bright, then
    // mellows.
    const double partials[4][2] = {{1.0, 1.0}, {2.01, 0.45}, {3.02, 0.22}, {4.23, 0.1}};
    const size_t first = size_t(start * kRate);
    // There is no length: the bell rings until the buffer ends, so the size of the mix decides
    // where it is cut. A start past the end adds nothing.
    for (size_t i = first; i < mix.size(); ++i) {
        const double t = double(i - first) / kRate;
        const double attack = std::min(1.0, t / 0.003);
        double v = 0;
        for (const auto& p : partials) {
            v += p[1] * std::sin(2 * M_PI * hz * p[0] * t) * std::exp(-t * decay * p[0]);
        }
        mix[i] += v * gain * attack;
    }
}

// A soft tone with a rounded attack and release over [start, start + length).
void AddTone(std::vector<double>& mix, double start, double length, double hz, double gain,
             double brightness) {
    const size_t first = size_t(start * kRate);
    const size_t count = size_t(length * kRate);
    for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
        const double t = double(i) / kRate;
        // Attack takes 10 ms and release the last 60 ms; a 0.13 s tone is therefore at full level
        // from 0.01 to 0.07 s. Since i stays below count, t does not pass length and the release
        // factor does not turn negative.
        const double env = std::min(1.0, t / 0.01) * std::min(1.0, (length - t) / 0.06);
        const double phase = 2 * M_PI * hz * t;
        mix[first + i] += (std::sin(phase) + brightness * 0.35 * std::sin(2 * phase) +
                           brightness * 0.15 * std::sin(3 * phase)) *
                          env * gain;
    }
}

// Filtered noise: a one-pole low-pass whose corner moves from `from` to `to` Hz.
void AddNoiseSweep(std::vector<double>& mix, double start, double length, double from, double to,
                   double gain, uint32_t seed) {
    const size_t first = size_t(start * kRate);
    const size_t count = size_t(length * kRate);
    double low = 0;
    for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
        // Here t is the fraction of the sweep done, from 0 towards 1, not seconds; it drives both
        // the corner frequency and the swell.
        const double t = double(i) / count;
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits of the generator's state, mapped to [-1, 1). The unsigned arithmetic
        // wraps by design.
        const double n = (double(seed >> 8) / double(1u << 24)) * 2 - 1;
        const double corner = from + (to - from) * t;
        // One-pole coefficient for the current corner: about 0.11 at 800 Hz and 0.57 at 6000 Hz.
        // The larger it is, the closer low follows the raw noise, so a rising corner brightens the
        // sound and also makes it louder.
        const double a = 1 - std::exp(-2 * M_PI * corner / kRate);
        low += a * (n - low);
        // Half a sine over the whole length lets the noise swell from zero and sink back, so
        // neither end clicks.
        mix[first + i] += low * gain * std::sin(M_PI * t);
    }
}

// Turns the gain down smoothly wherever the signal would pass the ceiling: 2 ms ahead of a
// peak (so no sample passes it) and back up over about 60 ms, which lowers a bell's strike
// without the distortion of clipping it.
void Limit(std::vector<double>& mix, double ceiling) {
    const size_t ahead = size_t(0.002 * kRate);
    const double release = 1.0 - std::exp(-1.0 / (0.06 * kRate));
    std::vector<double> needed(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) {
        // The gain each sample would need on its own: 1 when it is under the ceiling, 0.5 for a
        // sample of 0.8 under a ceiling of 0.4. All are computed before mix is changed, because
        // the look-ahead must see the original levels.
        needed[i] = std::min(1.0, ceiling / std::max(std::abs(mix[i]), 1e-12));
    }
    double gain = 1.0;
    for (size_t i = 0; i < mix.size(); ++i) {
        double lowest = 1.0;
        // The window covers sample i and the 88 after it. Including i itself is what guarantees
        // the ceiling, since gain can then be no higher than needed[i].
        for (size_t j = i; j < std::min(mix.size(), i + ahead + 1); ++j) {
            lowest = std::min(lowest, needed[j]);
        }
        // Recovery closes a small share of the distance to 1 per sample, but the minimum stops it
        // from rising past what the window allows.
        gain = std::min(lowest, gain + (1.0 - gain) * release);
        mix[i] *= gain;
    }
}

// Scales the mix so that its sounding part (the samples above a thousandth of its peak, from
// the first to the last) has the effects' loudness, limited below kEffectPeak (a bell's
// strike is far above its body); fades the very end out so the last sample is silence.
Pcm Levelled(std::vector<double> mix) {
    double peak = 1e-12;
    for (double v : mix) {
        peak = std::max(peak, std::abs(v));
    }
    size_t begin = 0;
    size_t end = mix.size();
    // Quiet ends are left out of the loudness measurement only; the samples stay in the mix.
    // Otherwise a longer silent tail would lower the average and make the same sound come out
    // louder.
    while (begin < end && std::abs(mix[begin]) < peak * 1e-3) {
        ++begin;
    }
    while (end > begin && std::abs(mix[end - 1]) < peak * 1e-3) {
        --end;
    }
    double sum = 0;
    for (size_t i = begin; i < end; ++i) {
        sum += mix[i] * mix[i];
    }
    const double rms = std::sqrt(sum / double(std::max<size_t>(1, end - begin)));
    // The gain is worked out before limiting, so a sound with strong peaks ends up somewhat below
    // kEffectRms once Limit has turned them down.
    const double gain = kEffectRms / rms;
    for (double& v : mix) {
        v *= gain;
    }
    Limit(mix, kEffectPeak);
    const size_t fade = std::min<size_t>(mix.size(), size_t(0.01 * kRate));
    for (size_t i = 0; i < fade; ++i) {
        // Counts backwards from the end: i = 0 multiplies the last sample by zero, and the factor
        // climbs towards 1 over 10 ms. This ends bells that are still ringing where the buffer
        // stops. It comes after Limit and only lowers samples, so the ceiling still holds.
        mix[mix.size() - 1 - i] *= double(i) / double(fade);
    }
    Pcm pcm;
    pcm.channels = 1;
    pcm.samples.resize(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) {
        pcm.samples[i] = int16_t(std::lround(std::clamp(mix[i], -1.0, 1.0) * 32767.0));
    }
    return pcm;
}

// An all-zero mono mix. Its length is the effect's final length, as the voices added to it do not
// extend it.
std::vector<double> Silence(double seconds) {
    return std::vector<double>(size_t(seconds * kRate), 0.0);
}

}  // namespace

Pcm Find() {
    std::vector<double> mix = Silence(0.55);
    AddBell(mix, 0.0, NoteHz(84), 0.6, 7.0);   // C6
    AddBell(mix, 0.07, NoteHz(91), 0.7, 6.0);  // G6
    return Levelled(std::move(mix));
}

Pcm MagnifierTool() {
    std::vector<double> mix = Silence(0.65);
    // Eight bells 40 ms apart climb in whole tones from note 79 to 93, the last struck at 0.28 s
    // while the noise is still sweeping.
    for (int k = 0; k < 8; ++k) {
        AddBell(mix, 0.04 * k, NoteHz(79 + 2 * k), 0.25, 9.0);
    }
    AddNoiseSweep(mix, 0.0, 0.4, 800, 6000, 0.25, 17u);
    return Levelled(std::move(mix));
}

Pcm ExtraTimeTool() {
    std::vector<double> mix = Silence(0.65);
    const int notes[4] = {72, 76, 79, 84};
    for (int k = 0; k < 4; ++k) {
        // Each tone lasts 0.22 s but the next starts after 0.08 s, so the notes overlap into a
        // chord.
        AddTone(mix, 0.08 * k, 0.22, NoteHz(notes[k]), 0.4, 0.6);
    }
    for (int k = 0; k < 6; ++k) {  // the clock ticking under it
        // Equal corner frequencies make this a fixed filter, and 12 ms is short enough to be heard
        // as a tick. A different seed per tick varies the noise.
        AddNoiseSweep(mix, 0.09 * k, 0.012, 3000, 3000, 0.6, 90u + unsigned(k));
    }
    AddBell(mix, 0.34, NoteHz(88), 0.4, 5.0);
    return Levelled(std::move(mix));
}

Pcm FreezeTool() {
    std::vector<double> mix = Silence(0.85);
    const int sparkles[6] = {100, 96, 98, 93, 95, 91};
    for (int k = 0; k < 6; ++k) {
        AddBell(mix, 0.045 * k, NoteHz(sparkles[k]), 0.2, 10.0);
    }
    const int chord[3] = {76, 81, 86};
    for (int note : chord) {
        // The chord enters just before the last sparkle at 0.225 s and ends at 0.82 s, inside the
        // 0.85 s buffer, so its release is not cut.
        AddTone(mix, 0.22, 0.6, NoteHz(note), 0.18, 0.2);
    }
    return Levelled(std::move(mix));
}

Pcm PassTool() {
    std::vector<double> mix = Silence(0.65);
    AddNoiseSweep(mix, 0.0, 0.35, 400, 5000, 0.8, 7u);
    // Both bells are struck before the noise ends at 0.35 s, so the whoosh runs into the chime
    // without a gap.
    AddBell(mix, 0.28, NoteHz(86), 0.45, 5.0);
    AddBell(mix, 0.33, NoteHz(93), 0.35, 5.0);
    return Levelled(std::move(mix));
}

Pcm Tick() {
    std::vector<double> mix = Silence(0.1);
    for (size_t i = 0; i < mix.size(); ++i) {
        const double t = double(i) / kRate;
        // Two sines an octave apart with very fast decays; the higher one fades sooner. The 0.8 ms
        // attack is shorter than AddBell's 3 ms, which keeps the knock hard.
        const double knock = std::sin(2 * M_PI * 1760.0 * t) * std::exp(-t * 90.0) +
                             0.6 * std::sin(2 * M_PI * 880.0 * t) * std::exp(-t * 60.0);
        mix[i] = knock * std::min(1.0, t / 0.0008);
    }
    return Levelled(std::move(mix));
}

Pcm TimeUp() {
    std::vector<double> mix = Silence(1.25);
    const int notes[3] = {76, 72, 67};  // E5, C5, G4
    for (int k = 0; k < 3; ++k) {
        AddTone(mix, 0.16 * k, 0.2, NoteHz(notes[k]), 0.45, 0.8);
    }
    // Struck as the third tone is releasing (it ends at 0.52 s), leaving 0.75 s for the two low
    // bells, a fifth apart, to ring.
    AddBell(mix, 0.5, NoteHz(48), 0.9, 2.5);
    AddBell(mix, 0.5, NoteHz(55), 0.4, 3.0);
    return Levelled(std::move(mix));
}

Pcm Victory() {
    std::vector<double> mix = Silence(1.45);
    // G4 C5 E5, then a held C major chord with the G5 on top.
    const double starts[3] = {0.0, 0.12, 0.24};
    const int notes[3] = {67, 72, 76};
    for (int k = 0; k < 3; ++k) {
        // Tones of 0.13 s at steps of 0.12 s overlap by 10 ms, so one's release covers the next
        // one's attack.
        AddTone(mix, starts[k], 0.13, NoteHz(notes[k]), 0.45, 0.9);
    }
    const int chord[4] = {60, 64, 67, 79};
    for (int note : chord) {
        AddTone(mix, 0.38, 0.95, NoteHz(note), 0.26, 0.9);
    }
    AddBell(mix, 0.38, NoteHz(84), 0.3, 3.0);
    return Levelled(std::move(mix));
}

Pcm NewRecord() {
    std::vector<double> mix = Silence(1.15);
    for (int k = 0; k < 10; ++k) {
        // Ten bells rise in whole tones from note 72 to 90, the last at 0.315 s, just ahead of the
        // chord at 0.4 s.
        AddBell(mix, 0.035 * k, NoteHz(72 + 2 * k), 0.22, 8.0);
    }
    const int chord[3] = {84, 88, 91};
    for (int note : chord) {
        AddBell(mix, 0.4, NoteHz(note), 0.35, 3.5);
    }
    return Levelled(std::move(mix));
}

const std::vector<NamedSound>& PlayEffects() {
    // Holds the makers, not their sounds: nothing is synthesised until make is called. The list is
    // built on the first call and lives until the program ends, so the returned reference stays
    // valid.
    static const std::vector<NamedSound> effects = {
        {"find.wav", Find},
        {"magnifier.wav", MagnifierTool},
        {"extratime.wav", ExtraTimeTool},
        {"freeze.wav", FreezeTool},
        {"pass.wav", PassTool},
        {"tick.wav", Tick},
        {"timeup.wav", TimeUp},
        {"victory.wav", Victory},
        {"newrecord.wav", NewRecord},
    };
    return effects;
}

Pcm BackgroundTune() {
    const double beat = 60.0 / 96.0;
    const int bars = 8;
    // A beat is 0.625 s, so eight bars of four last exactly 20 s, or 882000 frames. A whole number
    // of frames keeps the rhythm steady across the seam.
    const size_t frames = size_t(bars * 4 * beat * kRate);
    std::vector<double> mix(frames * 2, 0.0);
    // C, G, Am, F: root notes and chord tones (MIDI).
    const int roots[4] = {48, 43, 45, 41};
    const int chords[4][3] = {{60, 64, 67}, {59, 62, 67}, {60, 64, 69}, {60, 65, 69}};
    const int melody[2][16] = {{72, 74, 76, 74, 71, 72, 74, 71, 72, 76, 74, 72, 69, 71, 72, 74},
                               {76, 77, 79, 76, 74, 71, 74, 79, 76, 72, 69, 72, 77, 76, 74, 72}};
    for (int bar = 0; bar < bars; ++bar) {
        const int c = bar % 4;
        const double t0 = bar * 4 * beat;
        AddNote(mix, frames, t0, 4 * beat * 0.95, roots[c], 0.35, 0.5, 0.6);
        AddNote(mix, frames, t0 + 2 * beat, 2 * beat * 0.9, roots[c] + 12, 0.18, 0.5, 0.4);
        for (int step = 0; step < 8; ++step) {
            // Picks chord tones 0, 2, 1, 0 in each half bar, the fourth an octave up: over C that
            // is 60, 67, 64, 72. The step / 4 term makes the second half repeat the first.
            const int note = chords[c][(step * 2 + step / 4) % 3] + (step % 4 == 3 ? 12 : 0);
            AddNote(mix, frames, t0 + step * beat / 2, beat / 2 * 0.8, note, 0.16,
                    step % 2 == 0 ? 0.3 : 0.7, 0.2);
        }
        for (int n = 0; n < 4; ++n) {
            // Each melody row covers four bars at four notes a bar. The final note starts at
            // 19.375 s and sounds for about 1.13 s, so its last half second is mixed into the
            // opening of the loop.
            const int note = melody[bar / 4][(bar % 4) * 4 + n];
            AddNote(mix, frames, t0 + n * beat, beat * 0.85, note, 0.22, 0.55, 0.5);
        }
    }
    return ToPcm(mix, 2, 0.6);
}

Pcm Click() {
    const size_t frames = size_t(0.06 * kRate);
    std::vector<double> mix(frames);
    uint32_t noise = 0x1234567u;
    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / kRate;
        noise = noise * 1664525u + 1013904223u;
        const double n = (double(noise >> 8) / double(1u << 24)) * 2 - 1;
        // The noise burst falls away within a few milliseconds and gives the contact; the 1300 Hz
        // blip carries the rest of the sound.
        const double tick = n * std::exp(-t * 900.0) * 0.5;
        const double blip =
            std::sin(2 * M_PI * 1300.0 * t) * std::exp(-t * 110.0) * std::min(1.0, t / 0.001);
        mix[i] = tick + blip;
    }
    return ToPcm(mix, 1, 0.5);
}

Pcm FailBuzz() {
    const size_t frames = size_t(0.4 * kRate);
    std::vector<double> mix(frames);
    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / kRate;
        const bool second = t >= 0.17;
        // Time since the current tone began, so that pitch fall and envelope start afresh for the
        // second one at 0.17 s.
        const double local = second ? t - 0.17 : t;
        const double hz = (second ? 150.0 : 200.0) * (1.0 - local * 0.25);
        const double env = std::min(1.0, local / 0.008) * std::exp(-local * (second ? 8.0 : 14.0));
        double v = 0;
        for (int k = 1; k <= 7; k += 2) {
            // Odd harmonics weighted by 1/k approximate a square wave, which gives the buzz; tanh
            // then flattens the tops while holding the value within 1 before the envelope.
            v += std::sin(2 * M_PI * hz * k * t) / k;
        }
        mix[i] = std::tanh(v * 1.5) * env;
    }
    return ToPcm(mix, 1, 0.6);
}

// Writes a 44-byte header and then the samples, byte by byte in little-endian order whatever the
// machine's own order. Sizes are 32-bit fields, so the sample data must fit in them.
std::vector<uint8_t> EncodeWav(const Pcm& pcm) {
    std::vector<uint8_t> out;
    auto put32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(uint8_t(v >> (8 * i)));
        }
    };
    auto put16 = [&out](uint16_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    };
    auto tag = [&out](const char* t) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(uint8_t(t[i]));
        }
    };
    const uint32_t dataBytes = uint32_t(pcm.samples.size() * 2);
    tag("RIFF");
    // The RIFF size leaves out its own tag and size field: 1000 mono samples make 2000 data bytes,
    // a value of 2036 here and a file of 2044 bytes.
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);
    put16(uint16_t(pcm.channels));
    put32(kRate);
    // Bytes per second, followed by bytes per frame and bits per sample; these must agree with the
    // channel count and the 16-bit samples.
    put32(uint32_t(kRate * pcm.channels * 2));
    put16(uint16_t(pcm.channels * 2));
    put16(16);
    tag("data");
    put32(dataBytes);
    for (int16_t s : pcm.samples) {
        put16(uint16_t(s));
    }
    return out;
}

std::vector<uint8_t> EncodeMp3(const Pcm& pcm, int kbps) {
    struct Closer {
        void operator()(lame_global_flags* g) const { lame_close(g); }
    };
    // Owning the encoder here closes it on every return path, including the failures.
    std::unique_ptr<lame_global_flags, Closer> lame(lame_init());
    if (!lame) {
        return {};
    }
    // The settings must all be made before lame_init_params, which applies them. Equal input and
    // output rates keep LAME from resampling.
    lame_set_in_samplerate(lame.get(), kRate);
    lame_set_out_samplerate(lame.get(), kRate);
    lame_set_num_channels(lame.get(), pcm.channels);
    lame_set_mode(lame.get(), pcm.channels == 2 ? JOINT_STEREO : MONO);
    lame_set_brate(lame.get(), kbps);
    lame_set_quality(lame.get(), 2);
    if (lame_init_params(lame.get()) < 0) {
        return {};
    }
    const int frames = int(pcm.samples.size() / size_t(pcm.channels));
    // LAME's worst-case output size, 1.25 bytes per sample of one channel plus 7200. The 20 s tune
    // reserves 1109700 bytes.
    std::vector<unsigned char> buffer(size_t(1.25 * frames + 7200));
    int n = 0;
    if (pcm.channels == 2) {
        n = lame_encode_buffer_interleaved(lame.get(), const_cast<short*>(pcm.samples.data()),
                                           frames, buffer.data(), int(buffer.size()));
    } else {
        // For mono the same samples are passed as left and right.
        n = lame_encode_buffer(lame.get(), pcm.samples.data(), pcm.samples.data(), frames,
                               buffer.data(), int(buffer.size()));
    }
    if (n < 0) {
        return {};
    }
    std::vector<uint8_t> out(buffer.begin(), buffer.begin() + n);
    unsigned char tail[7200];
    // The encoder still holds buffered samples after the last call; flushing writes them out and
    // must come before the tag is fetched.
    const int m = lame_encode_flush(lame.get(), tail, int(sizeof(tail)));
    if (m < 0) {
        return {};
    }
    out.insert(out.end(), tail, tail + m);
    // LAME reserves the first frame for its tag and fills it in only now that it knows the
    // length: the encoder delay and the padding it wrote there let a decoder cut both, so the
    // music loops without the silence they would add at the seam. Left blank, the reserved
    // frame would play as one more silent frame.
    unsigned char tag[2880];
    const size_t tagBytes = lame_get_lametag_frame(lame.get(), tag, sizeof(tag));
    // A size above the array's means LAME needed more room than it was given. The check against
    // out keeps the copy within the encoded data, since it overwrites the first frame in place.
    if (tagBytes == 0 || tagBytes > sizeof(tag) || tagBytes > out.size()) {
        return {};
    }
    std::memcpy(out.data(), tag, tagBytes);
    return out;
}

}  // namespace sound
