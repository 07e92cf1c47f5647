// How a game of the play scene ends and what comes after: the second before the victory,
// Next and Retry with what they record, the sounds of a game, the tools' keys, and relaxed
// play.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/audio.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "game/defeatdialog.h"
#include "game/playscene.h"
#include "game/puzzledata.h"
#include "game/victorydialog.h"
#include "storage/settings.h"
#include "support/input_helpers.h"
#include "support/play_fixture.h"
#include "ui/bindmember.h"

namespace {

using Bound = fund::BindMember0<CPlayScene>;
using Victory = CVictoryDialog<Bound>;
using Defeat = CDefeatDialog<Bound>;
using play_test::FindChild;
using play_test::kFirstOfTwo;
using play_test::kSecondOfTwo;
using play_test::ToolAt;

class PlayEndTest : public play_test::PlayFixture {
protected:
    // Every effect asked for is counted as started: on a device, effects played in a quick
    // burst could run out of mixing channels.
    void SetUp() override {
        PlayFixture::SetUp();
        EngineState().UseSilentAudio();
    }
    void TearDown() override {
        CGSettings::Instance().SetRelaxed(false);
        PlayFixture::TearDown();
    }
    // The effects started since the mark, in order.
    std::vector<std::string> EffectsSince(size_t mark) const {
        const auto& started = engine::AudioEngine::Instance().GetStartedEffects();
        return {started.begin() + static_cast<long>(mark), started.end()};
    }
    static size_t EffectsMark() {
        return engine::AudioEngine::Instance().GetStartedEffects().size();
    }
    static std::string Time(const CPlayScene* scene) { return scene->GetTimeLabel()->GetString(); }
    static void Wheel(const CPlayScene*) {
        engine::Director::Instance().GetEventDispatcher().HandleMouseScroll(4, OnLeft({250, 250}));
    }
    static bool Heard(const std::vector<std::string>& effects, const char* effect) {
        return std::find(effects.begin(), effects.end(), effect) != effects.end();
    }
    void WinByTapping(CPlayScene* scene) {
        for (int i = 0; i < CPlayScene::kDrawn; ++i) {
            TapDifference(scene, i);
        }
        StepSeconds(CPlayScene::kLastFindSeconds + 0.1f);
    }
    CPuzzleData& Progress() {
        return *CGPuzzlesDataMgr::Instance().GetPuzzleData(Package().GetRecordFile());
    }
};

// Next leads to the following level, made current; it is offered only when that level is
// there and opens with this win.
TEST_F(PlayEndTest, TheVictoryOffersNextWhenTheNextLevelOpens) {
    struct Case {
        int level;
        std::vector<int> clearedBefore;
        bool next;
    };
    const Case cases[] = {
        {1, {}, true},
        {3, {1, 2}, true},
        {3, {1}, false},  // level 2 is still open: level 4 stays locked
        {play_test::kTestLevels, {1, 2, 3, 4, 5}, false},  // the package's last level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        ends_.codes.clear();
        CGPuzzlesDataMgr::Instance().Forget();
        std::filesystem::remove(Package().GetRecordFile());
        for (int level : c.clearedBefore) {
            Progress().GetResult(level)->best = 40;
        }
        CPlayScene* scene = Play(c.level);
        engine_test::Tap(ToolAt(3));  // pass level: the dialog at once
        Victory* victory = FindChild<Victory>(scene);
        ASSERT_NE(victory, nullptr);
        EXPECT_EQ(victory->GetButton(1) != nullptr, c.next);
        CGStorageData::Instance().gameData.passLevel = 1;
        if (!c.next) {
            continue;
        }
        engine_test::Tap(kSecondOfTwo);
        StepSeconds(1.0f);
        EXPECT_EQ(ends_.codes, std::vector<SceneCode>{SceneCode::Next});
        EXPECT_EQ(CGData::Instance().GetLevel(), c.level + 1);
        EXPECT_EQ(Progress().GetResult(c.level)->best, 1) << "the win was recorded first";
    }
}

// Retry plays the level again; the lost game recorded nothing, and the next one draws its
// own five.
TEST_F(PlayEndTest, TimeUpCirclesTheMissedDifferencesAndRetryRecordsNothing) {
    CPlayScene* scene = Play(1, 21);
    TapDifference(scene, 1);
    TapDifference(scene, 3);
    Wheel(scene);
    ASSERT_TRUE(scene->GetZoom().IsZoomed());
    while (scene->GetTimeLeft() > 0) {
        scene->onTime(1);
    }
    EXPECT_FALSE(scene->GetZoom().IsZoomed()) << "the whole picture in view";
    EXPECT_EQ(scene->GetMissedMarkCount(), 3);
    ASSERT_NE(FindChild<Defeat>(scene), nullptr);
    engine_test::Tap(kSecondOfTwo);  // Retry
    StepSeconds(1.0f);
    EXPECT_EQ(ends_.codes, std::vector<SceneCode>{SceneCode::Retry});
    EXPECT_EQ(CGData::Instance().GetLevel(), 1);
    EXPECT_FALSE(std::filesystem::exists(Package().GetRecordFile()));
    EXPECT_EQ(CGStorageData::Instance().gameData.GetXp(), 0);
    EXPECT_TRUE(alerts_.Texts("@analytics_event@").empty());
}

TEST_F(PlayEndTest, TheMagnifiersLastRevealAlsoStaysInViewAndPassLevelDoesNot) {
    CGStorageData::Instance().gameData.magnifier = 5;
    CPlayScene* scene = Play(1);
    for (int i = 0; i < CPlayScene::kDrawn; ++i) {
        engine_test::Tap(ToolAt(0));
    }
    EXPECT_FALSE(scene->IsRunning());
    EXPECT_EQ(FindChild<Victory>(scene), nullptr);
    StepSeconds(CPlayScene::kLastFindSeconds + 0.1f);
    EXPECT_NE(FindChild<Victory>(scene), nullptr);
}

TEST_F(PlayEndTest, EveryEventHasItsSound) {
    struct Case {
        const char* what;
        void (*act)(CPlayScene*);
        std::vector<const char*> heard;
    };
    const Case cases[] = {
        {"a find", [](CPlayScene* s) { TapDifference(s, 0); }, {CAudio::kFind}},
        {"the magnifier",
         [](CPlayScene*) { engine_test::Tap(ToolAt(0)); },
         {CAudio::kToolSounds[0], CAudio::kFind}},
        {"extra time", [](CPlayScene*) { engine_test::Tap(ToolAt(1)); }, {CAudio::kToolSounds[1]}},
        {"freeze time", [](CPlayScene*) { engine_test::Tap(ToolAt(2)); }, {CAudio::kToolSounds[2]}},
        {"pass level",
         [](CPlayScene*) { engine_test::Tap(ToolAt(3)); },
         {CAudio::kToolSounds[3], CAudio::kVictory}},
        {"time running out",
         [](CPlayScene* s) {
             while (s->GetTimeLeft() > 0) {
                 s->onTime(1);
             }
         },
         {CAudio::kTick, CAudio::kTimeUp}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPlayScene* scene = Play(1);
        const size_t mark = EffectsMark();
        c.act(scene);
        const std::vector<std::string> heard = EffectsSince(mark);
        for (const char* effect : c.heard) {
            EXPECT_TRUE(Heard(heard, effect)) << effect;
        }
        CGStorageData::Instance().Reset();
    }
    // One tick for each of the last five seconds.
    CPlayScene* scene = Play(1);
    while (scene->GetTimeLeft() > 6) {
        scene->onTime(1);
    }
    const size_t mark = EffectsMark();
    while (scene->GetTimeLeft() > 0) {
        scene->onTime(1);
    }
    const std::vector<std::string> heard = EffectsSince(mark);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), CAudio::kTick), 5);
}

TEST_F(PlayEndTest, ABeatenBestTimeSoundsAsItsStampLands) {
    Progress().GetResult(1)->best = 90;
    CPlayScene* scene = Play(1);
    engine_test::Tap(ToolAt(3));
    ASSERT_TRUE(FindChild<Victory>(scene)->GetRecord().newRecord);
    const size_t mark = EffectsMark();
    StepSeconds(0.6f);
    EXPECT_TRUE(Heard(EffectsSince(mark), CAudio::kNewRecord));
}

TEST_F(PlayEndTest, KeysOneToFourUseTheToolsInTheOrderShown) {
    CPlayScene* scene = Play(1);
    const CGameData& stock = CGStorageData::Instance().gameData;
    engine_test::PressKey(engine::KeyCode::Digit1);
    EXPECT_EQ(scene->GetFoundCount(), 1);
    EXPECT_EQ(stock.GetMagnifier(), 2);
    engine_test::PressKey(engine::KeyCode::Digit2);
    EXPECT_EQ(scene->GetTimeLeft(), 150);
    engine_test::PressKey(engine::KeyCode::Digit3);
    EXPECT_TRUE(scene->IsFrozen());
    engine_test::PressKey(engine::KeyCode::Digit4);
    EXPECT_NE(FindChild<Victory>(scene), nullptr);
    EXPECT_EQ(stock.GetPassLevel(), 0);
    engine_test::PressKey(engine::KeyCode::Digit1);  // decided: nothing more
    EXPECT_EQ(stock.GetMagnifier(), 2);
}

// Relaxed play: the clock counts up and costs nothing; a win is worth its points and opens
// the next level but is no best time and no score.
TEST_F(PlayEndTest, RelaxedPlayHasNoCountdownAndAWinSetsNoBestTime) {
    CGSettings::Instance().SetRelaxed(true);
    CPlayScene* scene = Play(1, 4);
    ASSERT_TRUE(scene->IsRelaxed());
    ASSERT_NE(scene->GetModeLabel(), nullptr);
    EXPECT_EQ(Time(scene), "0:00");
    for (int second = 0; second < 130; ++second) {
        scene->onTime(1);
    }
    EXPECT_TRUE(scene->IsRunning()) << "no time-up";
    EXPECT_EQ(Time(scene), "2:10");
    engine_test::Tap(OnLeft({5, 5}));  // a miss: the cross, no penalty
    EXPECT_EQ(Time(scene), "2:10");
    EXPECT_FALSE(scene->IsWarningShown());
    engine_test::Tap(ToolAt(1));
    engine_test::Tap(ToolAt(2));
    EXPECT_EQ(CGStorageData::Instance().gameData.GetExtraTime(), 3) << "no time to buy";
    EXPECT_FALSE(scene->IsFrozen());
    WinByTapping(scene);
    Victory* victory = FindChild<Victory>(scene);
    ASSERT_NE(victory, nullptr);
    EXPECT_EQ(victory->GetRecord().xp, VictoryXp(130));
    EXPECT_EQ(CGStorageData::Instance().gameData.GetXp(), VictoryXp(130));
    EXPECT_EQ(Progress().GetResult(1)->best, 0);
    EXPECT_TRUE(Progress().IsClearedRelaxed(1));
    EXPECT_EQ(Progress().GetCompleteLevel(), 1) << "level 2 opens";
    EXPECT_NE(victory->GetButton(1), nullptr) << "Next";
    for (const std::string& command : alerts_.Texts("@cmd@")) {
        EXPECT_EQ(command.find("submit_score"), std::string::npos) << command;
    }
    // The clear is kept in its own file, read back with the progress.
    CGPuzzlesDataMgr::Instance().Forget();
    EXPECT_TRUE(Progress().IsCleared(1));
}

}  // namespace
