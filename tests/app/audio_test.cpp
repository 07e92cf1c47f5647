/*
 * Checks how CAudio follows the music and sound switches and the move to the background, reading
 * the results from the shared AudioEngine. Each test gets a silent audio engine and a fresh
 * options file in a temporary folder, so both switches start on and the first toggle turns one
 * off.
 */
#include "app/audio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/AudioEngine.h"
#include "storage/options.h"
#include "support/engine_state_guard.h"
#include "support/temp_dir.h"

namespace {

using Music = engine::AudioEngine::MusicState;

// A silent audio facility (its state reads as a device's would), the game's sounds from the
// build's resources and the switches in a temporary options file, both on.
class AudioTest : public ::testing::Test {
protected:
    // The order matters: the paths are set before the options are loaded from them, and the silent
    // audio is in place before CAudio is created, because its creation already preloads effects.
    void SetUp() override {
        engineState_.UseResources(DUO_RESOURCES_DIR);
        engineState_.UseWritablePath(dir_.Path());
        options().SetFileName("options.dat");
        options().Load();
        engineState_.UseSilentAudio();
        audio_ = std::make_unique<CAudio>();
    }
    void TearDown() override { audio_.reset(); }

    static CGOptions& options() { return CGOptions::Instance(); }
    static engine::AudioEngine& sound() { return engine::AudioEngine::Instance(); }
    CAudio& audio() { return *audio_; }

private:
    // Members are destroyed in reverse order, so the engine state guard goes before the temporary
    // folder that the engine's writable path points to.
    duo_test::TempDir dir_;
    duo_test::EngineStateGuard engineState_;
    std::unique_ptr<CAudio> audio_;
};

TEST_F(AudioTest, CreationPreloadsTheTwoEffects) {
    EXPECT_TRUE(sound().IsEffectPreloaded("ButtonClick.wav"));
    EXPECT_TRUE(sound().IsEffectPreloaded("fail.mp3"));
    // Preloading must not count as playing.
    EXPECT_TRUE(sound().GetStartedEffects().empty());
}

TEST_F(AudioTest, MusicSwitchedOffIsRememberedAndStartsLoopedWhenSwitchedOn) {
    options().ToggleMusic();
    // With the switch off StartMusic plays nothing but still records the file, which is what the
    // next toggle starts.
    audio().StartMusic();
    EXPECT_EQ(sound().GetMusicState(), Music::Silent);
    EXPECT_EQ(audio().GetCurrentMusic(), "background.mp3");

    options().ToggleMusic();  // the observer turns the music on
    EXPECT_EQ(sound().GetMusicState(), Music::Playing);
    EXPECT_EQ(sound().GetMusicFile(), "background.mp3");
    EXPECT_TRUE(sound().IsMusicLooping());

    options().ToggleMusic();  // and off again, at once
    EXPECT_EQ(sound().GetMusicState(), Music::Silent);
}

TEST_F(AudioTest, TurningMusicOnBeforeAnyWasAskedForPlaysNothing) {
    audio().TurnMusic(true);
    EXPECT_EQ(sound().GetMusicState(), Music::Silent);
    EXPECT_EQ(sound().GetMusicFile(), "");
    // A music played once is restarted looping.
    audio().PlayMusic("fail.mp3", false);
    EXPECT_FALSE(sound().IsMusicLooping());
    audio().TurnMusic(true);
    // TurnMusic starts the last music asked for, here "fail.mp3" and not the background music.
    EXPECT_EQ(sound().GetMusicFile(), "fail.mp3");
    EXPECT_TRUE(sound().IsMusicLooping());
}

TEST_F(AudioTest, EffectsPlayOnlyWhileSoundIsOn) {
    options().ToggleSoundFx();
    audio().ButtonClick();
    audio().fail();
    // Calls made while the sound is off are dropped, not queued: the list further down holds just
    // the two later ones, in the order of the calls. The effects stay preloaded meanwhile.
    EXPECT_TRUE(sound().GetStartedEffects().empty());
    EXPECT_TRUE(sound().IsEffectPreloaded("ButtonClick.wav"));

    options().ToggleSoundFx();
    audio().ButtonClick();
    audio().fail();
    EXPECT_EQ(sound().GetStartedEffects(),
              (std::vector<std::string>{"ButtonClick.wav", "fail.mp3"}));
}

TEST_F(AudioTest, TheBackgroundStopsEffectsForGoodAndPausesTheMusic) {
    audio().StartMusic();
    audio().PlaySoundFx("ButtonClick.wav", true);
    EXPECT_EQ(sound().GetPlayingEffectCount(), 1u);

    audio().Pause();
    EXPECT_EQ(sound().GetPlayingEffectCount(), 0u);
    EXPECT_EQ(sound().GetMusicState(), Music::Paused);
    audio().Resume();
    EXPECT_EQ(sound().GetMusicState(), Music::Playing);
    EXPECT_EQ(sound().GetMusicFile(), "background.mp3");
    // The count was 1 before Pause and stays 0 after Resume, while the music goes from Paused back
    // to Playing.
    EXPECT_EQ(sound().GetPlayingEffectCount(), 0u);

    // Resume continues only what Pause paused.
    audio().TurnMusic(false);
    audio().Pause();
    audio().Resume();
    // background.mp3 was the last music asked for, so a Resume that went by the remembered file
    // alone would start it here.
    EXPECT_EQ(sound().GetMusicState(), Music::Silent);
}

}  // namespace
