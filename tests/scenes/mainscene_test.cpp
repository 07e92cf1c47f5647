/*
 * Drives the main menu with taps and keys and checks what comes out of it. Results are read from
 * three places: end codes in ends_, texts sent to the platform in alerts_, and the bytes of the
 * options file. Options, audio, storage and the pending record live in singletons or static state,
 * so tests set the values they need before they show the scene, and count changes instead of
 * totals where a value may carry over.
 */
#include "scenes/mainscene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/audio.h"
#include "app/enviroment.h"
#include "app/serverconfig.h"
#include "engine/AudioEngine.h"
#include "engine/KeyCode.h"
#include "engine/Label.h"
#include "support/input_helpers.h"
#include "support/scene_fixture.h"
#include "support/ui_art.h"

namespace {

// Centres of the buttons in scene units. They serve both as the expected positions and as the
// points to tap, so a moved button needs a change here alone.
constexpr engine::Vec2 kPlay{1036, 573};
constexpr engine::Vec2 kHelp{1036, 435};
constexpr engine::Vec2 kMusic{931, 250};
constexpr engine::Vec2 kSound{1036, 250};
constexpr engine::Vec2 kLeaderboard{1141, 250};
constexpr engine::Vec2 kSettings{1222, 742};

class MainSceneTest : public scenes_test::SceneFixture {
protected:
    // Starts the run with these switches, as if "options.dat" held them.
    void StartWithOptions(uint8_t music, uint8_t sound) {
        // The file is two bytes, music first and sound second, each 1 for on and 0 for off. Load
        // has to run before Show, because the switches take their first state from the options.
        duo_test::WriteBytes(OptionsPath(), {music, sound});
        ASSERT_TRUE(CGOptions::Instance().Load());
    }
    std::string OptionsPath() const { return CGOptions::Instance().GetFileName(); }

    // The list grows through a test and is not emptied by reading, so later checks expect the
    // earlier commands too.
    std::vector<std::string> Commands() const { return alerts_.Texts("@cmd@"); }
};

TEST_F(MainSceneTest, PlacesTheButtonsAndSwitchesOnTheMenu) {
    CMainScene* scene = Show<CMainScene>();
    EXPECT_EQ(scene->GetCloseItem(), nullptr);
    struct Expected {
        engine::Vec2 at;
        const char* caption;
    };
    // The order is that of the menu's children, since the loop compares by index. A null caption
    // marks a button whose content is not checked.
    const Expected items[] = {
        {kPlay, "Play"},   {kHelp, "FAQs"},         {kMusic, nullptr},
        {kSound, nullptr}, {kLeaderboard, nullptr}, {kSettings, nullptr},
    };
    const auto& children = scene->GetMenu()->GetChildren();
    ASSERT_EQ(children.size(), std::size(items));
    for (size_t i = 0; i < children.size(); ++i) {
        auto* item = dynamic_cast<CMenuItemFrame*>(children[i].Get());
        ASSERT_NE(item, nullptr) << i;
        EXPECT_EQ(item->GetPosition(), items[i].at) << i;
        const auto* caption = dynamic_cast<const engine::Label*>(item->GetNode());
        if (items[i].caption != nullptr) {
            ASSERT_NE(caption, nullptr) << i;
            EXPECT_EQ(caption->GetString(), items[i].caption);
        }
    }
    // Ties the getters to places 2 and 3 of the table, so that the music and sound switches cannot
    // be exchanged unnoticed.
    EXPECT_EQ(children[2].Get(), scene->GetMusicSwitch());
    EXPECT_EQ(children[3].Get(), scene->GetSoundSwitch());
}

TEST_F(MainSceneTest, TheMusicSwitchTurnsTheRememberedMusicOnAndSavesTheOptions) {
    StartWithOptions(0, 1);
    CAudio::Instance().StartMusic();  // the splash asks for the music while it is off
    engine::AudioEngine& audio = engine::AudioEngine::Instance();
    // Silence is forced here so that the music heard after the tap can come from the switch alone.
    audio.StopBackgroundMusic();
    CMainScene* scene = Show<CMainScene>();
    ASSERT_NE(scene->GetMusicSwitch(), nullptr);
    // A switch's index runs opposite to its option: 0 stands for on and 1 for off. With the
    // options {0, 1} the music switch is at 1 and the sound switch at 0.
    EXPECT_EQ(scene->GetMusicSwitch()->GetIndex(), 1);
    EXPECT_EQ(scene->GetSoundSwitch()->GetIndex(), 0);

    engine_test::Tap(kMusic);
    EXPECT_EQ(scene->GetMusicSwitch()->GetIndex(), 0);
    EXPECT_TRUE(CGOptions::Instance().GetMusic());
    EXPECT_TRUE(audio.IsBackgroundMusicPlaying());
    EXPECT_EQ(audio.GetMusicFile(), "background.mp3");
    EXPECT_TRUE(audio.IsMusicLooping());
    // The file is read back straight after the tap, so the change must be saved at once, with the
    // sound byte left as it was.
    EXPECT_EQ(duo_test::ReadBytes(OptionsPath()), (std::vector<uint8_t>{1, 1}));

    engine_test::Tap(kMusic);
    EXPECT_EQ(scene->GetMusicSwitch()->GetIndex(), 1);
    EXPECT_FALSE(audio.IsBackgroundMusicPlaying());
    EXPECT_EQ(duo_test::ReadBytes(OptionsPath()), (std::vector<uint8_t>{0, 1}));
}

// The click is decided by the state before the tap. Turning the sound off still clicks, turning it
// on is silent. The count is taken anew before each tap, so clicks from earlier do not matter.
TEST_F(MainSceneTest, TheSoundSwitchClicksOnlyWhileSoundWasOn) {
    StartWithOptions(1, 1);
    CMainScene* scene = Show<CMainScene>();
    long clicks = duo_test::ClickCount();
    engine_test::Tap(kSound);
    EXPECT_EQ(duo_test::ClickCount(), clicks + 1);
    EXPECT_EQ(scene->GetSoundSwitch()->GetIndex(), 1);
    EXPECT_EQ(duo_test::ReadBytes(OptionsPath()), (std::vector<uint8_t>{1, 0}));

    clicks = duo_test::ClickCount();
    engine_test::Tap(kSound);
    EXPECT_EQ(duo_test::ClickCount(), clicks);
    EXPECT_EQ(scene->GetSoundSwitch()->GetIndex(), 0);
    EXPECT_EQ(duo_test::ReadBytes(OptionsPath()), (std::vector<uint8_t>{1, 1}));
}

TEST_F(MainSceneTest, TheBackKeyAsksToExitEveryTimeAndTheSceneStays) {
    CMainScene* scene = Show<CMainScene>();
    // The literal is split because a hex escape takes in every hex digit that follows: written in
    // one piece, the "fa" of "faq" would become part of \x02. The length of 9 is 4 + 1 + 1 + 3.
    const std::string exit(
        "exit\x01\x02"
        "faq");
    ASSERT_EQ(exit.size(), 9u);
    for (int press = 1; press <= 2; ++press) {
        engine_test::PressKey(engine::KeyCode::Back);
        // One more identical request per press: the list holds one after the first press and two
        // after the second.
        EXPECT_EQ(Commands(), std::vector<std::string>(static_cast<size_t>(press), exit));
    }
    EXPECT_FALSE(scene->IsEnded());
    EXPECT_TRUE(ends_.codes.empty());
    // Other keys are not the back key.
    engine_test::PressKey(engine::KeyCode::Backspace);
    EXPECT_EQ(Commands().size(), 2u);
}

TEST_F(MainSceneTest, TheButtonsPlayHelpAndLeaderboard) {
    Show<CMainScene>();
    // The leaderboard and the help come first because they leave the scene running; Play ends it,
    // and the menu with it.
    engine_test::Tap(kLeaderboard);
    EXPECT_EQ(Commands(), std::vector<std::string>{"show_leaderboard"});
    engine_test::Tap(kHelp);
    EXPECT_EQ(alerts_.Texts("@openurl@"), std::vector<std::string>{CMainScene::HelpUrl()});
    EXPECT_TRUE(ends_.codes.empty());
    engine_test::Tap(kPlay);
    EXPECT_EQ(ends_.codes, std::vector<SceneCode>{SceneCode::Board});
    // The ended scene hides its menu: a second tap leads nowhere.
    engine_test::Tap(kPlay);
    EXPECT_EQ(ends_.codes.size(), 1u);
}

TEST_F(MainSceneTest, TheSettingsButtonAndTheSKeyOpenTheSettings) {
    for (bool key : {false, true}) {
        SCOPED_TRACE(key);
        // Both rounds share one fixture, so the code from the tap has to go before the key's is
        // checked. A new scene is shown as well, since the first has ended.
        ends_.codes.clear();
        Show<CMainScene>();
        if (key) {
            engine_test::PressKey(engine::KeyCode::S);
        } else {
            engine_test::Tap(kSettings);
        }
        EXPECT_EQ(ends_.codes, std::vector<SceneCode>{SceneCode::Settings});
    }
}

TEST_F(MainSceneTest, TheHelpPageCarriesTheCommonQuery) {
    const CServerConfig& server = CServerConfig::Instance();
    // The expected address is put together from the same singletons the scene can ask, so the test
    // holds for whatever server, package name and scale are set. What it pins down is the order
    // and the names of the parameters.
    EXPECT_EQ(CMainScene::HelpUrl(),
              server.GetWebRoot() + "faq.php?app=" + CEnviroment::Instance().GetPackageName() +
                  "&scale=" + std::to_string(CEnviroment::Instance().GetScale()) +
                  "&os=android&type=" + server.GetContentType());
}

TEST_F(MainSceneTest, TheRecordGoesOutWithTheFirstMainMenuOfTheRunOnly) {
    CGameData& data = CGStorageData::Instance().gameData;
    data.xp = 120;
    data.magnifier = 4;
    data.extraTime = 5;
    data.freezeTime = 6;
    data.passLevel = 7;
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds, written " 1:02:05": minutes and seconds
    // have two digits, and a blank stands before the one-digit hour.
    CGStorageData::Instance().statistics.playTime = 3725;
    CGStorageData::Instance().statistics.reviewPrompts = 2;
    const std::string record =
        "XP=120|magnifier=4|extratime=5|freezetime=6|passlevel=7|playtime= 1:02:05|RPT=2";
    EXPECT_EQ(CMainScene::RecordText(), record);

    // Run alone, this test builds the run's first main menu; after other tests the record
    // may be gone already.
    const bool pending = CMainScene::IsRecordPending();
    Show<CMainScene>();
    // The pending flag had to be read before Show, which clears it. Depending on it, either one
    // event or none is expected.
    const std::vector<std::string> expected =
        pending ? std::vector<std::string>{"Record,info," + record} : std::vector<std::string>{};
    EXPECT_EQ(alerts_.Texts("@analytics_event@"), expected);
    EXPECT_FALSE(CMainScene::IsRecordPending());
    // A second menu must add nothing, so the same list is expected again.
    Show<CMainScene>();
    EXPECT_EQ(alerts_.Texts("@analytics_event@"), expected);
}

}  // namespace
