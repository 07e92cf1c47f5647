/*
 * Runs one set of checks on the audio engine twice, once per back end, so both must report the
 * same states, counts, gains and warnings. The engine is a process-wide singleton: the fixture
 * closes whatever was open, opens the back end under test, and closes it again through its guard.
 * Tests play small WAV files generated in a temporary folder and then query the engine, so nothing
 * is judged by listening. Failures are observed as warnings, which a recorder must be in place to
 * catch before the failing call.
 */
#include "engine/AudioEngine.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/engine_state_guard.h"
#include "support/log_recorder.h"
#include "support/temp_dir.h"

namespace {

using engine::AudioEngine;
using MusicState = engine::AudioEngine::MusicState;

// Writes a mono 8-bit PCM WAV of the given length (silence, which any decoder accepts).
void WriteWav(const std::filesystem::path& path, float seconds) {
    constexpr uint32_t kRate = 8000;
    // At one byte per sample this is also the size of the data: 10 s gives 80000.
    const auto samples = static_cast<uint32_t>(seconds * kRate);
    std::vector<uint8_t> bytes;
    // Copies exactly four characters, which is why the "fmt " tag needs its trailing space.
    auto text = [&](const char* s) { bytes.insert(bytes.end(), s, s + 4); };
    auto u32 = [&](uint32_t v) {
        // Lowest byte first, as RIFF requires: 8000 is 0x1F40 and becomes 40 1F 00 00.
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        }
    };
    auto u16 = [&](uint16_t v) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    };
    text("RIFF");
    // Counts what follows this field: 4 bytes for WAVE, 24 for the format chunk, 8 for the data
    // header, then the samples. For 10 s that is 80036, in a file of 80044 bytes.
    u32(36 + samples);
    text("WAVE");
    text("fmt ");
    // Size of the format fields that follow, up to the data tag.
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate);  // bytes per second
    u16(1);      // block align
    u16(8);      // bits per sample
    text("data");
    u32(samples);
    // Unsigned 8-bit samples rest at 128; zeros would be a constant full negative level.
    bytes.insert(bytes.end(), samples, 128);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // engine reads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Runs on the silent back end (false) and on the audio device (true), which under
// SDL_AUDIODRIVER=dummy is SDL's dummy driver. Sounds last 10 s, so nothing ends by itself
// while a test runs.
class AudioEngineTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        WriteWav(dir_ / "music.wav", 10.0f);
        WriteWav(dir_ / "other.wav", 10.0f);
        WriteWav(dir_ / "click.wav", 10.0f);
        // This file exists but holds no audio, which separates a decoding failure from a missing
        // file.
        std::ofstream(dir_ / "broken.wav") << "not a sound";
        engineState_.SilenceFailedReads();
        // Closing first drops any back end, music or effects left open, so Open starts from the
        // one the parameter names.
        audio_.End();
        audio_.Open(GetParam());
        // Only the device run can be skipped; the silent run needs no hardware.
        if (GetParam() && !audio_.HasDevice()) {
            GTEST_SKIP() << "no audio device opens here";
        }
    }
    std::string File(const char* name) const { return dir_ / name; }

    AudioEngine& audio_ = AudioEngine::Instance();
    // Declared before the guard, so it is destroyed after it: the engine closes while its files
    // are still there.
    duo_test::TempDir dir_;
    duo_test::EngineStateGuard engineState_;  // closes the audio engine the test opened
};

TEST_P(AudioEngineTest, MusicMovesBetweenSilentPlayingAndPaused) {
    EXPECT_EQ(audio_.GetMusicState(), MusicState::Silent);
    audio_.ResumeBackgroundMusic();  // nothing was paused
    EXPECT_EQ(audio_.GetMusicState(), MusicState::Silent);

    audio_.PlayBackgroundMusic(File("music.wav"), true);
    EXPECT_EQ(audio_.GetMusicState(), MusicState::Playing);
    EXPECT_TRUE(audio_.IsBackgroundMusicPlaying());
    EXPECT_EQ(audio_.GetMusicFile(), File("music.wav"));
    EXPECT_TRUE(audio_.IsMusicLooping());

    audio_.PauseBackgroundMusic();
    EXPECT_EQ(audio_.GetMusicState(), MusicState::Paused);
    EXPECT_FALSE(audio_.IsBackgroundMusicPlaying());
    // A second pause changes nothing, and one resume is still enough to play again.
    audio_.PauseBackgroundMusic();
    EXPECT_EQ(audio_.GetMusicState(), MusicState::Paused);
    audio_.ResumeBackgroundMusic();
    EXPECT_EQ(audio_.GetMusicState(), MusicState::Playing);

    audio_.StopBackgroundMusic();
    EXPECT_EQ(audio_.GetMusicState(), MusicState::Silent);
    // Pausing stopped music must not mark it as paused, or the resume that follows would start it.
    audio_.PauseBackgroundMusic();
    audio_.ResumeBackgroundMusic();  // stopped music does not come back on resume
    EXPECT_EQ(audio_.GetMusicState(), MusicState::Silent);
    EXPECT_EQ(audio_.GetMusicFile(), File("music.wav"));  // remembered for a restart
}

TEST_P(AudioEngineTest, NewMusicReplacesThePlayingOne) {
    audio_.PlayBackgroundMusic(File("music.wav"), true);
    // Starting from a paused channel shows that new music plays at once and does not inherit the
    // pause.
    audio_.PauseBackgroundMusic();
    audio_.PlayBackgroundMusic(File("other.wav"), false);
    EXPECT_EQ(audio_.GetMusicState(), MusicState::Playing);
    EXPECT_EQ(audio_.GetMusicFile(), File("other.wav"));
    EXPECT_FALSE(audio_.IsMusicLooping());
    // The same file again restarts it from the kept data.
    audio_.StopBackgroundMusic();
    audio_.PlayBackgroundMusic(File("other.wav"), true);
    EXPECT_EQ(audio_.GetMusicState(), MusicState::Playing);
}

// Each failure is named in one warning with its reason.
TEST_P(AudioEngineTest, MusicThatCannotPlaySilencesTheChannel) {
    const duo_test::WarningRecorder warnings;
    audio_.PlayBackgroundMusic(File("music.wav"), true);
    // Music is already playing here, so Silent proves that the failed request stopped it. The file
    // name is cleared too, unlike after a plain stop.
    audio_.PlayBackgroundMusic(File("missing.wav"), true);
    EXPECT_EQ(audio_.GetMusicState(), MusicState::Silent);
    EXPECT_EQ(audio_.GetMusicFile(), "");
    std::vector<std::string> expected = {"audio: music " + File("missing.wav") +
                                         " does not play: no such file"};
    if (audio_.HasDevice()) {  // only a decoder can tell a broken file
        audio_.PlayBackgroundMusic(File("broken.wav"), true);
        EXPECT_EQ(audio_.GetMusicState(), MusicState::Silent);
        // Only the start of the line is matched, since the reason after the colon comes from the
        // decoder.
        EXPECT_EQ(warnings.Count("audio: music " + File("broken.wav") + " does not decode: "), 1u);
        // The recorded line stands in for the decoder's wording, so the final comparison still
        // checks the order and that there are just two warnings.
        expected = {expected[0], warnings.Lines().back()};
    }
    EXPECT_EQ(warnings.Lines(), expected);
}

TEST_P(AudioEngineTest, EffectsPlayStopAndLeaveTheMusicAlone) {
    audio_.PlayBackgroundMusic(File("music.wav"), true);
    audio_.PreloadEffect(File("click.wav"));
    EXPECT_TRUE(audio_.IsEffectPreloaded(File("click.wav")));
    const unsigned once = audio_.PlayEffect(File("click.wav"), false, 1.0f, 0.0f, 1.0f);
    const unsigned looped = audio_.PlayEffect(File("other.wav"), true, 1.0f, -0.5f, 0.3f);
    // Zero is the id returned when an effect does not start, so a started one needs another value.
    EXPECT_NE(once, 0u);
    EXPECT_NE(looped, 0u);
    EXPECT_NE(once, looped);
    EXPECT_TRUE(audio_.IsEffectPreloaded(File("other.wav")));  // preloaded on first play
    EXPECT_TRUE(audio_.IsEffectPlaying(once));
    EXPECT_TRUE(audio_.IsEffectPlaying(looped));
    EXPECT_EQ(audio_.GetPlayingEffectCount(), 2u);

    audio_.StopEffect(once);
    EXPECT_FALSE(audio_.IsEffectPlaying(once));
    EXPECT_TRUE(audio_.IsEffectPlaying(looped));
    audio_.StopAllEffects();
    EXPECT_EQ(audio_.GetPlayingEffectCount(), 0u);
    EXPECT_EQ(audio_.GetMusicState(), MusicState::Playing);
    // This list records starts in order and keeps them after the effects have stopped.
    EXPECT_EQ(audio_.GetStartedEffects(),
              (std::vector<std::string>{File("click.wav"), File("other.wav")}));
}

TEST_P(AudioEngineTest, EffectThatCannotLoadDoesNotStart) {
    const duo_test::WarningRecorder warnings;
    EXPECT_EQ(audio_.PlayEffect(File("missing.wav")), 0u);
    // The failure is not remembered: preloading tries the file again and warns a second time.
    audio_.PreloadEffect(File("missing.wav"));
    EXPECT_FALSE(audio_.IsEffectPreloaded(File("missing.wav")));
    EXPECT_TRUE(audio_.GetStartedEffects().empty());
    EXPECT_EQ(audio_.GetPlayingEffectCount(), 0u);
    const std::string warning =
        "audio: effect " + File("missing.wav") + " does not load: no such file";
    EXPECT_EQ(warnings.Lines(), (std::vector<std::string>{warning, warning}));
}

TEST_P(AudioEngineTest, EndShutsDownAndTheNextCallOpensAgain) {
    audio_.PlayBackgroundMusic(File("music.wav"), true);
    audio_.PlayEffect(File("click.wav"), true);
    audio_.End();
    EXPECT_FALSE(audio_.IsOpen());
    EXPECT_EQ(audio_.GetMusicState(), MusicState::Silent);
    EXPECT_EQ(audio_.GetPlayingEffectCount(), 0u);
    EXPECT_FALSE(audio_.IsEffectPreloaded(File("click.wav")));
    // No explicit Open is needed after End. The count of 1 below also shows that the looping
    // effect from before did not return.
    audio_.PlayEffect(File("click.wav"));
    EXPECT_TRUE(audio_.IsOpen());
    EXPECT_EQ(audio_.GetPlayingEffectCount(), 1u);
}

// The effects' volume scales the gain of every effect started after it, the music's holds
// for the channel; both clamp to 0..1 and are full again after End.
TEST_P(AudioEngineTest, TheVolumesScaleWhatPlaysAndEndRestoresThem) {
    audio_.SetEffectsVolume(0.5f);
    audio_.PlayEffect(File("click.wav"), false, 1.0f, 0.0f, 1.0f);
    // The recorded gain is the product of volume and last argument: 0.5 x 0.4 = 0.2. Halving a
    // float is exact, so the plain comparison below holds.
    audio_.PlayEffect(File("click.wav"), false, 1.0f, 0.0f, 0.4f);
    // Clamped to 1, so the next effect keeps its own 0.4, while the gains already recorded stay as
    // they were.
    audio_.SetEffectsVolume(7.0f);
    audio_.PlayEffect(File("click.wav"), false, 1.0f, 0.0f, 0.4f);
    EXPECT_EQ(audio_.GetStartedGains(), (std::vector<float>{0.5f, 0.2f, 0.4f}));
    audio_.SetMusicVolume(-1.0f);
    EXPECT_EQ(audio_.GetMusicVolume(), 0.0f);
    audio_.SetMusicVolume(0.3f);
    // Starting music must not reset the volume set before it.
    audio_.PlayBackgroundMusic(File("music.wav"), true);
    EXPECT_FLOAT_EQ(audio_.GetMusicVolume(), 0.3f);
    audio_.End();
    EXPECT_EQ(audio_.GetMusicVolume(), 1.0f);
    EXPECT_EQ(audio_.GetEffectsVolume(), 1.0f);
}

// The parameter becomes the test name's suffix, Silent or Device, so a failure tells which back
// end broke.
INSTANTIATE_TEST_SUITE_P(BothBackEnds, AudioEngineTest, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "Device" : "Silent"; });

}  // namespace
