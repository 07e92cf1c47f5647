/*
 * Builds tool buttons from plain coloured frames and checks their count label, their badge, their
 * tap callback and the cue for an empty tool. The fixture registers the art first, since an item
 * finds its images by the tool's name when it is created. Tests that need input or motion put the
 * item in a menu, add that to the running scene and then step frames by hand, so time moves only
 * as far as a test asks.
 */
#include "ui/toolitem.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "support/engine_fixture.h"
#include "support/game_files.h"
#include "support/input_helpers.h"
#include "support/ui_art.h"

namespace {

TEST(ToStrTest, WritesDecimalText) {
    EXPECT_EQ(Help::ToStr<int>(120), "120");
    EXPECT_EQ(Help::ToStr<int>(-5), "-5");
    EXPECT_EQ(Help::ToStr<int>(0), "0");
    EXPECT_EQ(Help::ToStr<int>(7), "7");
    // INT_MIN has no positive counterpart in int, so a conversion that negated the value first
    // would overflow here.
    EXPECT_EQ(Help::ToStr<int>(INT_MIN), "-2147483648");
}

class ToolItemTest : public engine_test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        EngineState().ClearCachesAfterwards();
        duo_test::InstallFont(files_);
        // The tool named magnifier needs these frames, and its badge needs add.png; the last test
        // takes that one away again.
        duo_test::AddSolidFrame("magnifier1.png", 120, 80, {250, 250, 250, 255});
        duo_test::AddSolidFrame("magnifier2.png", 120, 80, {150, 150, 150, 255});
        duo_test::AddSolidFrame("add.png", 30, 30, {0, 200, 0, 255});
    }
    duo_test::GameFiles files_;
};

TEST_F(ToolItemTest, ShowsTheCountAndTheBadgeWhenNoneIsLeft) {
    CToolItem* item = CToolItem::Create("magnifier", nullptr, 3);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->GetCountLabel(), nullptr);
    ASSERT_NE(item->GetAddBadge(), nullptr);
    struct CountCase {
        int count;
        const char* text;
        bool badge;
    };
    // The cases run in turn on one item, so the badge has to appear at 0, stay at -1 and vanish
    // again at 1. A negative count is shown as it is, not clamped to zero.
    for (const CountCase& c : {CountCase{3, "3", false}, CountCase{0, "0", true},
                               CountCase{-1, "-1", true}, CountCase{1, "1", false}}) {
        item->SetCount(c.count);
        EXPECT_EQ(item->GetCount(), c.count);
        EXPECT_EQ(item->GetCountLabel()->GetString(), c.text);
        EXPECT_EQ(item->GetAddBadge()->IsVisible(), c.badge) << c.count;
    }
    // A count of zero given at creation must show the badge without any SetCount call.
    EXPECT_EQ(CToolItem::Create("magnifier", nullptr, 0)->GetAddBadge()->IsVisible(), true);
}

TEST_F(ToolItemTest, PlacesTheCountAndTheBadgeOnTheItem) {
    CToolItem* item = CToolItem::Create("magnifier", nullptr, 2);
    ASSERT_NE(item, nullptr);
    engine::Label* label = item->GetCountLabel();
    EXPECT_EQ(label->GetParent(), item);
    EXPECT_EQ(label->GetPosition(), (engine::Vec2{85, 40}));
    EXPECT_EQ(label->GetAnchorPoint(), (engine::Vec2{0, 0.5f}));
    EXPECT_FLOAT_EQ(label->GetFontSize(), 36.0f);
    EXPECT_EQ(label->GetFontFile(), "font.ttf");
    EXPECT_EQ(label->GetTextColor(), (engine::Color4B{0, 0, 0, 255}));
    EXPECT_EQ(item->GetAddBadge()->GetParent(), item);
    EXPECT_EQ(item->GetAddBadge()->GetPosition(), (engine::Vec2{60, 20}));
    EXPECT_EQ(item->GetAddBadge()->GetAnchorPoint(), (engine::Vec2{0.5f, 0.5f}));
    EXPECT_NE(item->GetSelectedImage(), nullptr);
}

TEST_F(ToolItemTest, ATapCallsTheToolsCallback) {
    int taps = 0;
    CToolItem* item = CToolItem::Create(
        "magnifier", [&](engine::Ref*) { ++taps; }, 1);
    ASSERT_NE(item, nullptr);
    item->SetPosition(650, 750);
    engine::Menu* menu = engine::Menu::Create();
    menu->AddChild(item);
    RunScene()->AddChild(menu);
    Step();
    // The tap aims at the item's own position, after one step with the menu in the scene.
    engine_test::Tap({650, 750});
    EXPECT_EQ(taps, 1);
}

TEST_F(ToolItemTest, TheEmptyCueShakesTheButtonAndPulsesTheBadgeThenSettles) {
    CToolItem* item = CToolItem::Create("magnifier", nullptr, 0);
    ASSERT_NE(item, nullptr);
    const engine::Vec2 home(650, 750);
    item->SetPosition(home);
    engine::Menu* menu = engine::Menu::Create();
    menu->AddChild(item);
    RunScene()->AddChild(menu);
    Step();

    item->ShowEmpty();
    // Two frames leave the cue in mid-motion, where the offset and the enlarged badge can both be
    // seen.
    Step(2);
    EXPECT_TRUE(item->IsShowingEmpty());
    EXPECT_NE(item->GetPosition(), home);
    EXPECT_GT(item->GetAddBadge()->GetScale(), 1.0f);
    // Pressed again mid-shake: it starts over from where it stands, not from the offset.
    item->ShowEmpty();
    // The cue must be over within this second. Position and scale are compared for equality, so a
    // small leftover offset would fail.
    StepSeconds(1.0f);
    EXPECT_FALSE(item->IsShowingEmpty());
    EXPECT_EQ(item->GetPosition(), home);
    EXPECT_EQ(item->GetAddBadge()->GetScale(), 1.0f);
    EXPECT_EQ(item->GetCount(), 0);
}

TEST_F(ToolItemTest, MissingArtLeavesOutWhatIsMissing) {
    EXPECT_EQ(CToolItem::Create("nothing", nullptr, 1), nullptr);
    // Only the badge's frame goes; the button's own images remain, so Create still succeeds and
    // the badge getter returns null.
    engine::SpriteFrameCache::Instance().RemoveSpriteFrameByName("add.png");
    CToolItem* item = CToolItem::Create("magnifier", nullptr, 0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetAddBadge(), nullptr);
    EXPECT_EQ(item->GetCountLabel()->GetString(), "0");
}

}  // namespace
