/*
 * Offering the free reward is a single call that decides, grants and shows. When more than two
 * hours have passed since freeGetTime, CreateInstance draws a tool, adds its pack to the game
 * data, stamps the time, saves and attaches the dialog to the scene; otherwise it returns null and
 * leaves the data alone. The tests steer it through the shared game data, the fixture's fixed
 * start time and a chosen random seed. The remaining ones follow the open dialog through layout,
 * countdown and closing.
 */
#include "game/rewarddialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/timermgr.h"
#include "content/framemgr.h"
#include "engine/Clock.h"
#include "game/tooltable.h"
#include "storage/storagedata.h"
#include "support/input_helpers.h"
#include "support/scene_fixture.h"

namespace {

class RewardDialogTest : public scenes_test::SceneFixture {
protected:
    // The start time as an int, the form in which freeGetTime is stored.
    static constexpr int kNowSeconds = static_cast<int>(kNow);

    void SetUp() override {
        SceneFixture::SetUp();
        scene_ = RunScene();
        Step();
    }

    // Seeds the random generator so that its next draw picks the tool.
    static void SeedFor(int tool) {
        for (long seed = 1;; ++seed) {
            srand48(seed);
            // The draw's low two bits choose the tool, which gives the numbers 0 to 3.
            if ((lrand48() & 3) == tool) {
                // The trial draw used up the value, so the generator is seeded again to make it
                // the next one.
                srand48(seed);
                return;
            }
        }
    }

    CRewardDialog* Offer() { return CRewardDialog::CreateInstance(scene_); }
    // A reference to the storage singleton's own data, so a test changes the very values the
    // dialog reads.
    CGameData& Data() const { return CGStorageData::Instance().gameData; }

    engine::Scene* scene_ = nullptr;
};

TEST_F(RewardDialogTest, IsDueWhenNeverTakenAndThenNotAgainRightAway) {
    ASSERT_EQ(Data().freeGetTime, 0);
    CRewardDialog* dialog = Offer();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetParent(), scene_);
    EXPECT_EQ(Data().freeGetTime, kNowSeconds);
    // The clock has not moved, so no time has passed since the grant and a second dialog must not
    // join the first.
    EXPECT_EQ(Offer(), nullptr);
    EXPECT_EQ(scene_->GetChildrenCount(), 1u);
}

TEST_F(RewardDialogTest, ComesBackOnlyAfterMoreThanTwoHours) {
    // The limit is strict: exactly 7200 seconds is still too early, 7201 is enough.
    Data().freeGetTime = kNowSeconds - 7200;
    const CGameData before = Data();
    EXPECT_EQ(Offer(), nullptr);
    EXPECT_EQ(scene_->GetChildrenCount(), 0u);
    EXPECT_EQ(Data().magnifier + Data().extraTime + Data().freezeTime + Data().passLevel,
              before.magnifier + before.extraTime + before.freezeTime + before.passLevel);
    // A refused offer must not write the save file either.
    EXPECT_FALSE(std::filesystem::exists(CGStorageData::Instance().GetFileName()));

    Data().freeGetTime = kNowSeconds - 7201;
    EXPECT_NE(Offer(), nullptr);
}

TEST_F(RewardDialogTest, GrantsTheDrawnPackShowsItAndSavesAtOnce) {
    for (int tool = 0; tool < 4; ++tool) {
        SCOPED_TRACE(tool);
        // A fresh CGameData puts freeGetTime back to 0, which makes the next offer due again in
        // each round.
        Data() = CGameData();
        // Nothing may draw a random number between this and Offer, or another tool would come up.
        SeedFor(tool);
        const CGameData before = Data();
        CRewardDialog* dialog = Offer();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetTool(), tool);
        const ToolInfo& info = kTools[static_cast<size_t>(tool)];
        EXPECT_EQ(
            dialog->GetRewardLabel()->GetString(),
            std::string("Reward           (") + info.name + ") x " + std::to_string(info.amount));
        // The order must match the tool numbers, because the loop below uses the index as the tool
        // and expects zero gain for the other three.
        const int gained[] = {
            Data().magnifier - before.magnifier, Data().extraTime - before.extraTime,
            Data().freezeTime - before.freezeTime, Data().passLevel - before.passLevel};
        for (int other = 0; other < 4; ++other) {
            EXPECT_EQ(gained[other], other == tool ? info.amount : 0) << other;
        }
        // What was granted is on disk already.
        const CGameData granted = Data();
        // Memory is wiped first, so the values compared below can only come from the file.
        Data() = CGameData();
        ASSERT_TRUE(CGStorageData::Instance().Load());
        EXPECT_EQ(Data().freeGetTime, kNowSeconds);
        EXPECT_EQ(Data().magnifier, granted.magnifier);
        EXPECT_EQ(Data().extraTime, granted.extraTime);
        EXPECT_EQ(Data().freezeTime, granted.freezeTime);
        EXPECT_EQ(Data().passLevel, granted.passLevel);
        Data().freeGetTime = 0;
    }
    // The loop takes its expected amounts and names from kTools itself; these literals pin one
    // entry independently.
    EXPECT_EQ(kTools[1].amount, 2);
    EXPECT_STREQ(kTools[1].name, "extra time");
}

TEST_F(RewardDialogTest, LaysTheLinesOutFromTheBoxCorner) {
    // Tool 0 is the magnifier, whose frame is searched for further down.
    SeedFor(0);
    CRewardDialog* dialog = Offer();
    ASSERT_NE(dialog, nullptr);
    const engine::Size box = dialog->GetRect().size;
    ASSERT_GT(box.width, 0);
    const float row = box.height * 2 / 3;
    for (engine::Label* label : {dialog->GetRewardLabel(), dialog->GetCountdownLabel()}) {
        EXPECT_EQ(label->GetAnchorPoint(), engine::Vec2(0.0f, 0.5f));
        EXPECT_EQ(label->GetFontSize(), 36.0f);
        EXPECT_EQ(label->GetTextColor(), (engine::Color4B{0, 0, 0, 255}));
        EXPECT_EQ(label->GetParent(), dialog);
        // The line must fit on the box.
        EXPECT_LE(50 + label->GetContentSize().width, box.width - 18) << label->GetString();
    }
    // Convert takes a point measured from the box's corner and gives the dialog's own coordinates.
    EXPECT_EQ(dialog->GetRewardLabel()->GetPosition(), dialog->Convert({50, row}));
    EXPECT_EQ(dialog->GetCountdownLabel()->GetPosition(), dialog->Convert({50, row - 80}));
    engine::Sprite* tool = nullptr;
    // The tool sprite is recognised by the frame it displays; the cast skips children that are not
    // sprites.
    for (const auto& child : dialog->GetChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child.Get());
        if (sprite != nullptr &&
            sprite->IsFrameDisplayed(CFrameMgr::Instance().GetFrame("magnifier"))) {
            tool = sprite;
        }
    }
    ASSERT_NE(tool, nullptr);
    // On the reward line, in the blanks after "Reward": as far from the word as from the
    // bracket that follows them.
    EXPECT_EQ(tool->GetPositionY(), dialog->Convert({0, row}).y);
    const auto width = [](const std::string& text) {
        return engine::Label::LineWidth(text, "font.ttf", 36.0f);
    };
    const float wordEnd = 50 + width("Reward");
    // Measuring the text up to and including the bracket, then taking the bracket's own width off,
    // gives the x where the bracket begins.
    const float bracket = 50 + width("Reward           (") - width("(");
    const float half = tool->GetContentSize().width / 2;
    const float left = dialog->Convert({wordEnd, 0}).x;
    const float right = dialog->Convert({bracket, 0}).x;
    EXPECT_GT(tool->GetPositionX() - half - left, 10.0f);
    // Equal gaps on both sides, within one unit, put the sprite in the middle of the blanks.
    EXPECT_NEAR(tool->GetPositionX() - half - left, right - (tool->GetPositionX() + half), 1.0f);
}

TEST_F(RewardDialogTest, CountsDownEverySecondFromTwoHoursToZero) {
    CRewardDialog* dialog = Offer();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetCountdownLabel()->GetString(), "Get next reward after  2:00:00");
    // Timers are looked up by the object they call back, so the dialog itself is the key.
    const auto* timers = CTimerMgr::Instance().GetTimers(dialog);
    ASSERT_NE(timers, nullptr);
    ASSERT_EQ(timers->size(), 1u);
    EXPECT_EQ((*timers)[0].id, 1);
    EXPECT_EQ((*timers)[0].interval, 1.0f);
    StepSeconds(1.0f);
    EXPECT_EQ(dialog->GetCountdownLabel()->GetString(), "Get next reward after  1:59:59");
    // One second has already elapsed, leaving 7199. Calling onTime directly 7205 times goes six
    // ticks past the end and shows that the countdown stops at zero.
    for (int tick = 0; tick < 7205; ++tick) {
        dialog->onTime(1);
    }
    EXPECT_EQ(dialog->GetSecondsToNext(), 0);
    EXPECT_EQ(dialog->GetCountdownLabel()->GetString(), "Get next reward after  0:00:00");
}

TEST_F(RewardDialogTest, OkClosesTheBoxAndTakesTheTimerAlong) {
    CRewardDialog* dialog = Offer();
    ASSERT_NE(dialog, nullptr);
    // Converted while the dialog still exists; after it closes, the pointer serves here only as a
    // key for the timer lookup.
    const TimeCallback* timer = dialog;
    const engine::Vec2 ok =
        dialog->ConvertToWorldSpace(dialog->Convert({dialog->GetRect().size.width / 2, 80}));
    Step();
    engine_test::Tap(ok);
    // Closing takes some time, so the box is expected gone only after this wait.
    StepSeconds(0.6f);
    EXPECT_EQ(scene_->GetChildrenCount(), 0u);
    Step();
    EXPECT_EQ(CTimerMgr::Instance().GetTimers(timer), nullptr);
}

}  // namespace
