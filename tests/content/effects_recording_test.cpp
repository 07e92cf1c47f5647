// The play scene's effects as the player hears them: each built effect played through the
// engine's mixer and recorded off SDL's disk audio driver is heard (not silent), is not
// clipped, not even over the music's loudest, and is about as loud as the music it plays
// over (within 6 dB of it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/AudioEngine.h"
#include "engine/FileUtils.h"
#include "sound/synth.h"
#include "support/disk_audio.h"
#include "support/engine_state_guard.h"
#include "support/temp_dir.h"

namespace {

using duo_test::Samples;

constexpr double kFullScale = 32768.0;

struct Level {
    double peak = 0;      // of full scale
    double rms = 0;       // over the sounding part, of full scale
    size_t sounding = 0;  // frames from the first to the last above a thousandth of full scale
};

Level Measure(const Samples& s) {
    size_t first = s.size();
    size_t last = 0;
    Level level;
    for (size_t i = 0; i < s.size(); ++i) {
        const double v = std::abs(double(s[i])) / kFullScale;
        level.peak = std::max(level.peak, v);
        if (v > 1e-3) {
            first = std::min(first, i);
            last = i;
        }
    }
    if (first > last) {
        return level;
    }
    double sum = 0;
    for (size_t i = first; i <= last; ++i) {
        sum += double(s[i]) * double(s[i]);
    }
    level.rms = std::sqrt(sum / double(last - first + 1)) / kFullScale;
    level.sounding = (last - first) / 2;
    return level;
}

class EffectsRecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        state_.UseResources(DUO_RESOURCES_DIR, {""});
        state_.SilenceFailedReads();
    }
    void TearDown() override { engine::AudioEngine::Instance().End(); }

    duo_test::EngineStateGuard state_;
    duo_test::TempDir dir_;
};

TEST_F(EffectsRecordingTest, EachEffectIsHeardUnclippedAndBalancedAgainstTheMusic) {
    const Level music = Measure(duo_test::RecordOnDisk(
        dir_ / "music.raw", 6 * sound::kRate,
        [](engine::AudioEngine& audio) { audio.PlayBackgroundMusic("background.mp3", true); }));
    ASSERT_GT(music.rms, 0.02) << "the music itself is heard";
    for (const sound::NamedSound& effect : sound::PlayEffects()) {
        SCOPED_TRACE(effect.file);
        const std::string file = effect.file;
        const Samples recorded = duo_test::RecordOnDisk(
            dir_ / (file + ".raw"), 3 * sound::kRate, [&file](engine::AudioEngine& audio) {
                EXPECT_NE(audio.PlayEffect(file, false, 1.0f, 0.0f, 1.0f), 0u);
            });
        const Level level = Measure(recorded);
        EXPECT_GT(level.sounding, size_t(sound::kRate / 20)) << "heard for a twentieth of a second";
        EXPECT_GT(level.rms, 0.05);
        EXPECT_LT(level.peak + music.peak, 1.0) << "clipped over the music";
        const double db = 20.0 * std::log10(level.rms / music.rms);
        EXPECT_GT(db, -6.0) << "drowned by the music";
        EXPECT_LT(db, 6.0) << "far louder than the music";
    }
}

}  // namespace
