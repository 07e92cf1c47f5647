// The background music as the player hears it at its loop point: the built background.mp3
// played looping through the engine's audio facility onto SDL's disk audio driver, whose
// file is the mixer's output, sample for sample. A gap at the seam (an encoder's delay and
// padding, a silent first frame) would show as a quiet stretch and as a loop longer than the
// tune.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/AudioEngine.h"
#include "engine/FileUtils.h"
#include "sound/synth.h"
#include "support/disk_audio.h"
#include "support/temp_dir.h"

namespace {

constexpr int kChannels = 2;
// Below this on both channels a sample is silence to the ear.
constexpr int kQuiet = 4;

using duo_test::Samples;

// Plays the music until the output holds at least `frames` frames and returns the output.
Samples CaptureMusic(const std::string& file, size_t frames) {
    return duo_test::RecordOnDisk(file, frames, [](engine::AudioEngine& audio) {
        audio.PlayBackgroundMusic("background.mp3", true);
    });
}

// The first frame with sound in it, or the end.
size_t FirstSound(const Samples& s) {
    for (size_t i = 0; i + 1 < s.size(); i += kChannels) {
        if (std::abs(s[i]) > kQuiet || std::abs(s[i + 1]) > kQuiet) {
            return i / kChannels;
        }
    }
    return s.size() / kChannels;
}

// The longest run of quiet frames in [from, to).
size_t LongestQuiet(const Samples& s, size_t from, size_t to) {
    size_t longest = 0;
    size_t run = 0;
    for (size_t f = from; f < to; ++f) {
        const bool quiet = std::abs(s[f * 2]) <= kQuiet && std::abs(s[f * 2 + 1]) <= kQuiet;
        run = quiet ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// The mean difference per sample between the output from `at` and the tune from its start.
double MeanDifference(const Samples& out, size_t at, const Samples& tune, size_t frames) {
    double sum = 0;
    for (size_t i = 0; i < frames * kChannels; ++i) {
        sum += std::abs(int(out[at * kChannels + i]) - int(tune[i]));
    }
    return sum / double(frames * kChannels);
}

TEST(MusicSeamTest, TheLoopedMusicGoesOnIntoItsStartWithoutAGap) {
    auto& files = engine::FileUtils::Instance();
    files.SetDefaultResourceRoot(DUO_RESOURCES_DIR);
    files.SetSearchPaths({""});
    const sound::Pcm tune = sound::BackgroundTune();
    ASSERT_EQ(tune.channels, kChannels);
    const size_t loop = tune.samples.size() / kChannels;  // 20 s

    duo_test::TempDir dir;
    const Samples out = CaptureMusic(dir / "output.raw", 3 * loop);
    const size_t start = FirstSound(out);
    ASSERT_GE(out.size() / kChannels, start + 2 * loop + loop / 2) << "too little output";

    // The tune itself, in step from the first sound on (the encoding loses a little).
    double level = 0;
    for (int16_t v : tune.samples) {
        level += std::abs(int(v));
    }
    level /= double(tune.samples.size());
    const size_t span = loop / 10;
    EXPECT_LT(MeanDifference(out, start, tune.samples, span), level * 0.1);

    // Each loop is the one before it exactly: the seam adds nothing and drops nothing.
    for (size_t f = start; f < start + loop; ++f) {
        ASSERT_EQ(out[f * 2], out[(f + loop) * 2]) << "frame " << f - start;
        ASSERT_EQ(out[f * 2 + 1], out[(f + loop) * 2 + 1]) << "frame " << f - start;
    }
    // And no quiet stretch around either seam longer than a millisecond.
    const size_t window = sound::kRate / 2;
    for (size_t seam : {start + loop, start + 2 * loop}) {
        EXPECT_LE(LongestQuiet(out, seam - window, seam + window), size_t(sound::kRate / 1000))
            << "at the seam " << (seam - start) / loop;
    }
}

}  // namespace
