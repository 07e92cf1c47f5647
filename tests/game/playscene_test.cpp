/*
 * Plays single levels through taps, keys and ticks and checks what the scene shows, counts, saves
 * and reports. A test builds a scene with Play, drives it by input, by stepping real frames or by
 * calling onTime directly, and reads the outcome from the scene, its dialogs, the collected end
 * codes and the files on disk. Direct ticks move the countdown without moving animations, while
 * stepped frames move both. Stock, progress and started sounds live in singletons that outlast a
 * scene, so loops over cases set them again or compare against a value taken just before the
 * action.
 */
#include "game/playscene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/audio.h"
#include "app/timermgr.h"
#include "content/framemgr.h"
#include "engine/AudioEngine.h"
#include "engine/KeyCode.h"
#include "engine/TextureCache.h"
#include "game/defeatdialog.h"
#include "game/puzzledata.h"
#include "game/victorydialog.h"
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

// The layout test checks the close button against this position, and the leaving tests tap it
// there.
constexpr engine::Vec2 kClose{1230, 750};

// Counts over the whole list of started effects, which goes on growing, so a result means
// something only as a difference from an earlier count.
long Started(const char* effect) {
    const auto& started = engine::AudioEngine::Instance().GetStartedEffects();
    return std::count(started.begin(), started.end(), std::string(effect));
}

class PlaySceneTest : public play_test::PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        // Taken after the base set-up, so that sounds started until then do not count for the
        // test.
        clicks_ = Started(CAudio::kButtonClick);
        fails_ = Started(CAudio::kFail);
    }
    long Clicks() const { return Started(CAudio::kButtonClick) - clicks_; }
    long Fails() const { return Started(CAudio::kFail) - fails_; }

    // The countdown brought down to seconds left by its own ticks.
    static void TickDownTo(CPlayScene* scene, int seconds) {
        // Ticks directly, so no animation advances. The game must still be counting down: if a
        // tick did not lower the time, the loop would not end. A time already at or below the
        // target gets no tick.
        while (scene->GetTimeLeft() > seconds) {
            scene->onTime(1);
        }
    }
    // Refers to the live data, so a read after a tap sees the new count.
    const CGameData& Stock() const { return CGStorageData::Instance().gameData; }
    // Changing the counts in memory writes no file, so a test may set its stock and still use this
    // to tell whether the scene saved.
    bool SaveWritten() const {
        return std::filesystem::exists(CGStorageData::Instance().GetFileName());
    }
    // Needs a scene that was set up: without that there is no time label and the pointer is null.
    std::string Time(const CPlayScene* scene) const { return scene->GetTimeLabel()->GetString(); }

    long clicks_ = 0;
    long fails_ = 0;
};

TEST_F(PlaySceneTest, LaysOutThePicturesTheCountdownTheStarsAndTheToolsFromTheSave) {
    // Four different counts, set before the scene is built, so that a tool showing another one's
    // stock is noticed. The save's fields are matched to the tools in the order magnifier, extra
    // time, freeze time, pass level.
    CGameData& stock = CGStorageData::Instance().gameData;
    stock.magnifier = 4;
    stock.extraTime = 0;
    stock.freezeTime = 7;
    stock.passLevel = 1;
    CPlayScene* scene = Play(1);
    ASSERT_TRUE(scene->IsSetUp());
    EXPECT_TRUE(scene->IsRunning());
    EXPECT_EQ(scene->GetCloseItem()->GetPosition(), kClose);
    // Each picture fills its frame, which stands where the picture always stood; the stars
    // and the clock stand on holders that carry the shape correction.
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(scene->GetFrame(k)->GetPosition(),
                  k == 0 ? engine::Vec2(350, 404) : engine::Vec2(937, 404));
        EXPECT_EQ(scene->GetFrame(k)->GetContentSize(), engine::Size(500, 500));
        // A 500 by 500 frame centred on (350, 404) covers x 100 to 600 and y 154 to 654; the right
        // one covers x 687 to 1187. The edge taps further down rely on these numbers.
        EXPECT_EQ(scene->GetPictureRect(k),
                  k == 0 ? CPlayScene::kLeftRect : CPlayScene::kRightRect);
    }
    EXPECT_EQ(scene->GetLeftPicture()->GetParent(), scene->GetFrame(0));
    EXPECT_EQ(scene->GetRightPicture()->GetParent(), scene->GetFrame(1));
    EXPECT_EQ(scene->GetLeftPicture()->GetPosition(), engine::Vec2(250, 250));
    EXPECT_EQ(scene->GetRightPicture()->GetPosition(), engine::Vec2(250, 250));
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(scene->GetStar(k)->GetParent()->GetPosition(),
                  engine::Vec2(90.0f + 60.0f * k, 750))
            << k;
        EXPECT_TRUE(scene->GetStar(k)->IsFrameDisplayed(CFrameMgr::Instance().GetFrame("star1")));
    }
    EXPECT_EQ(scene->GetClock()->GetParent()->GetPosition(), engine::Vec2(440, 750));
    engine::Label* time = scene->GetTimeLabel();
    EXPECT_EQ(time->GetString(), "120");
    EXPECT_EQ(time->GetPosition(), engine::Vec2(490, 750));
    // Anchored at its left edge, the text keeps its start at x 490 when it goes from three digits
    // to two.
    EXPECT_EQ(time->GetAnchorPoint(), engine::Vec2(0, 0.5f));
    EXPECT_FLOAT_EQ(time->GetFontSize(), 36.0f);
    EXPECT_EQ(time->GetTextColor(), (engine::Color4B{0, 0, 0, 255}));
    const int counts[] = {4, 0, 7, 1};
    for (int k = 0; k < CPlayScene::kToolCount; ++k) {
        ASSERT_NE(scene->GetTool(k), nullptr) << k;
        EXPECT_EQ(scene->GetTool(k)->GetPosition(), ToolAt(k)) << k;
        EXPECT_EQ(scene->GetTool(k)->GetCount(), counts[k]) << k;
    }
    const std::vector<CTimerMgr::TimerParam>* timers = CTimerMgr::Instance().GetTimers(scene);
    ASSERT_NE(timers, nullptr);
    // Must hold before front() is called, which is undefined on an empty list.
    ASSERT_EQ(timers->size(), 1u);
    EXPECT_EQ(timers->front().id, 1);
    EXPECT_EQ(timers->front().interval, 1.0f);
    // Waits through real frames instead of calling onTime, to show that the timer really reaches
    // the countdown.
    StepSeconds(1.0f);
    EXPECT_EQ(Time(scene), "119");
    EXPECT_EQ(scene->GetElapsed(), 1);
}

TEST_F(PlaySceneTest, PastesFiveDistinctDrawnDifferencesExactlyWhereTheyBelong) {
    CPlayScene* scene = Play(1, 42);
    std::vector<engine::Vec2> origins;
    for (int i = 0; i < CPlayScene::kDrawn; ++i) {
        const DifPos& d = scene->GetDifference(i);
        engine::Sprite* patch = scene->GetPatch(i);
        ASSERT_NE(patch, nullptr) << i;
        EXPECT_EQ(patch->GetParent(), scene->GetRightPicture());
        EXPECT_EQ(patch->GetAnchorPoint(), engine::Vec2(0, 0));
        // The level data measures y down from the top of the picture, nodes measure it up from the
        // bottom. A difference with y 100 and h 40 therefore has its lower left corner at 500 -
        // 100 - 40 = 360.
        EXPECT_EQ(patch->GetPosition(), engine::Vec2(d.x, 500 - d.y - d.h));
        // The texture rectangle keeps the top-down y of the level data, so it is not flipped like
        // the position.
        EXPECT_EQ(patch->GetTextureRect(), engine::Rect(d.x, d.y, d.w, d.h));
        origins.push_back(patch->GetPosition());
        // The patch shows on the right picture only, and its edges meet the base exactly.
        const engine::Vec2 middle = Middle(d);
        EXPECT_EQ(PixelAt(OnRight(middle)), play_test::kPatchColour) << i;
        EXPECT_NE(PixelAt(OnLeft(middle)), play_test::kPatchColour) << i;
        // Samples half a unit beyond the edges. With y 100 and h 40 the patch covers 360 to 400:
        // 359.5 and 400.5 must show the base, and 399.5, the last row inside, the patch. A shift
        // by one unit fails one of them.
        const engine::Vec2 below = OnRight({middle.x, 500.0f - d.y - d.h - 0.5f});
        const engine::Vec2 above = OnRight({middle.x, 500.0f - d.y + 0.5f});
        EXPECT_NE(PixelAt(below), play_test::kPatchColour) << i;
        EXPECT_NE(PixelAt(above), play_test::kPatchColour) << i;
        EXPECT_EQ(PixelAt(OnRight({middle.x, 500.0f - d.y - 0.5f})), play_test::kPatchColour);
    }
    // Sorting by x and then y puts equal corners next to each other, which is what adjacent_find
    // needs to see a difference drawn twice.
    std::sort(origins.begin(), origins.end(), [](engine::Vec2 a, engine::Vec2 b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    EXPECT_EQ(std::adjacent_find(origins.begin(), origins.end()), origins.end());
}

TEST_F(PlaySceneTest, ADifferenceReachingBeyondThePictureShowsAndCountsWhereItIsInside) {
    CPlayScene* scene = Play(6);
    engine::Sprite* patch = scene->GetPatch(0);
    ASSERT_NE(patch, nullptr);
    // Cut at the picture's right edge: 470 + 30 = 500. The uncut width would sample outside the
    // picture.
    EXPECT_EQ(patch->GetTextureRect(), engine::Rect(470, 0, 30, 40));
    EXPECT_EQ(patch->GetPosition(), engine::Vec2(470, 460));
    EXPECT_EQ(PixelAt(OnRight({485, 480})), play_test::kPatchColour);
    // Its hit area grows right and up from (470, 460), beyond the picture: the part on the
    // picture counts, edges included.
    engine_test::Tap(OnLeft({500, 500}));
    engine_test::Tap(OnRight({470, 460}));
    EXPECT_EQ(scene->GetFoundCount(), 2);
    // One unit left of the area, so it is a miss. The 115 below is 120 less this one penalty,
    // which also shows that the two finds cost nothing.
    engine_test::Tap(OnLeft({469, 470}));
    EXPECT_EQ(scene->GetFoundCount(), 2);
    EXPECT_EQ(scene->GetTimeLeft(), 115);
}

TEST_F(PlaySceneTest, PicturesCountWithTheirEdgesAndNothingBetweenThemCounts) {
    // Levels 2 and 3 have a difference at opposite corners of the picture, so a tap on the very
    // edge can find something.
    struct Case {
        int level;
        engine::Vec2 tap;
        bool found;
    };
    const Case cases[] = {
        {2, {100, 154}, true},   // the left picture's corner is local (0, 0)
        {2, {687, 154}, true},   // the same on the right picture
        {3, {600, 654}, true},   // local (500, 500)
        {3, {1187, 654}, true},  // the same on the right picture
        {2, {99, 154}, false},   // just outside: ignored
        {3, {1188, 654}, false}, {2, {650, 400}, false},  // between the pictures
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "level " << c.level << " at " << c.tap.x << "," << c.tap.y);
        CPlayScene* scene = Play(c.level);
        // Read again for each row, because the clicks of earlier rows are still in the count.
        const long clicks = Clicks();
        engine_test::Tap(c.tap);
        EXPECT_EQ(scene->GetFoundCount(), c.found ? 1 : 0);
        // A tap outside both pictures is not a miss: it costs no time and makes no sound.
        EXPECT_EQ(scene->GetTimeLeft(), 120);  // no penalty either way
        EXPECT_EQ(Clicks() - clicks, c.found ? 1 : 0);
        EXPECT_EQ(Fails(), 0);
    }
}

TEST_F(PlaySceneTest, EitherPictureFindsTheSameDifferenceAndShowsTheMarkOnBoth) {
    CPlayScene* scene = Play(1, 7);
    const DifPos d = scene->GetDifference(3);
    engine_test::Tap(OnRight(Middle(d)));
    EXPECT_TRUE(scene->IsFound(3));
    EXPECT_EQ(scene->GetFoundCount(), 1);
    // A second tap on it, now on the left picture, is a miss.
    engine_test::Tap(OnLeft(Middle(d)));
    EXPECT_EQ(scene->GetFoundCount(), 1);
    EXPECT_EQ(scene->GetTimeLeft(), 115);
    EXPECT_EQ(Fails(), 1);
    // The found mark: the "right" frames on both pictures, at the difference's middle in
    // whole-number halves, staying on screen.
    StepSeconds(3.0f);
    // The halves are taken in whole numbers before the conversion to float: a width of 25 gives x
    // + 12, not 12.5. The positions are compared exactly, so a middle worked out in floats would
    // not match.
    const engine::Vec2 c(d.x + d.w / 2, 500 - d.y - d.h + d.h / 2);
    for (engine::Sprite* picture : {scene->GetLeftPicture(), scene->GetRightPicture()}) {
        const auto& marks = picture->GetChildren();
        // Searched by position because the marks are not the picture's only children: the right
        // picture holds the patches too.
        const auto it = std::find_if(marks.begin(), marks.end(),
                                     [&](const auto& mark) { return mark->GetPosition() == c; });
        EXPECT_NE(it, marks.end());
    }
}

TEST_F(PlaySceneTest, AMissCostsFiveSecondsAndShowsTheWrongMarkUntilItHasPlayed) {
    CPlayScene* scene = Play(1);
    // The wrong mark is a child of the scene, while found marks are children of the pictures, so
    // this count shows it coming and going.
    const size_t before = scene->GetChildrenCount();
    engine_test::Tap(OnLeft({5, 5}));  // no difference of level 1 reaches the corner
    EXPECT_EQ(scene->GetTimeLeft(), 115);
    EXPECT_EQ(Time(scene), "115");
    EXPECT_EQ(scene->GetChildrenCount(), before + 1);
    StepSeconds(1.5f);  // six frames of 0.2 s, then the mark goes
    EXPECT_EQ(scene->GetChildrenCount(), before);
}

TEST_F(PlaySceneTest, MissesNearTheEndStartTheWarningOrEndTheGame) {
    struct Case {
        // The time left is brought down by ticks, then one miss takes 5 off, stopping at 0: 4 - 5
        // gives 0, not -1. From 8 the miss jumps to 3 without passing 5, so the warning has to
        // start at any value up to 5, not just at 5 itself.
        int timeLeft;
        int after;
        const char* shown;
        bool warning;
        size_t clockActions;  // its ticking, plus the endless pulse, plus a single pulse
        bool timeUp;
    };
    const Case cases[] = {
        {20, 15, "15", false, 2, false},  // a single pulse
        {10, 5, "5", true, 2, false},     // 5 is not above 5: the warning, no single pulse
        {8, 3, "3", true, 2, false},
        {4, 0, "0", true, 0, true},  // time up: the clock stops
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeLeft);
        CPlayScene* scene = Play(1);
        // Ticking down to 4 passes 5, so in the last row the warning is already running before the
        // miss, and time up has to stop it as well.
        TickDownTo(scene, c.timeLeft);
        engine_test::Tap(OnLeft({5, 5}));
        EXPECT_EQ(scene->GetTimeLeft(), c.after);
        EXPECT_EQ(Time(scene), c.shown);
        EXPECT_EQ(scene->IsWarningShown(), c.warning);
        // At 15 the two actions are the ticking and a single pulse, at 5 the ticking and the
        // endless pulse. The number is the same, so the warning flag above tells the two apart.
        EXPECT_EQ(scene->GetClock()->GetNumberOfRunningActions(), c.clockActions);
        EXPECT_EQ(scene->IsRunning(), !c.timeUp);
        EXPECT_EQ(FindChild<Defeat>(scene) != nullptr, c.timeUp);
    }
}

TEST_F(PlaySceneTest, TheCountdownWarnsFromFiveSecondsAndEndsInTheTimeUpDialog) {
    CPlayScene* scene = Play(1);
    // Six is the last value without the warning; the single tick after it starts it.
    TickDownTo(scene, 6);
    EXPECT_FALSE(scene->IsWarningShown());
    scene->onTime(1);
    EXPECT_TRUE(scene->IsWarningShown());
    EXPECT_EQ(scene->GetClock()->GetNumberOfRunningActions(), 2u);
    TickDownTo(scene, 0);
    EXPECT_EQ(Time(scene), "0");
    EXPECT_EQ(scene->GetElapsed(), 120);
    EXPECT_FALSE(scene->IsRunning());
    // The pulse changes the clock's scale, so stopping it has to leave the clock at its normal
    // size.
    EXPECT_EQ(scene->GetClock()->GetScale(), 1.0f);
    Defeat* dialog = FindChild<Defeat>(scene);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTitleLabel()->GetString(), "TIME'S UP");
    // Decided: the tick and taps do nothing more; the dialog keeps the pictures.
    scene->onTime(1);
    // Still 120: a tick that arrives after the end must not lengthen the game.
    EXPECT_EQ(scene->GetElapsed(), 120);
    TapDifference(scene, 0);
    EXPECT_EQ(scene->GetFoundCount(), 0);
    engine_test::Tap(kFirstOfTwo);  // the dialog's "OK", beside "Retry"
    // The dialog reports its answer after closing, so the end code is not expected straight after
    // the tap.
    StepSeconds(1.0f);
    EXPECT_EQ(ends_.codes, std::vector<SceneCode>{SceneCode::Levels});
    EXPECT_FALSE(std::filesystem::exists(Package().GetRecordFile()));
}

TEST_F(PlaySceneTest, StarsFillFromTheLeftInTheOrderFound) {
    CPlayScene* scene = Play(1, 3);
    // Found out of order on purpose: stars 0, 1 and 2 light up, not 2, 0 and 4, because a star
    // stands for the number of finds and not for a particular difference.
    for (int i : {2, 0, 4}) {
        TapDifference(scene, i);
    }
    engine::SpriteFrame* lit = CFrameMgr::Instance().GetFrame("star2");
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(scene->GetStar(k)->IsFrameDisplayed(lit), k < 3) << k;
    }
    EXPECT_EQ(scene->GetStar(2)->GetNumberOfRunningActions(), 1u);  // its pulse
    EXPECT_TRUE(scene->IsFound(2) && scene->IsFound(0) && scene->IsFound(4));
    EXPECT_FALSE(scene->IsFound(1) || scene->IsFound(3));
}

TEST_F(PlaySceneTest, FiveFoundWinAndTheVictoryLeadsBackToTheLevels) {
    CPlayScene* scene = Play(1, 11);
    // Forty-two ticks without stepping frames give an exact time for the dialog and the record.
    for (int second = 0; second < 42; ++second) {
        scene->onTime(1);
    }
    for (int i = 0; i < CPlayScene::kDrawn; ++i) {
        TapDifference(scene, i);
    }
    EXPECT_FALSE(scene->IsRunning());
    // The last find stays in view for a second, with nothing over it.
    StepSeconds(0.9f);
    EXPECT_EQ(FindChild<Victory>(scene), nullptr);
    // 0.9 + 0.2 = 1.1 seconds, just past the second for which the last find stays in view.
    StepSeconds(0.2f);
    Victory* dialog = FindChild<Victory>(scene);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTimeLabel()->GetString(), "TIME:   00:42");
    const CPuzzleData* progress =
        CGPuzzlesDataMgr::Instance().GetPuzzleData(Package().GetRecordFile());
    // Still 42: the second of waiting before the dialog is not added to the time played.
    EXPECT_EQ(progress->GetResult(1)->best, 42);
    engine_test::Tap(kFirstOfTwo);  // "OK", beside "Next"
    StepSeconds(1.0f);
    EXPECT_EQ(ends_.codes, std::vector<SceneCode>{SceneCode::Levels});
}

TEST_F(PlaySceneTest, WinningTheLastLevelWithEveryLevelDoneLeadsToTheCatalogue) {
    // A copy with a smaller count makes level 3 the last one, so two earlier wins are enough to
    // complete the package.
    PackageInfo three = Package();
    three.count = 3;
    struct Case {
        int level;
        std::vector<int> donebefore;
        SceneCode code;
    };
    const Case cases[] = {
        {3, {1, 2}, SceneCode::Catalogue},
        {3, {1}, SceneCode::Levels},  // level 2 still open
        {2, {1}, SceneCode::Levels},  // not the last level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        ends_.codes.clear();
        CPuzzleData* progress = CGPuzzlesDataMgr::Instance().GetPuzzleData(three.GetRecordFile());
        // The win of the previous row was recorded in this same progress. A best time of 0 stands
        // for a level not won, so clearing them keeps one row from completing the package for the
        // next.
        for (int level = 1; level <= CPuzzleData::kLevels; ++level) {
            progress->GetResult(level)->best = 0;
        }
        for (int level : c.donebefore) {
            progress->GetResult(level)->best = 30;
        }
        CPlayScene* scene = Play(c.level, 1, three);
        engine_test::Tap(ToolAt(3));  // pass level
        ASSERT_NE(FindChild<Victory>(scene), nullptr);
        // Calls the handler for the dialog's end directly, so the code is there without waiting
        // for the dialog to close.
        scene->OnWinDialogEnd(nullptr, 1);
        EXPECT_EQ(ends_.codes, std::vector<SceneCode>{c.code});
        // The pass was spent in this row and the next one needs it to win.
        CGStorageData::Instance().gameData.passLevel = 1;
    }
}

TEST_F(PlaySceneTest, AWinWithinTheFirstSecondTookOne) {
    CPlayScene* scene = Play(1);
    engine_test::Tap(ToolAt(3));
    // No tick has come yet, so the elapsed time would be 0. The win raises it to 1, and the dialog
    // shows that value.
    EXPECT_EQ(scene->GetElapsed(), 1);
    Victory* dialog = FindChild<Victory>(scene);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTimeLabel()->GetString(), "TIME:   00:01");
    EXPECT_EQ(dialog->GetXpLabel()->GetString(), "XP:        219");
}

TEST_F(PlaySceneTest, EachToolSpendsOneAndSavesAtOnce) {
    struct Case {
        int tool;
        // A pointer to the member lets one loop read the count that belongs to the tool in the
        // row.
        int CGameData::*stock;
        // The file order is not the order of the tools: freeze time is stored before extra time.
        // With the 8-byte header, extra time is read at 8 + 8 = 16 and freeze time at 8 + 4 = 12.
        size_t offset;
    };
    const Case cases[] = {
        {0, &CGameData::magnifier, 0},
        {1, &CGameData::extraTime, 8},
        {2, &CGameData::freezeTime, 4},
        {3, &CGameData::passLevel, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        // Puts the starting stock back, so that what an earlier row spent does not carry over.
        CGStorageData::Instance().Reset();
        const int before = Stock().*c.stock;
        CPlayScene* scene = Play(1);
        const long clicks = Clicks();
        engine_test::Tap(ToolAt(c.tool));
        EXPECT_EQ(Clicks() - clicks, 1);
        EXPECT_EQ(Stock().*c.stock, before - 1);
        EXPECT_EQ(scene->GetTool(c.tool)->GetCount(), before - 1);
        // On disk: the count sits at its offset in the game data, after the 8-byte header.
        const std::vector<uint8_t> saved =
            duo_test::ReadBytes(CGStorageData::Instance().GetFileName());
        // Guards the copy below: the furthest count ends at 8 + 12 + 4 = 24 bytes, and a shorter
        // file would be read past its end.
        ASSERT_EQ(saved.size(), static_cast<size_t>(CGStorageData::kFileSize));
        int32_t count = 0;
        // Copied instead of read through a cast pointer, because bytes at an offset need not be
        // aligned for an int32_t.
        std::memcpy(&count, saved.data() + 8 + c.offset, sizeof count);
        EXPECT_EQ(count, before - 1);
    }
}

TEST_F(PlaySceneTest, TheMagnifierRevealsTheFirstDifferenceNotFoundYet) {
    CPlayScene* scene = Play(1, 5);
    TapDifference(scene, 0);
    engine_test::Tap(ToolAt(0));
    // With difference 0 already found, the lowest index left is 1. A reveal counts as a find and
    // gives no fail sound.
    EXPECT_TRUE(scene->IsFound(1));
    EXPECT_EQ(scene->GetFoundCount(), 2);
    EXPECT_EQ(Fails(), 0);
}

TEST_F(PlaySceneTest, ExtraTimeDuringTheWarningKeepsThePulseAndDoesNotStartItAgain) {
    CPlayScene* scene = Play(1);
    TickDownTo(scene, 4);
    ASSERT_TRUE(scene->IsWarningShown());
    engine_test::Tap(ToolAt(1));
    // 4 + 30 = 34. The warning stays on although the time is above 5 again.
    EXPECT_EQ(scene->GetTimeLeft(), 34);
    EXPECT_EQ(Time(scene), "34");
    EXPECT_TRUE(scene->IsWarningShown());
    EXPECT_EQ(scene->GetClock()->GetNumberOfRunningActions(), 3u);  // ticking, warning, pulse
    // Lets the single pulse finish. The ticks then cross 5 a second time: ticking and one endless
    // pulse make 2, and a warning started again would make 3.
    StepSeconds(0.5f);
    TickDownTo(scene, 5);
    EXPECT_EQ(scene->GetClock()->GetNumberOfRunningActions(), 2u);
}

TEST_F(PlaySceneTest, FreezeStopsTheCountdownForGoodAndASecondPressChangesNothing) {
    CPlayScene* scene = Play(1);
    // At 5 the warning is running, so the freeze has both the ticking and the endless pulse to
    // stop, hence no actions below.
    TickDownTo(scene, 5);
    engine_test::Tap(ToolAt(2));
    EXPECT_TRUE(scene->IsFrozen());
    EXPECT_EQ(Stock().freezeTime, 1);
    EXPECT_EQ(scene->GetClock()->GetNumberOfRunningActions(), 0u);
    EXPECT_EQ(scene->GetClock()->GetScale(), 1.0f);
    StepSeconds(3.0f);
    // Three seconds of a running countdown would have left 2. The elapsed time stands still too,
    // at 120 - 5 = 115.
    EXPECT_EQ(scene->GetTimeLeft(), 5);
    EXPECT_EQ(scene->GetElapsed(), 115);

    // The second press gives its click like any other, but spends nothing from the one freeze left
    // and does not show the tool as empty.
    const long clicks = Clicks();
    engine_test::Tap(ToolAt(2));
    EXPECT_EQ(Clicks() - clicks, 1);
    EXPECT_EQ(Stock().freezeTime, 1);
    EXPECT_EQ(scene->GetTool(2)->GetCount(), 1);
    EXPECT_FALSE(scene->GetTool(2)->IsShowingEmpty());
    // Misses still cost, and can still end the game.
    engine_test::Tap(OnLeft({5, 5}));
    // 5 - 5 = 0: the freeze holds back the ticks, not the penalty, so a miss can still bring the
    // time-up dialog.
    EXPECT_EQ(scene->GetTimeLeft(), 0);
    EXPECT_NE(FindChild<Defeat>(scene), nullptr);
}

TEST_F(PlaySceneTest, AnEmptyToolIsNotUsedAndShowsItIsEmpty) {
    for (int tool = 0; tool < CPlayScene::kToolCount; ++tool) {
        SCOPED_TRACE(tool);
        CGameData& stock = CGStorageData::Instance().gameData;
        // All four are emptied, so a press that used another tool's stock by mistake would find
        // none either.
        stock.magnifier = stock.extraTime = stock.freezeTime = stock.passLevel = 0;
        CPlayScene* scene = Play(1);
        const long clicks = Clicks();
        engine_test::Tap(ToolAt(tool));
        EXPECT_EQ(Clicks() - clicks, 1);
        EXPECT_TRUE(scene->GetTool(tool)->IsShowingEmpty());
        EXPECT_EQ(scene->GetTool(tool)->GetCount(), 0);
        EXPECT_EQ(scene->GetFoundCount(), 0);
        EXPECT_EQ(scene->GetTimeLeft(), 120);
        EXPECT_FALSE(scene->IsFrozen());
        EXPECT_TRUE(scene->IsRunning());
        // Nothing was spent, so there is nothing to save.
        EXPECT_FALSE(SaveWritten());
    }
}

TEST_F(PlaySceneTest, LeavingByTheCloseButtonOrTheBackKeyRecordsNothing) {
    for (bool back : {false, true}) {
        SCOPED_TRACE(back);
        ends_.codes.clear();
        CPlayScene* scene = Play(1);
        TapDifference(scene, 0);
        const long clicks = Clicks();
        if (back) {
            engine_test::PressKey(engine::KeyCode::Back);
        } else {
            engine_test::Tap(kClose);
        }
        EXPECT_EQ(Clicks() - clicks, 1);
        // Without a dialog to close, the code is there straight after the tap or the key, with no
        // time stepped.
        EXPECT_EQ(ends_.codes, std::vector<SceneCode>{SceneCode::Levels});
        EXPECT_FALSE(std::filesystem::exists(Package().GetRecordFile()));
        EXPECT_FALSE(SaveWritten());
    }
}

TEST_F(PlaySceneTest, TheSceneTakesItsTimerAndItsPicturesAwayWhenItGoes) {
    CPlayScene* scene = Play(1);
    ASSERT_NE(CTimerMgr::Instance().GetTimers(scene), nullptr);
    const std::string picture = Package().GetFileName(1) + ".cpt";
    const std::string altered = Package().GetFileName2(1) + ".cpt";
    engine::TextureCache& cache = engine::TextureCache::Instance();
    // Checked while the scene is up, to prove that the keys are the ones the cache uses. With a
    // wrong key the null results at the end would prove nothing.
    ASSERT_EQ(cache.GetTextureForKey(picture), scene->GetLeftPicture()->GetTexture());
    ASSERT_EQ(cache.GetTextureForKey(altered), scene->GetPatch(0)->GetTexture());
    RunScene();
    // Gives the switch two frames to take effect and the old scene time to go.
    Step(2);
    // The scene may be gone by now. Its pointer serves as a key for the lookup and must not be
    // dereferenced here.
    EXPECT_EQ(CTimerMgr::Instance().GetTimers(scene), nullptr);
    EXPECT_EQ(cache.GetTextureForKey(picture), nullptr);
    EXPECT_EQ(cache.GetTextureForKey(altered), nullptr);
}

// The altered picture keeps no copy of its pixels: after a lost context the texture cache
// reads it again, and the patches still show it.
TEST_F(PlaySceneTest, ThePatchesShowAgainAfterALostContext) {
    CPlayScene* scene = Play(1, 42);
    ASSERT_TRUE(View().RecreateRenderer());
    engine::TextureCache::Instance().ReloadAllTextures();
    // Flipped instead of set, so that the value changes whatever an earlier test left in it.
    CGData::Instance().SetGlRestore(!CGData::Instance().GetGlRestore());
    // Draws a frame with the reloaded textures before the pixels are read.
    Step();
    for (int i = 0; i < CPlayScene::kDrawn; ++i) {
        EXPECT_EQ(PixelAt(OnRight(Middle(scene->GetDifference(i)))), play_test::kPatchColour)
            << i;
    }
}

// A level that cannot be set up: background and close button (and the left picture when only
// the altered picture is missing); no countdown, no timer, taps do nothing.
TEST_F(PlaySceneTest, ALevelThatCannotBeSetUpOffersOnlyTheWayOut) {
    struct Case {
        const char* what;
        int level;
        bool leftPicture;
    };
    const Case cases[] = {
        {"pictures without a section in the level file", 7, false},
        {"a stale level number", 0, false},
        {"beyond the package's levels", 129, false},
        {"no altered picture", 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ends_.codes.clear();
        CPlayScene* scene = Play(c.level);
        EXPECT_FALSE(scene->IsSetUp());
        EXPECT_FALSE(scene->IsRunning());
        EXPECT_EQ(scene->GetLeftPicture() != nullptr, c.leftPicture);
        EXPECT_EQ(scene->GetRightPicture(), nullptr);
        EXPECT_EQ(scene->GetTimeLabel(), nullptr);
        EXPECT_EQ(scene->GetClock(), nullptr);
        // The tools belong to a game that can be played, so they are left out as well.
        EXPECT_EQ(scene->GetMenu()->GetChildrenCount(), 1u);  // the close button alone
        // Background and menu; with a level to show, the frames, their art and the sign.
        EXPECT_EQ(scene->GetChildrenCount(), c.leftPicture ? 7u : 2u);
        EXPECT_EQ(CTimerMgr::Instance().GetTimers(scene), nullptr);
        engine_test::Tap(OnLeft({250, 250}));
        engine_test::Tap(OnRight({250, 250}));
        // Taps where the pictures would be are not misses, since no game is running.
        EXPECT_EQ(Fails(), 0);
        engine_test::Tap(kClose);
        EXPECT_EQ(ends_.codes, std::vector<SceneCode>{SceneCode::Levels});
    }
}

TEST_F(PlaySceneTest, WithoutARightPictureTheCountdownRunsAndOnlyToolsOrTimeEndIt) {
    // Unlike the missing altered picture of level 4, this does not keep the level from being set
    // up: the clock and the tools work as usual.
    CPlayScene* scene = Play(5);  // no base picture: neither picture can be made
    ASSERT_TRUE(scene->IsSetUp());
    EXPECT_EQ(scene->GetLeftPicture(), nullptr);
    EXPECT_EQ(scene->GetRightPicture(), nullptr);
    for (int i = 0; i < CPlayScene::kDrawn; ++i) {
        // The patches are children of the right picture, so without it there are none.
        EXPECT_EQ(scene->GetPatch(i), nullptr);
    }
    ASSERT_NE(scene->GetTimeLabel(), nullptr);
    StepSeconds(1.0f);
    EXPECT_EQ(Time(scene), "119");
    // Nothing is drawn, so no tap can find anything.
    engine_test::Tap(OnLeft({0, 0}));
    EXPECT_EQ(scene->GetFoundCount(), 0);
    // One for each of the five differences. A reveal needs no picture, so the game can still be
    // won, and the victory follows after the usual second.
    CGStorageData::Instance().gameData.magnifier = 5;
    for (int use = 0; use < CPlayScene::kDrawn; ++use) {
        engine_test::Tap(ToolAt(0));
    }
    EXPECT_EQ(scene->GetFoundCount(), 5);
    StepSeconds(1.0f);
    EXPECT_NE(FindChild<Victory>(scene), nullptr);
}

}  // namespace
