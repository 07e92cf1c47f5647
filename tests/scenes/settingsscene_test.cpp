/*
 * Works the settings scene with taps, drags and keys at fixed places and checks what follows in
 * the controls, in the sound engine, in the commands sent to the host and in the settings file.
 * Reread() loads the file over the values in memory, so a change that was not written is lost and
 * shows up as the old value. Leaving the scene is seen in ends_, which collects the end codes.
 */
#include "scenes/settingsscene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/audio.h"
#include "engine/AudioEngine.h"
#include "engine/KeyCode.h"
#include "scenes/querydialog.h"
#include "storage/options.h"
#include "storage/settings.h"
#include "support/input_helpers.h"
#include "support/scene_fixture.h"

namespace {

// The slider's track runs 440 units from x 480; value v lies at 480 + 4.4 v.
engine::Vec2 MusicAt(int value) {
    // MusicAt(25) is x 480 + 110 = 590, and MusicAt(100) is the track's right end at 920.
    return {480.0f + 4.4f * static_cast<float>(value), 590.0f};
}
engine::Vec2 EffectsAt(int value) {
    return {480.0f + 4.4f * static_cast<float>(value), 500.0f};
}
constexpr engine::Vec2 kFullscreen{590, 410};
constexpr engine::Vec2 kRelaxed{590, 320};
constexpr engine::Vec2 kHowToPlay{430, 180};
constexpr engine::Vec2 kReset{850, 180};
constexpr engine::Vec2 kClose = CBaseScene::kInsetCloseAt;
// The question's two buttons on the 740 x 400 box.
constexpr engine::Vec2 kYes{640.0f - 143.33f, 400 - 200 + 80};
// The buttons stand 143.33 to either side of the middle at x 640, both at y 280.
constexpr engine::Vec2 kNo{640.0f + 143.33f, 400 - 200 + 80};

class SettingsSceneTest : public scenes_test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        CAudio::Instance();  // the volumes reach the engine through it
    }
    static CGSettings& Settings() { return CGSettings::Instance(); }
    // The settings as the file holds them now.
    static CGSettings& Reread() {
        // This replaces the shared object's values, so anything held only in memory has to be
        // checked before the call.
        Settings().Load();
        return Settings();
    }
};

TEST_F(SettingsSceneTest, ShowsTheSettingsAsTheyStand) {
    // Set before the scene is shown, which takes its controls' values from the settings. The
    // effects volume is left alone and shows 100.
    Settings().SetMusicVolume(30);
    Settings().SetRelaxed(true);
    CSettingsScene* scene = Show<CSettingsScene>();
    EXPECT_EQ(scene->GetMusicSlider()->GetValue(), 30);
    EXPECT_EQ(scene->GetEffectsSlider()->GetValue(), 100);
    EXPECT_EQ(scene->GetFullscreenSwitch()->GetIndex(), 1) << "off";
    EXPECT_EQ(scene->GetRelaxedSwitch()->GetIndex(), 0) << "on";
    ASSERT_NE(scene->GetResetButton(), nullptr);
    engine_test::Tap(kClose);
    EXPECT_EQ(ends_.codes, std::vector<SceneCode>{SceneCode::MainMenu});
}

// The music is heard at its new volume as the finger moves; lifting it writes the file.
TEST_F(SettingsSceneTest, TheSlidersAreHeardAtOnceAndKeptWhenLetGo) {
    engine::AudioEngine& audio = engine::AudioEngine::Instance();
    CSettingsScene* scene = Show<CSettingsScene>();
    // The slider stands at 100, so the finger goes down on its present value and the moves make
    // the change.
    engine_test::TouchDown(MusicAt(100));
    engine_test::TouchMove(MusicAt(60));
    EXPECT_FLOAT_EQ(audio.GetMusicVolume(), 0.6f);
    EXPECT_EQ(Reread().GetMusicLevel(), 100) << "not written while moving";
    engine_test::TouchMove(MusicAt(25));
    engine_test::TouchUp(MusicAt(25));
    EXPECT_FLOAT_EQ(audio.GetMusicVolume(), 0.25f);
    EXPECT_EQ(scene->GetMusicSlider()->GetValue(), 25);
    EXPECT_EQ(Reread().GetMusicLevel(), 25);

    // Counted before the tap, so that exactly one new effect can be put down to it. Its gain is 40
    // / 100 = 0.4.
    const size_t played = audio.GetStartedGains().size();
    engine_test::Tap(EffectsAt(40));
    ASSERT_EQ(audio.GetStartedGains().size(), played + 1) << "an effect to hear the volume by";
    EXPECT_FLOAT_EQ(audio.GetStartedGains().back(), 0.4f);
    EXPECT_EQ(Reread().GetEffectsLevel(), 40);

    // Beyond the track's end is its end; the keys step the slider last used.
    engine_test::Tap(MusicAt(0) - engine::Vec2(20, 0));
    EXPECT_EQ(scene->GetMusicSlider()->GetValue(), 0);
    EXPECT_FALSE(CGOptions::Instance().GetMusic()) << "the switch follows the volume";
    engine_test::PressKey(engine::KeyCode::RightArrow);
    EXPECT_EQ(scene->GetMusicSlider()->GetValue(), 10);
    EXPECT_TRUE(CGOptions::Instance().GetMusic());
    // Down passes the keys from the music slider to the effects slider, and Left then takes it
    // from 40 to 30.
    engine_test::PressKey(engine::KeyCode::DownArrow);
    engine_test::PressKey(engine::KeyCode::LeftArrow);
    EXPECT_EQ(scene->GetEffectsSlider()->GetValue(), 30);
}

TEST_F(SettingsSceneTest, FullscreenAndRelaxedPlaySwitchAndAreKept) {
    CSettingsScene* scene = Show<CSettingsScene>();
    engine_test::Tap(kFullscreen);
    EXPECT_EQ(scene->GetFullscreenSwitch()->GetIndex(), 0);
    // Bytes 1 and 2 separate the command from its value. The escape \x02 ends where it should
    // because the next letter, o, is no hex digit.
    EXPECT_EQ(alerts_.Texts("@cmd@"), std::vector<std::string>{"fullscreen\x01\x02on"});
    engine_test::Tap(kRelaxed);
    EXPECT_EQ(scene->GetRelaxedSwitch()->GetIndex(), 0);
    EXPECT_TRUE(Reread().GetFullscreen());
    // Needs no second load: Reread() on the line before has already refreshed the same object.
    EXPECT_TRUE(Settings().GetRelaxed());
    engine_test::Tap(kFullscreen);
    EXPECT_EQ(alerts_.Texts("@cmd@").back(), "fullscreen\x01\x02off");
    EXPECT_FALSE(Reread().GetFullscreen());
    Settings().SetRelaxed(false);
}

// The game's own "How to play" page, by its button or by F1 as on the main menu.
TEST_F(SettingsSceneTest, HowToPlayOpensTheGamesOwnPage) {
    const std::function<void()> ways[] = {
        [] { engine_test::Tap(kHowToPlay); },
        [] { engine_test::PressKey(engine::KeyCode::F1); },
    };
    for (const auto& open : ways) {
        // Emptied for each way in, so the single code expected below comes from this round.
        ends_.codes.clear();
        CSettingsScene* scene = Show<CSettingsScene>();
        ASSERT_NE(scene->GetHowToPlayButton(), nullptr);
        open();
        EXPECT_EQ(ends_.codes, std::vector<SceneCode>{SceneCode::HowToPlay});
    }
}

// The question first: "Cancel" keeps everything, "Reset" starts the player afresh.
TEST_F(SettingsSceneTest, ResetProgressAsksFirst) {
    CGameData& data = CGStorageData::Instance().gameData;
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        // 1234 and 9 differ from a new player's 0 and 3, so a reset cannot be mistaken for values
        // left as they were.
        data.xp = 1234;
        data.magnifier = 9;
        CSettingsScene* scene = Show<CSettingsScene>();
        engine_test::Tap(kReset);
        bool asked = false;
        for (const auto& child : scene->GetChildren()) {
            // The dialog is a template, so the cast must name the exact callback type; with
            // another one it would give null and the question would go unseen.
            asked = asked ||
                    dynamic_cast<CQuestionDialog<std::function<void(void*, int)>>*>(child.Get());
        }
        EXPECT_TRUE(asked);
        EXPECT_EQ(data.GetXp(), 1234);
        engine_test::Tap(yes ? kYes : kNo);
        // Gives the dialog a second of frames for its answer to take effect before the data is
        // read.
        StepSeconds(1.0f);
        EXPECT_EQ(data.GetXp(), yes ? 0 : 1234);
        EXPECT_EQ(data.GetMagnifier(), yes ? 3 : 9);
        EXPECT_EQ(scene->GetNoteLabel() != nullptr, yes);
    }
}

}  // namespace
