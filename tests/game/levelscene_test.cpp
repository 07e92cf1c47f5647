/*
 * Shows the level selection scene over made-up packages and progress, then taps it and checks
 * paging, unlocking, best times, thumbnails and the rate prompt. The package, the progress and the
 * save live in process-wide singletons which the tests fill directly and the scene reads. The
 * order matters: UsePackage comes first because it sets the record name that Complete looks
 * progress up by, and the scene is shown last. Leaving the scene is observed through the recorded
 * end codes, and requests to the platform through the recorded alerts. A second fixture adds
 * picture files and clears the thumbnail cache around each test.
 */
#include "game/levelscene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/command.h"
#include "app/enviroment.h"
#include "content/gdata.h"
#include "engine/KeyCode.h"
#include "engine/Label.h"
#include "game/levelthumbnails.h"
#include "game/puzzledata.h"
#include "game/reviewdialog.h"
#include "storage/storagedata.h"
#include "support/input_helpers.h"
#include "support/scene_fixture.h"
#include "support/ui_art.h"

namespace {

// Button positions in design units, used both as expected positions and as the points to tap.
constexpr engine::Vec2 kPre{120, 710};
constexpr engine::Vec2 kNext{1055, 710};
constexpr engine::Vec2 kClose{1195, 715};

class LevelSceneTest : public scenes_test::SceneFixture {
protected:
    // Makes a package of count levels current, with loaded differences for the first
    // `loaded` of them (all when negative), and no progress yet.
    void UsePackage(int count, int loaded = -1) {
        // The count and the number of loaded levels are set apart on purpose: the count decides
        // how many buttons there are, the loaded levels how many can be played.
        PackageInfo package;
        package.name = "Test_Pack";
        package.location = "";
        package.count = count;
        package.levels.resize(static_cast<size_t>(loaded < 0 ? count : loaded));
        std::filesystem::create_directories(package.GetSaveDirName());
        CGData::Instance().SetPackage(package);
        record_ = package.GetRecordFile();
    }
    // Records best times for the levels (from 1).
    void Complete(const std::vector<int>& levels, int seconds = 30) {
        // Writes straight into the in-memory progress, with level numbers from 1. It needs the
        // record name from an earlier UsePackage.
        CPuzzleData* progress = CGPuzzlesDataMgr::Instance().GetPuzzleData(record_);
        for (int level : levels) {
            progress->GetResult(level)->Set(seconds);
        }
    }
    // Both ends are included; the result is empty when to is less than from.
    static std::vector<int> Range(int from, int to) {
        std::vector<int> levels;
        for (int level = from; level <= to; ++level) {
            levels.push_back(level);
        }
        return levels;
    }
    static std::set<int> Set(int from, int to) {
        const std::vector<int> levels = Range(from, to);
        return {levels.begin(), levels.end()};
    }
    // The levels whose buttons can be pressed.
    static std::set<int> Enabled(const CLevelScene& scene) {
        // Turns a slot on the current page back into a level number: with 32 slots a page, slot 0
        // on page 1 is 32 * 1 + 0 + 1 = 33. A slot can have no node at all, or a hidden one on a
        // page that is not full, so both are passed over.
        std::set<int> enabled;
        for (int k = 0; k < CLevelScene::kPerPage; ++k) {
            const CLevelNode* node = scene.GetLevelNode(k);
            if (node != nullptr && node->IsVisible() && node->IsEnabled()) {
                enabled.insert(CLevelScene::kPerPage * scene.GetPage() + k + 1);
            }
        }
        return enabled;
    }
    // Gives an empty string when the button's node is not a label, so a comparison with a number
    // fails instead of crashing.
    static std::string Caption(const CLevelNode* node) {
        const auto* label = dynamic_cast<const engine::Label*>(node->GetNode());
        return label != nullptr ? label->GetString() : "";
    }
    static bool ShowsTime(const CLevelNode* node) {
        return node->GetRecordLabel() != nullptr && node->GetRecordLabel()->IsVisible();
    }
    // Looks only at the scene's direct children, and gives null when the dialog is absent or has
    // already been removed.
    static CReviewDialog* FindReview(const engine::Scene* scene) {
        for (const auto& child : scene->GetChildren()) {
            if (auto* dialog = dynamic_cast<CReviewDialog*>(child.Get())) {
                return dialog;
            }
        }
        return nullptr;
    }
    // Enough XP and play time for the rate prompt, never prompted before.
    static void DueForPrompt() {
        // The smallest values that qualify: XP must be above 1000, play time at least 3600 s. The
        // prompt count is left alone, so it must still be 0.
        CGStorageData::Instance().gameData.xp = 1001;
        CGStorageData::Instance().statistics.playTime = 3600;
    }

    std::string record_;
};

TEST_F(LevelSceneTest, TwentyLevelsFillTheLeftBlockAndTheRightBlocksTopRow) {
    UsePackage(20);
    CLevelScene* scene = Show<CLevelScene>();
    struct Expected {
        int k;
        engine::Vec2 at;
    };
    // Columns are 120 apart and rows 140 apart, going down. Slot 15 is column 3, row 3 of the left
    // block: 140 + 3 * 120 = 500 and 620 - 3 * 140 = 200. Slot 16 starts the right block at x 775,
    // and slot 19 is three columns on, at 1135.
    const Expected positions[] = {
        {0, {140, 620}},  {3, {500, 620}},  {4, {140, 480}},
        {15, {500, 200}}, {16, {775, 620}}, {19, {1135, 620}},
    };
    for (const Expected& e : positions) {
        ASSERT_NE(scene->GetLevelNode(e.k), nullptr) << e.k;
        EXPECT_EQ(scene->GetLevelNode(e.k)->GetPosition(), e.at) << e.k;
        EXPECT_EQ(Caption(scene->GetLevelNode(e.k)), std::to_string(e.k + 1));
    }
    for (int k = 20; k < CLevelScene::kPerPage; ++k) {
        EXPECT_EQ(scene->GetLevelNode(k), nullptr) << k;
    }
    EXPECT_FALSE(scene->GetPreButton()->IsVisible());
    EXPECT_FALSE(scene->GetNextButton()->IsVisible());
    EXPECT_EQ(scene->GetCloseItem()->GetPosition(), kClose);
}

TEST_F(LevelSceneTest, TheHeaderNamesThePackage) {
    UsePackage(20);
    CLevelScene* scene = Show<CLevelScene>();
    ASSERT_NE(scene->GetHeader(), nullptr);
    // The underscore of the package name is shown as a space.
    EXPECT_EQ(scene->GetHeader()->GetString(), "Test Pack");
}

// 40 levels make one page of 32 and one of 8. Completing them all keeps locking out of the way, so
// what is enabled depends on paging alone.
TEST_F(LevelSceneTest, FortyLevelsPageWithTheRightPagingButtons) {
    UsePackage(40);
    Complete(Range(1, 40));
    CLevelScene* scene = Show<CLevelScene>();
    EXPECT_EQ(scene->GetPageCount(), 2);
    EXPECT_TRUE(scene->GetNextButton()->IsVisible());
    EXPECT_FALSE(scene->GetPreButton()->IsVisible());
    EXPECT_EQ(scene->GetPreButton()->GetPosition(), kPre);
    EXPECT_EQ(scene->GetNextButton()->GetPosition(), kNext);
    EXPECT_EQ(Enabled(*scene), Set(1, 32));

    engine_test::Tap(kNext);
    EXPECT_EQ(scene->GetPage(), 1);
    // The nodes made for the full first page are reused: on the second page slots 8 to 31 still
    // exist but are hidden, and the first eight get new captions.
    for (int k = 0; k < CLevelScene::kPerPage; ++k) {
        EXPECT_EQ(scene->GetLevelNode(k)->IsVisible(), k < 8) << k;
    }
    EXPECT_EQ(Caption(scene->GetLevelNode(0)), "33");
    EXPECT_EQ(Caption(scene->GetLevelNode(7)), "40");
    EXPECT_EQ(Enabled(*scene), Set(33, 40));
    EXPECT_TRUE(scene->GetPreButton()->IsVisible());
    EXPECT_FALSE(scene->GetNextButton()->IsVisible());

    // Beyond the last page nothing changes.
    scene->ShowPage(2);
    EXPECT_EQ(scene->GetPage(), 1);
    engine_test::Tap(kPre);
    EXPECT_EQ(scene->GetPage(), 0);
    EXPECT_EQ(Caption(scene->GetLevelNode(0)), "1");
    EXPECT_TRUE(scene->GetLevelNode(31)->IsVisible());
}

// One state of progress: the levels completed, and the levels that must then be open.
struct UnlockCase {
    const char* name;
    std::vector<int> completed;
    std::set<int> enabled;
};

// Levels are open up to and including the first one not completed. With 1, 2, 3 and 5 done, level
// 4 is the next to play, and 5 stays locked although it has a time.
TEST_F(LevelSceneTest, LevelsUnlockInOrderFromTheFirstNotCompleted) {
    const std::vector<int> all = Range(1, 20);
    const UnlockCase cases[] = {
        {"none completed", {}, {1}},
        {"a gap after three", {1, 2, 3, 5}, {1, 2, 3, 4}},
        {"all completed", all, Set(1, 20)},
    };
    for (const UnlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        UsePackage(20);
        for (int level : all) {
            // The progress found under the same record name survives from one case to the next, so
            // each best time is put back to 0, which counts as not completed.
            CGPuzzlesDataMgr::Instance().GetPuzzleData(record_)->GetResult(level)->best = 0;
        }
        Complete(c.completed);
        auto* scene = engine::CreateAutoreleased<CLevelScene>(&ends_);
        RunScene(scene);
        Step();
        EXPECT_EQ(Enabled(*scene), c.enabled);
    }
}

// Level 5 has a time of 42 s, but level 4 before it has none. The lock wins, so the button hides
// the time it could show.
TEST_F(LevelSceneTest, ALockedLevelShowsNoTimeEvenWhenCompleted) {
    UsePackage(20);
    Complete({1, 2, 3, 5}, 42);
    CLevelScene* scene = Show<CLevelScene>();
    for (int k : {0, 1, 2}) {
        EXPECT_TRUE(ShowsTime(scene->GetLevelNode(k))) << k;
    }
    EXPECT_FALSE(ShowsTime(scene->GetLevelNode(3)));  // open, not yet completed
    EXPECT_FALSE(scene->GetLevelNode(4)->IsEnabled());
    EXPECT_FALSE(ShowsTime(scene->GetLevelNode(4)));
}

// 75 s is one minute and 15 seconds. Level 2 is open as well but has no time, so its label must
// not show.
TEST_F(LevelSceneTest, ABestTimeShowsAsMinutesAndSecondsUnderItsLevel) {
    UsePackage(20);
    Complete({1}, 75);
    CLevelScene* scene = Show<CLevelScene>();
    const engine::Label* time = scene->GetLevelNode(0)->GetRecordLabel();
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->GetString(), "01:15");
    EXPECT_TRUE(time->IsVisible());
    EXPECT_EQ(time->GetPosition(), CLevelNode::kRecordAt);
    EXPECT_EQ(time->GetTextColor(), (engine::Color4B{0, 0, 0, 255}));
    EXPECT_FALSE(ShowsTime(scene->GetLevelNode(1)));
}

// Minutes are not carried into hours, so 6000 s gives 100:00 with a third digit, and a negative
// time is shown as zero.
TEST(LevelNodeTest, RecordTextIsMinutesAndSeconds) {
    const std::pair<int, const char*> cases[] = {
        {0, "00:00"}, {9, "00:09"}, {75, "01:15"}, {3599, "59:59"}, {6000, "100:00"}, {-5, "00:00"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(CLevelNode::RecordText(seconds), text) << seconds;
    }
}

TEST_F(LevelSceneTest, OnlyLevelsTheLevelFileDescribesArePlayable) {
    // The count says 20 but the level file gave 3 levels: the rest cannot be started, even
    // when a stale progress file calls them completed.
    UsePackage(20, 3);
    Complete(Range(1, 20));
    CLevelScene* scene = Show<CLevelScene>();
    EXPECT_EQ(Enabled(*scene), (std::set<int>{1, 2, 3}));
    EXPECT_FALSE(ShowsTime(scene->GetLevelNode(4)));
    // The tap checks that the disabled button really starts nothing, not just that it reports
    // itself disabled.
    engine_test::Tap(scene->GetLevelNode(4)->GetPosition());
    EXPECT_TRUE(ends_.codes.empty());
}

// With 1 to 32 completed, level 33 is the only open one on the second page. The locked neighbour
// is tapped first, so the single Play code at the end can only come from level 33.
TEST_F(LevelSceneTest, AnUnlockedLevelStartsThePlaySceneWithItsNumber) {
    UsePackage(40);
    Complete(Range(1, 32));
    CLevelScene* scene = Show<CLevelScene>();
    engine_test::Tap(kNext);
    engine_test::Tap(scene->GetLevelNode(1)->GetPosition());  // level 34: still locked
    EXPECT_TRUE(ends_.codes.empty());
    engine_test::Tap(scene->GetLevelNode(0)->GetPosition());
    EXPECT_EQ(CGData::Instance().GetLevel(), 33);
    EXPECT_EQ(ends_.codes, std::vector<SceneCode>{SceneCode::Play});
}

TEST_F(LevelSceneTest, TheCloseButtonAndTheBackKeyLeadToTheBoard) {
    UsePackage(20);
    Show<CLevelScene>();
    engine_test::Tap(kClose);
    EXPECT_EQ(ends_.codes, std::vector<SceneCode>{SceneCode::Board});

    // The first scene's code is dropped so that the second check sees what the back key alone
    // produced.
    ends_.codes.clear();
    Show<CLevelScene>();
    engine_test::PressKey(engine::KeyCode::Back);
    EXPECT_EQ(ends_.codes, std::vector<SceneCode>{SceneCode::Board});
}

// A count of 0 must neither create a button nor offer a page to turn to.
TEST_F(LevelSceneTest, APackageWithoutLevelsShowsNoButtons) {
    UsePackage(0);
    CLevelScene* scene = Show<CLevelScene>();
    EXPECT_EQ(scene->GetLevelNode(0), nullptr);
    EXPECT_FALSE(scene->GetPreButton()->IsVisible());
    EXPECT_FALSE(scene->GetNextButton()->IsVisible());
}

// Zero or fewer prompts give one hour; from one prompt on the time is n * 21600 s, so 3 gives
// 64800. A million prompts would give 21,600,000,000, beyond an int, and the result stops at the
// largest int instead of wrapping.
TEST(LevelScenePromptTest, PromptTimeGrowsWithThePromptsShown) {
    const std::pair<int, int> cases[] = {{-1, 3600}, {0, 3600}, {1, 21600}, {2, 43200}, {3, 64800}};
    for (const auto& [n, seconds] : cases) {
        EXPECT_EQ(CLevelScene::GetPromptTime(n), seconds) << n;
    }
    EXPECT_EQ(CLevelScene::GetPromptTime(1'000'000), 2'147'483'647);
}

TEST(LevelScenePromptTest, OnlyASaveWithMoreThan1000XpAnHourOfPlayAndNoPromptIsAsked) {
    struct Case {
        int xp, playTime, prompts;
        bool due;
    };
    // The first three rows sit on the limits: 1000 XP is one too few, 3600 s is just enough and
    // 3599 s is not. The last two show that a single earlier prompt rules out another, however
    // long the play time.
    const Case cases[] = {
        {1000, 3600, 0, false}, {1001, 3600, 0, true},    {1001, 3599, 0, false},
        {5000, 99999, 0, true}, {5000, 999999, 1, false}, {5000, 999999, 7, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CLevelScene::IsPromptDue(c.xp, c.playTime, c.prompts), c.due)
            << c.xp << " " << c.playTime << " " << c.prompts;
    }
}

TEST_F(LevelSceneTest, XpOf1000DoesNotPrompt) {
    UsePackage(20);
    CGStorageData::Instance().gameData.xp = 1000;
    // Play time is far above its limit, so XP is the only thing that can hold the prompt back.
    CGStorageData::Instance().statistics.playTime = 100000;
    CLevelScene* scene = Show<CLevelScene>();
    EXPECT_EQ(FindReview(scene), nullptr);
    EXPECT_EQ(CGStorageData::Instance().statistics.reviewPrompts, 0);
}

TEST_F(LevelSceneTest, TheRatePromptShowsOnceInTheLifeOfASaveAndRateOpensTheStore) {
    // Checked first because a prompt already used up in this run would make the missing dialog
    // below look like a different failure.
    ASSERT_TRUE(CLevelScene::IsPromptAllowedThisRun());
    UsePackage(20);
    DueForPrompt();
    CLevelScene* scene = Show<CLevelScene>();
    CReviewDialog* dialog = FindReview(scene);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->GetTextLabel(), nullptr);
    EXPECT_EQ(dialog->GetTextLabel()->GetString(),
              "If you like this game,\nplease rate it, thanks!");
    // The prompt is counted when it is shown, before the player has answered.
    EXPECT_EQ(CGStorageData::Instance().statistics.reviewPrompts, 1);
    // Saved at once: the count sits at offset 8 + 1048 of the save.
    const std::vector<uint8_t> save = duo_test::ReadBytes(files_.Storage() + "save.dat");
    ASSERT_EQ(save.size(), static_cast<size_t>(CGStorageData::kFileSize));
    EXPECT_EQ(save[1056], 1);

    // "Rate" is button 1, on the left of the two-button row.
    const float width = dialog->GetRect().size.width;
    // The point is worked out from a dialog centred on (640, 400): the button lies at a third of
    // the width less 20 from the left edge, and 80 above the bottom edge. For a dialog 600 wide, x
    // is 640 + 200 - 20 - 300 = 520.
    engine_test::Tap(
        {640 + width / 3 - 20 - width / 2, 400 + 80 - dialog->GetRect().size.height / 2});
    // The dialog is looked for again only after 0.6 s of frames, which gives it time to close.
    StepSeconds(0.6f);
    EXPECT_EQ(FindReview(scene), nullptr);
    EXPECT_EQ(alerts_.Texts(command::kCommandTitle),
              std::vector<std::string>{std::string("openstore") +
                                       std::string(command::kArgumentSeparator) +
                                       CEnviroment::Instance().GetAppID()});

    // Never again in this run, and never in a later run of this save either.
    EXPECT_EQ(FindReview(Show<CLevelScene>()), nullptr);
    // A later run cannot be started here, so the rule is asked directly with the one prompt the
    // save now holds.
    EXPECT_FALSE(CLevelScene::IsPromptDue(1001, 3600, 1));
}

TEST_F(LevelSceneTest, CancelOnlyClosesTheRateDialog) {
    UsePackage(20);
    CLevelScene* scene = Show<CLevelScene>();
    // Opened directly instead of through the XP rule, so the test does not depend on whether a
    // prompt is still allowed in this run.
    CReviewDialog* dialog = CReviewDialog::CreateInstance(
        scene, fund::BindMember0<CLevelScene>(*scene, &CLevelScene::OnReviewDialogClose));
    const float width = dialog->GetRect().size.width;
    // The mirror image of the rate button about the dialog's centre: for a width of 600, x is 640
    // + 400 + 20 - 300 = 760, as far right of 640 as 520 is left of it.
    engine_test::Tap(
        {640 + 2 * width / 3 + 20 - width / 2, 400 + 80 - dialog->GetRect().size.height / 2});
    StepSeconds(0.6f);
    EXPECT_EQ(FindReview(scene), nullptr);
    EXPECT_TRUE(alerts_.Texts(command::kCommandTitle).empty());
    EXPECT_TRUE(ends_.codes.empty());
}

// The thumbnails: a package among the resources whose level k's picture is all one colour
// of its own, so what a button shows tells which picture it is.
class LevelThumbnailTest : public LevelSceneTest {
protected:
    void SetUp() override {
        LevelSceneTest::SetUp();
        // The cache outlives a scene, and the tests compare absolute decode and texture counts, so
        // nothing may be left over from an earlier test.
        CLevelThumbnails::Instance().Clear();
    }
    void TearDown() override {
        CLevelThumbnails::Instance().Clear();
        LevelSceneTest::TearDown();
    }
    static engine::Color3B ColourOf(int level) {
        // Neighbouring levels differ by 20 in red and in blue, far more than Near tolerates, so a
        // neighbour's picture would be noticed. Level 7 is (140, 200, 110). From level 13 on the
        // casts wrap around 256: its red is 260 - 256 = 4.
        return {static_cast<uint8_t>(20 * level), 200, static_cast<uint8_t>(250 - 20 * level)};
    }
    // A built-in package of count levels with pictures for levels 1..pictures.
    void UsePicturedPackage(int count, int pictures, int version = 1) {
        PackageInfo package;
        package.name = "Thumb_Pack";
        package.count = count;
        package.version = version;
        package.levels.resize(static_cast<size_t>(count));
        std::filesystem::create_directories(files_.Resources() + package.name);
        std::filesystem::create_directories(package.GetSaveDirName());
        // Levels above the number of pictures get no file but still count as loaded, so they can
        // be played and simply have nothing to show.
        for (int level = 1; level <= pictures; ++level) {
            duo_test::WriteSealedOpaquePicture(files_, package.GetFileName(level) + ".cpt", 50, 50,
                                               ColourOf(level));
        }
        CGData::Instance().SetPackage(package);
        record_ = package.GetRecordFile();
    }
    static std::set<int> WithThumbnail(const CLevelScene& scene) {
        std::set<int> shown;
        for (int k = 0; k < CLevelScene::kPerPage; ++k) {
            const CLevelNode* node = scene.GetLevelNode(k);
            // Unlike Enabled, this does not ask whether the button can be pressed, so a thumbnail
            // wrongly given to a locked level would be counted.
            if (node != nullptr && node->IsVisible() && node->GetThumbnail() != nullptr) {
                shown.insert(CLevelScene::kPerPage * scene.GetPage() + k + 1);
            }
        }
        return shown;
    }
    // The thumbnail's colour on screen, beside the level's number, undone from its shade.
    engine::Color3B OnScreen(const CLevelNode* node) {
        // Reads a point 30 left of and 25 above the button's position, clear of the caption. The
        // scene must have been drawn before this is called.
        const engine::Color4B p = PixelAt(node->GetPosition() + engine::Vec2(-30, 25));
        const auto undo = [](uint8_t c) {
            // Undoes a scaling by kShade / 255. The cap at 255 matters because rounding could push
            // a bright channel above it, and the cast would then wrap to nearly black.
            return static_cast<uint8_t>(std::min(255, (c * 255 + 74) / CLevelThumbnails::kShade));
        };
        return {undo(p.r), undo(p.g), undo(p.b)};
    }
    // Three steps a channel absorb the rounding of shading a colour and undoing it again.
    static bool Near(engine::Color3B a, engine::Color3B b) {
        return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
    }
};

// Levels 1 to 3 are completed, so 1 to 4 are playable. Pictures exist for 5 and 6 too, but these
// are locked: they show none, and the decode count of 4 proves that their files were not even
// tried.
TEST_F(LevelThumbnailTest, EveryPlayableLevelShowsItsOwnPictureAndLockedOnesNone) {
    UsePicturedPackage(20, 6);
    Complete({1, 2, 3});
    CLevelScene* scene = Show<CLevelScene>();
    Step();
    EXPECT_EQ(WithThumbnail(*scene), Set(1, 4));
    for (int level = 1; level <= 4; ++level) {
        const CLevelNode* node = scene->GetLevelNode(level - 1);
        EXPECT_TRUE(Near(OnScreen(node), ColourOf(level)))
            << level << ": " << int(OnScreen(node).r) << "," << int(OnScreen(node).g) << ","
            << int(OnScreen(node).b);
        // The number stays on top of the picture.
        EXPECT_GT(node->GetNode()->GetLocalZOrder(), node->GetThumbnail()->GetLocalZOrder());
    }
    EXPECT_EQ(CLevelThumbnails::Instance().GetDecodeCount(), 4u);
    EXPECT_EQ(CLevelThumbnails::Instance().GetTextureCount(), 1u);
}

TEST_F(LevelThumbnailTest, ALevelWithoutAPictureShowsNoneAndIsNotReadAgain) {
    UsePicturedPackage(20, 2);
    Complete(Range(1, 5));
    Show<CLevelScene>();
    CLevelScene* scene = Show<CLevelScene>();
    EXPECT_EQ(WithThumbnail(*scene), Set(1, 2));
    // Six levels are playable, and each attempt counts even when there is no file: two pictures
    // and four misses. The second scene adds nothing, so misses are remembered as well as
    // pictures.
    EXPECT_EQ(CLevelThumbnails::Instance().GetDecodeCount(), 6u);
}

TEST_F(LevelThumbnailTest, ARevisitDecodesNothingAndANewVersionStartsAfresh) {
    UsePicturedPackage(40, 40);
    Complete(Range(1, 40));
    CLevelScene* first = Show<CLevelScene>();
    EXPECT_EQ(WithThumbnail(*first), Set(1, 32));
    first->OnNext(nullptr);
    EXPECT_EQ(WithThumbnail(*first), Set(33, 40));
    // The first page decodes its 32 pictures and the second its 8; nothing is decoded twice.
    EXPECT_EQ(CLevelThumbnails::Instance().GetDecodeCount(), 40u);

    CLevelScene* again = Show<CLevelScene>();
    Step();
    EXPECT_EQ(WithThumbnail(*again), Set(1, 32));
    EXPECT_TRUE(Near(OnScreen(again->GetLevelNode(6)), ColourOf(7)));
    EXPECT_EQ(CLevelThumbnails::Instance().GetDecodeCount(), 40u);

    // The same package installed again: its pictures may have changed.
    UsePicturedPackage(40, 40, 2);
    Complete(Range(1, 40));
    Show<CLevelScene>();
    // The count runs on across the version change: 40 before, plus 32 for the first page of the
    // new version, the only page shown.
    EXPECT_EQ(CLevelThumbnails::Instance().GetDecodeCount(), 72u);
}

// The texture is only as tall as the package needs: one past a full row and the largest
// package still keep every thumbnail in one texture, shown on every page.
TEST_F(LevelThumbnailTest, EveryThumbnailOfAPackageFitsItsOneTexture) {
    for (const int count : {13, CPuzzleData::kLevels}) {
        // Both rounds use the same package name and version, so without this the second could meet
        // thumbnails kept from the first.
        CLevelThumbnails::Instance().Clear();
        UsePicturedPackage(count, count);
        Complete(Range(1, count));
        CLevelScene* scene = Show<CLevelScene>();
        for (int first = 1; first <= count; first += CLevelScene::kPerPage) {
            // The last page may be partly filled, so its end is capped at the count: 13 levels
            // give 1 to 13, not 1 to 32.
            EXPECT_EQ(WithThumbnail(*scene),
                      Set(first, std::min(count, first + CLevelScene::kPerPage - 1)))
                << count << " levels, page from " << first;
            // On the last page this call has no page to go to, and the loop ends there.
            scene->OnNext(nullptr);
        }
        // Checked after every page has been shown, so a later page that needed a second texture
        // would be caught.
        EXPECT_EQ(CLevelThumbnails::Instance().GetTextureCount(), 1u) << count << " levels";
    }
}

}  // namespace
