/*
 * Drives the two end-of-level dialogs in a running scene and checks what they show, what a win
 * records and how they close. Building a victory dialog already records the win: it adds
 * experience points, writes the save and the progress file, and sends alerts, which the tests read
 * from alerts_. The time-up dialog records nothing. Tests therefore prepare the stored state
 * first, build the dialog next, and then compare memory, alerts and a fresh read of the disk.
 * Closing codes arrive in codes_ through a CodeLog callback.
 */
#include "game/victorydialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/laidmgr.h"
#include "content/gdata.h"
#include "game/defeatdialog.h"
#include "game/puzzledata.h"
#include "support/input_helpers.h"
#include "support/scene_fixture.h"
#include "support/temp_dir.h"

namespace {

// The owner's side of a dialog: every code it reports.
struct CodeLog {
    // A pointer, so that copies of the callback append to the same vector, which must outlive the
    // dialog.
    std::vector<int>* codes;
    void operator()(void* /*box*/, int code) const { codes->push_back(code); }
};

constexpr engine::Vec2 kOk{640, 280};  // the one button, 80 above the box's bottom edge

class EndDialogTest : public scenes_test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        scene_ = RunScene();
        Step();
        PackageInfo package;
        package.name = "Animals";
        package.location = PackageInfo::kBuiltInLocation;
        // The package must be current before a dialog is built: its name goes into the win's
        // event, and its record file receives the best time.
        CGData::Instance().SetPackage(package);
        CGData::Instance().SetLevel(7);
        // The folder for this file is made below, because saving progress into a missing folder
        // fails.
        recordFile_ = package.GetRecordFile();
        // The installed list makes each built-in package's folder when it loads.
        std::filesystem::create_directories(package.GetSaveDirName());
    }

    // The progress file as it stands on disk now.
    CPuzzleData Progress() const {
        // A record apart from the one the manager holds, so only what reached the disk counts.
        // Load's result is ignored, since a missing file simply leaves the record empty.
        CPuzzleData progress(recordFile_);
        progress.Load();
        return progress;
    }
    // A best time already on disk, and held as the current package's record.
    void StoreBest(int level, int best) {
        // Changes the record the manager holds, so the next win is compared with this time.
        // Writing the file alone would not do, as the manager does not reread a name it already
        // holds.
        CPuzzleData* held = CGPuzzlesDataMgr::Instance().GetPuzzleData(recordFile_);
        held->GetResult(level)->best = best;
        ASSERT_TRUE(held->Save());
    }
    // The win is recorded during this call, so experience points and best times must be set before
    // it. The elapsed time is in seconds.
    CVictoryDialog<CodeLog>* Win(int level, int elapsed) {
        return CVictoryDialog<CodeLog>::CreateInstance(scene_, CodeLog{&codes_}, level, elapsed);
    }
    // A leaderboard table read from a file of the test's own.
    CLAIdMgr Boards(const std::string& records) {
        // The file on disk carries an extra .cpt, while CLAIdMgr is given the path without it.
        const std::string path = files_.Root() / "la.txt";
        duo_test::WriteContentFile(path + ".cpt", "Leaderboard {\n" + records + "}\n");
        return CLAIdMgr(path);
    }

    engine::Scene* scene_ = nullptr;
    std::string recordFile_;
    std::vector<int> codes_;
};

TEST_F(EndDialogTest, ShowsClearTheTimeAndTheExperiencePoints) {
    struct Case {
        int elapsed;
        const char* time;
        const char* xp;
    };
    // The expected points fit 220 less the seconds played, with a floor of 100: 65 seconds give
    // 155, while 200 seconds would give 20 and so show 100. Minutes do not roll over into hours,
    // so 6000 seconds read 100:00.
    const Case cases[] = {
        {1, "TIME:   00:01", "XP:        219"},
        {65, "TIME:   01:05", "XP:        155"},
        {200, "TIME:   03:20", "XP:        100"},  // after extra time
        {6000, "TIME:   100:00", "XP:        100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed);
        CVictoryDialog<CodeLog>* dialog = Win(1, c.elapsed);
        EXPECT_EQ(dialog->GetClearLabel()->GetString(), "CLEAR");
        EXPECT_EQ(dialog->GetTimeLabel()->GetString(), c.time);
        EXPECT_EQ(dialog->GetXpLabel()->GetString(), c.xp);
        for (engine::Label* label :
             {dialog->GetClearLabel(), dialog->GetTimeLabel(), dialog->GetXpLabel()}) {
            EXPECT_EQ(label->GetTextColor(), (engine::Color4B{255, 175, 0, 255}));
            EXPECT_EQ(label->GetParent(), dialog);
        }
        EXPECT_FLOAT_EQ(dialog->GetClearLabel()->GetFontSize(), 72.0f);
        EXPECT_FLOAT_EQ(dialog->GetTimeLabel()->GetFontSize(), 42.0f);
        // Anchored at the left middle, the time and points lines start at their x however long the
        // text is, while CLEAR is centred on its position.
        EXPECT_EQ(dialog->GetTimeLabel()->GetAnchorPoint(), engine::Vec2(0, 0.5f));
        EXPECT_EQ(dialog->GetXpLabel()->GetAnchorPoint(), engine::Vec2(0, 0.5f));
        EXPECT_EQ(dialog->GetClearLabel()->GetAnchorPoint(), engine::Vec2(0.5f, 0.5f));
        // Takes this dialog out before the next case builds its own in the same scene.
        dialog->RemoveFromParent();
    }
}

TEST_F(EndDialogTest, TheLayoutStaysCentredOnTheBox) {
    CVictoryDialog<CodeLog>* dialog = Win(1, 30);
    const float w = dialog->GetRect().size.width;
    ASSERT_GT(w, 0.0f);
    // "CLEAR" on the box's middle line, the two lines below starting at the same x.
    EXPECT_EQ(dialog->GetClearLabel()->GetPosition().x, 0.0f);
    EXPECT_EQ(dialog->GetTimeLabel()->GetPosition().x, dialog->GetXpLabel()->GetPosition().x);
    // Positions count from the middle of the box, so 110 - 300 = -190 lies to its left.
    EXPECT_EQ(dialog->GetTimeLabel()->GetPosition().x, 110.0f - 300.0f);
    // 295 is measured up from the box's bottom edge; taking off half the height turns it into a
    // position relative to the centre.
    EXPECT_EQ(dialog->GetClearLabel()->GetPosition().y, 295.0f - dialog->GetRect().size.height / 2);
}

TEST_F(EndDialogTest, RecordsTheWinOnceWhenBuilt) {
    // A 42-second win earns 220 - 42 = 178 points, and 1025 + 178 = 1203 is the total expected in
    // memory, in the file, in the event and on the leaderboard.
    CGStorageData::Instance().gameData.xp = 1025;
    // The returned dialog is not needed, as building it is what records the win.
    Win(7, 42);
    EXPECT_EQ(CGStorageData::Instance().gameData.xp, 1203);
    // The save is on disk with the new total.
    const std::vector<uint8_t> save = duo_test::ReadBytes(CGStorageData::Instance().GetFileName());
    ASSERT_EQ(save.size(), static_cast<size_t>(CGStorageData::kFileSize));
    int32_t xp = 0;
    // The total sits at byte 28 of the file. memcpy reads it without assuming that the byte buffer
    // is aligned for an int32_t.
    std::memcpy(&xp, save.data() + 8 + 20, sizeof xp);
    EXPECT_EQ(xp, 1203);
    EXPECT_EQ(alerts_.Texts("@analytics_event@"),
              std::vector<std::string>{
                  "Play,Win,time=00:42|xp=178|totalxp=1203|package=Animals|level=7"});
    // The table in use may have no identifier for leaderboard 1; then no score is submitted and
    // there is nothing to compare.
    const std::string board = CLAIdMgr::Instance().GetLeaderboardId(1);
    if (!board.empty()) {
        EXPECT_EQ(alerts_.Texts("@cmd@"),
                  std::vector<std::string>{"submit_score\x01\x02" + board + ",1203"});
    }
    EXPECT_EQ(Progress().GetResult(7)->best, 42);
}

TEST_F(EndDialogTest, SubmitsTheTotalOnlyToALeaderboardWithAnIdentifier) {
    const CLAIdMgr named = Boards("  id=1,val=lb1\n");
    CGStorageData::Instance().gameData.xp = 0;
    // RecordVictory takes the table as an argument, so this rule is checked without a dialog or
    // the shared table.
    RecordVictory(1, 1, named);
    EXPECT_EQ(alerts_.Texts("@cmd@"), std::vector<std::string>{"submit_score\x01\x02lb1,219"});

    // Only id 2 is listed, so leaderboard 1 has no identifier. The submissions stay at one, while
    // the second win still adds its 219 points to reach 438.
    const CLAIdMgr empty = Boards("  id=2,val=other\n");
    RecordVictory(1, 1, empty);
    EXPECT_EQ(alerts_.Texts("@cmd@").size(), 1u);
    EXPECT_EQ(alerts_.Texts("@analytics_event@").size(), 2u);  // the rest still happens
    EXPECT_EQ(CGStorageData::Instance().gameData.xp, 438);
}

TEST_F(EndDialogTest, ABeatenBestTimeGetsTheStampAnEqualOrSlowerOneDoesNot) {
    struct Case {
        int stored;
        int elapsed;
        bool stamp;
        int kept;
    };
    // One second faster is enough for the stamp. A stored 0 means no earlier time, so 80 is kept
    // as the best but is not a new record.
    const Case cases[] = {
        {50, 49, true, 49},
        {50, 50, false, 50},
        {50, 60, false, 50},
        {0, 80, false, 80},  // first completion
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " then " << c.elapsed);
        // Sets level 3 again for each case, because the win before it may have changed the time.
        StoreBest(3, c.stored);
        CVictoryDialog<CodeLog>* dialog = Win(3, c.elapsed);
        EXPECT_EQ(dialog->GetRecord().newRecord, c.stamp);
        EXPECT_EQ(dialog->GetStamp() != nullptr, c.stamp);
        EXPECT_EQ(Progress().GetResult(3)->best, c.kept);
        if (c.stamp) {
            EXPECT_EQ(dialog->GetStamp()->GetParent(), dialog);
            // The stamp is animated, and 0.6 seconds of frames let it reach its final scale.
            StepSeconds(0.6f);
            EXPECT_EQ(dialog->GetStamp()->GetScale(), 0.5f);  // stamped down to half
        }
        dialog->RemoveFromParent();
    }
}

TEST_F(EndDialogTest, ALevelWithoutAProgressEntryStillEarnsItsPoints) {
    // The nearest numbers outside 1 to 128, for which GetResult gives null. The win must skip the
    // progress part, leaving no file, and still add 220 - 100 = 120 points.
    for (int level : {0, 129}) {
        SCOPED_TRACE(level);
        CGStorageData::Instance().gameData.xp = 0;
        CVictoryDialog<CodeLog>* dialog = Win(level, 100);
        EXPECT_EQ(dialog->GetRecord().xp, 120);
        EXPECT_EQ(CGStorageData::Instance().gameData.xp, 120);
        EXPECT_EQ(dialog->GetStamp(), nullptr);
        EXPECT_FALSE(std::filesystem::exists(recordFile_));
        dialog->RemoveFromParent();
    }
}

TEST_F(EndDialogTest, OkClosesEitherDialogOnceWithCodeOne) {
    for (bool victory : {true, false}) {
        SCOPED_TRACE(victory);
        codes_.clear();
        if (victory) {
            Win(1, 10);
        } else {
            auto* dialog = CDefeatDialog<CodeLog>::CreateInstance(scene_, CodeLog{&codes_});
            EXPECT_EQ(dialog->GetTitleLabel()->GetString(), "TIME'S UP");
            EXPECT_EQ(dialog->GetTitleLabel()->GetPosition(), engine::Vec2(0, 250 - 200));
        }
        Step();
        engine_test::Tap(kOk);
        // The second tap comes before more frames have run, while the dialog is closing, and must
        // not report the code again.
        engine_test::Tap(kOk);
        // A second of frames lets the closing finish, after which the scene must have no children
        // left.
        StepSeconds(1.0f);
        EXPECT_EQ(codes_, std::vector<int>{1});
        EXPECT_EQ(scene_->GetChildrenCount(), 0u);
    }
}

// Building the dialog is the whole action, just as for a win, yet no alert, save or progress file
// may appear. The file checks hold only as long as SetUp writes neither file.
TEST_F(EndDialogTest, TheTimeUpDialogRecordsNothing) {
    CDefeatDialog<CodeLog>::CreateInstance(scene_, CodeLog{&codes_});
    EXPECT_TRUE(alerts_.alerts.empty());
    EXPECT_FALSE(std::filesystem::exists(CGStorageData::Instance().GetFileName()));
    EXPECT_FALSE(std::filesystem::exists(recordFile_));
}

TEST_F(EndDialogTest, TheTimeUpDialogStepsAsideWhileHeldDownOffItsButtons) {
    auto* dialog = CDefeatDialog<CodeLog>::CreateInstance(scene_, CodeLog{&codes_});
    Step();
    // Stepping aside hides the labels, so the title and the hint are checked along with the
    // dialog's own flag.
    const auto shown = [dialog] {
        return dialog->GetTitleLabel()->IsVisible() && dialog->GetHintLabel()->IsVisible();
    };
    ASSERT_TRUE(shown());
    // Held on the pictures (outside the box) or on the box itself: out of the way until lifted.
    for (engine::Vec2 at : {engine::Vec2(150, 600), engine::Vec2(640, 420)}) {
        // Press and release are sent apart, with a frame after each, so that the state during the
        // hold can be seen.
        engine_test::TouchDown(at);
        Step();
        EXPECT_TRUE(dialog->IsSteppedAside());
        EXPECT_FALSE(shown());
        engine_test::TouchUp(at);
        Step();
        EXPECT_FALSE(dialog->IsSteppedAside());
        EXPECT_TRUE(shown());
    }
    EXPECT_TRUE(codes_.empty()) << "a hold closes nothing";
    engine_test::Tap(kOk);  // a button still answers at once, with the box in place
    StepSeconds(1.0f);
    EXPECT_EQ(codes_, std::vector<int>{1});
}

}  // namespace
