// Pausing the play scene: each way in (the clock, P, the window losing the focus, the
// background), what a pause stops and hides, and each way out.
#include <gtest/gtest.h>

#include <filesystem>

#include "content/gdata.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "game/pausedialog.h"
#include "game/playscene.h"
#include "support/input_helpers.h"
#include "support/play_fixture.h"
#include "ui/bindmember.h"

namespace {

using Pause = CPauseDialog<fund::BindMember0<CPlayScene>>;

// The pause box's buttons on the 740 x 400 box: Resume above, Restart and Leave below.
constexpr engine::Vec2 kResume{640, 400 - 200 + 200};
// The box is 400 high and centred on y 400, so its lower edge is at 400 - 200 = 200, and Restart
// stands 80 above it at y 280. In x it is 143.33 left of the middle, at 496.67, with Leave
// mirrored at 783.33.
constexpr engine::Vec2 kRestart{640.0f - 143.33f, 400 - 200 + 80};
constexpr engine::Vec2 kLeave{640.0f + 143.33f, 400 - 200 + 80};

class PlayPauseTest : public play_test::PlayFixture {
protected:
    static Pause* Box(const CPlayScene* scene) { return play_test::FindChild<Pause>(scene); }
    static bool PicturesShown(const CPlayScene* scene) {
        return scene->GetFrame(0)->IsVisible() && scene->GetFrame(1)->IsVisible();
    }
};

TEST_F(PlayPauseTest, EveryWayInStopsTheCountdownAndHidesThePictures) {
    using Way = void (*)();
    // A plain function pointer is enough because the lambdas capture nothing: a way in acts
    // through input, an event or a singleton, without a scene at hand.
    struct Case {
        const char* what;
        Way pause;
    };
    const Case cases[] = {
        {"a tap on the clock",
         [] {
             engine_test::Tap({440, 750});
         }},
        {"a tap on the time",
         [] {
             engine_test::Tap({530, 740});
         }},
        {"the P key", [] { engine_test::PressKey(engine::KeyCode::P); }},
        {"the window losing the focus",
         [] {
             engine::Director::Instance().GetEventDispatcher().DispatchCustomEvent(
                 engine::kEventFocusLost);
         }},
        {"the background", [] { CGData::Instance().SetEnterBackGround(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPlayScene* scene = Play(1);
        StepSeconds(2.0f);
        // 120 less two ticks. This shows the countdown was running before the pause, so the 118
        // expected further down can be put down to the pause.
        ASSERT_EQ(scene->GetTimeLeft(), 118);
        c.pause();
        // Run for the other rows too, where it changes nothing. It clears the shared flag for the
        // next row and shows that coming back to the foreground does not resume the game by
        // itself.
        CGData::Instance().SetEnterBackGround(false);
        EXPECT_TRUE(scene->IsPaused());
        ASSERT_NE(Box(scene), nullptr);
        EXPECT_FALSE(PicturesShown(scene));
        // Left running, the countdown would be at 113 after this.
        StepSeconds(5.0f);
        EXPECT_EQ(scene->GetTimeLeft(), 118) << "no tick while paused";
        TapDifference(scene, 0);  // under the box: nothing
        EXPECT_EQ(scene->GetFoundCount(), 0);
        EXPECT_FALSE(scene->GetZoom().IsZoomed());

        engine_test::Tap(kResume);
        // Gives the box time to close before it is looked for again.
        StepSeconds(1.0f);
        EXPECT_FALSE(scene->IsPaused());
        EXPECT_EQ(Box(scene), nullptr);
        EXPECT_TRUE(PicturesShown(scene));
        StepSeconds(2.0f);
        // A bound rather than an exact value: it asks for at least one tick since the pause,
        // whatever part of the second after Resume the closing box took.
        EXPECT_LE(scene->GetTimeLeft(), 117) << "the countdown goes on";
        // The same tap that did nothing under the box now finds the difference.
        TapDifference(scene, 0);
        EXPECT_EQ(scene->GetFoundCount(), 1);
    }
}

TEST_F(PlayPauseTest, PAgainResumesAndADecidedGameDoesNotPause) {
    CPlayScene* scene = Play(1);
    engine_test::PressKey(engine::KeyCode::P);
    ASSERT_TRUE(scene->IsPaused());
    engine_test::PressKey(engine::KeyCode::P);
    StepSeconds(1.0f);
    EXPECT_FALSE(scene->IsPaused());
    // The dialog is then up and the clock has nothing left to stop, so P must neither set the
    // paused state nor put a second box on top.
    engine_test::Tap({1130, 750});  // pass level: the game is decided
    engine_test::PressKey(engine::KeyCode::P);
    EXPECT_FALSE(scene->IsPaused());
    EXPECT_EQ(Box(scene), nullptr);
}

// Leave and the back key go to the levels without recording anything, Restart plays the
// level again.
TEST_F(PlayPauseTest, TheWaysOutOfAPause) {
    struct Case {
        const char* what;
        bool key;
        engine::Vec2 button;
        SceneCode code;
    };
    const Case cases[] = {
        {"Leave", false, kLeave, SceneCode::Levels},
        {"the back key", true, {}, SceneCode::Levels},
        {"Restart", false, kRestart, SceneCode::Retry},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ends_.codes.clear();
        CPlayScene* scene = Play(1);
        // One find before the pause gives the game some progress, so the missing record file and
        // the zero XP below mean that it was dropped.
        TapDifference(scene, 0);
        engine_test::PressKey(engine::KeyCode::P);
        if (c.key) {
            engine_test::PressKey(engine::KeyCode::Back);
        } else {
            engine_test::Tap(c.button);
        }
        // The code arrives once the box has closed, unlike leaving from the running game, which
        // reports it at once.
        StepSeconds(1.0f);
        EXPECT_EQ(ends_.codes, std::vector<SceneCode>{c.code});
        EXPECT_FALSE(std::filesystem::exists(Package().GetRecordFile()));
        EXPECT_EQ(CGStorageData::Instance().gameData.GetXp(), 0);
    }
}

}  // namespace
