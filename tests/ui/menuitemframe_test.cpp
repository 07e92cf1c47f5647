/*
 * Checks how a menu item picks its state images from sprite frames named after a base, and how a
 * switch item swaps frames by state. Each test registers frames in the shared sprite frame cache
 * first and creates the item afterwards, since the images are looked up at creation. The frames in
 * the lookup tests differ in size, so the size read back from an item tells which frame it took.
 * Tests of position, captions and touches use a 200 x 80 frame, which keeps the expected centres
 * easy to work out.
 */
#include "ui/menuitemframe.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "support/engine_fixture.h"
#include "support/game_files.h"
#include "support/input_helpers.h"
#include "support/ui_art.h"

namespace {

using engine::Size;

class MenuItemFrameTest : public engine_test::EngineFixture {
protected:
    // Tests here reuse base names such as "btn" and "B", and the frame cache is shared, so the
    // caches are set to be cleared afterwards; a frame left behind could otherwise answer a lookup
    // in the next test.
    void SetUp() override {
        EngineFixture::SetUp();
        EngineState().ClearCachesAfterwards();
        duo_test::InstallFont(files_);
    }

    // Frames told apart by their sizes.
    static void AddFrame(const std::string& name, Size size) {
        duo_test::AddSolidFrame(name, static_cast<int>(size.width), static_cast<int>(size.height),
                                {200, 40, 40, 255});
    }
    // Maps a missing image to nullopt, so that "no image" can be compared like any other expected
    // result and a null node is never dereferenced.
    static std::optional<Size> SizeOf(engine::Node* image) {
        if (image == nullptr) {
            return std::nullopt;
        }
        return image->GetContentSize();
    }

    duo_test::GameFiles files_;
};

// The four sizes differ in both width and height, so one size identifies one frame: 102 x 12 can
// only be the second.
const Size kBare{100, 10};
const Size kFirst{101, 11};
const Size kSecond{102, 12};
const Size kThird{103, 13};

// One row of the lookup table: the frames to register, the state count handed to the item and the
// size expected for each state, with nullopt where no image may be found.
struct LookupCase {
    const char* what;
    std::vector<std::pair<const char*, Size>> frames;
    int count;
    std::optional<Size> normal;
    std::optional<Size> pressed;
    std::optional<Size> disabled;
};

TEST_F(MenuItemFrameTest, FindsTheStateImagesByTheNamingRule) {
    const std::vector<LookupCase> cases = {
        {"three states",
         {{"B1.png", kFirst}, {"B2.png", kSecond}, {"B3.png", kThird}},
         3,
         kFirst,
         kSecond,
         kThird},
        {"a count above 3 counts as 3",
         {{"B1.png", kFirst}, {"B2.png", kSecond}, {"B3.png", kThird}, {"B4.png", kBare}},
         5,
         kFirst,
         kSecond,
         kThird},
        {"a count of 1 takes the normal image only",
         {{"B1.png", kFirst}, {"B2.png", kSecond}},
         1,
         kFirst,
         std::nullopt,
         std::nullopt},
        {"B1 wins over B",
         {{"B.png", kBare}, {"B1.png", kFirst}},
         3,
         kFirst,
         std::nullopt,
         std::nullopt},
        {"B stands in for a missing B1 only",
         {{"B.png", kBare}, {"B2.png", kSecond}},
         3,
         kBare,
         kSecond,
         std::nullopt},
        {"a missing pressed image leaves a gap, never B",
         {{"B.png", kBare}, {"B1.png", kFirst}, {"B3.png", kThird}},
         3,
         kFirst,
         std::nullopt,
         kThird},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [name, size] : c.frames) {
            AddFrame(name, size);
        }
        auto* item = engine::CreateAutoreleased<CMenuItemFrame>("B", nullptr, c.count);
        EXPECT_EQ(SizeOf(item->GetSprite()), c.normal);
        EXPECT_EQ(SizeOf(item->GetNormalImage()), c.normal);
        EXPECT_EQ(SizeOf(item->GetSelectedImage()), c.pressed);
        EXPECT_EQ(SizeOf(item->GetDisabledImage()), c.disabled);
        // The item takes its own size from the normal image. This line dereferences the optional,
        // so each row must give a normal size.
        EXPECT_EQ(item->GetContentSize(), *c.normal);
        // The rows share the names B to B4, so the cache is emptied after each. Otherwise the B2
        // of the first row would still be there for "B1 wins over B", which expects no pressed
        // image.
        engine::SpriteFrameCache::Instance().RemoveSpriteFrames();
    }
}

// The three ways in report failure differently: construction still yields an object, only without
// a sprite, Init returns false and Create returns null. A count of 0 finds nothing although B1
// exists, and the same object can still be initialised afterwards with a count of 1.
TEST_F(MenuItemFrameTest, WithoutANormalImageThereIsNoButton) {
    AddFrame("B1.png", kFirst);
    auto* none = engine::CreateAutoreleased<CMenuItemFrame>("B", nullptr, 0);
    EXPECT_EQ(none->GetSprite(), nullptr);
    EXPECT_FALSE(none->Init("B", nullptr, 0));
    EXPECT_TRUE(none->Init("B", nullptr, 1));

    // Only B2 and B3: the fallback B is not there either.
    AddFrame("C2.png", kSecond);
    AddFrame("C3.png", kThird);
    EXPECT_EQ(CMenuItemFrame::Create("C", nullptr), nullptr);
    EXPECT_EQ(CMenuItemFrame::Create("C", "caption", nullptr), nullptr);
    // This name has an image ending, so it stands for a picture file and not for a frame base;
    // with no such file Create gives null too.
    EXPECT_EQ(CMenuItemFrame::Create("missing.png", nullptr), nullptr);
}

TEST_F(MenuItemFrameTest, AnImageFileNameLoadsTheSealedPicture) {
    // The file on disk carries the extra .cpt, while the item is asked for plain "Photo.JPG".
    duo_test::WriteSealedPicture(files_, "Photo.JPG.cpt", 64, 32, {0, 0, 255, 255});
    // A frame of the same base must not be taken instead.
    AddFrame("Photo.JPG1.png", kFirst);
    CMenuItemFrame* item = CMenuItemFrame::Create("Photo.JPG", nullptr);
    ASSERT_NE(item, nullptr);
    // 64 x 32 is the size of the picture; 101 x 11 would mean that the frame was taken. A picture
    // file supplies the normal image only.
    EXPECT_EQ(item->GetContentSize(), (Size{64, 32}));
    EXPECT_EQ(item->GetSelectedImage(), nullptr);
    EXPECT_EQ(item->GetDisabledImage(), nullptr);

    // Any other extension is a frame base name.
    AddFrame("Photo.gif1.png", kFirst);
    CMenuItemFrame* frameItem = CMenuItemFrame::Create("Photo.gif", nullptr);
    ASSERT_NE(frameItem, nullptr);
    EXPECT_EQ(frameItem->GetContentSize(), kFirst);
}

TEST_F(MenuItemFrameTest, SetTextTwiceKeepsOneCentredLabel) {
    AddFrame("btn1.png", {200, 80});
    CMenuItemFrame* item = CMenuItemFrame::Create("btn", "Play", nullptr);
    ASSERT_NE(item, nullptr);
    item->SetText("Rate");
    auto* label = dynamic_cast<engine::Label*>(item->GetNode());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetString(), "Rate");
    EXPECT_FLOAT_EQ(label->GetFontSize(), 40.0f);
    // Half of the 200 x 80 frame, since the label is placed in the item's own coordinates.
    EXPECT_EQ(label->GetPosition(), (engine::Vec2{100, 40}));
    EXPECT_EQ(label->GetAlignment(), engine::TextHAlignment::Center);
    int labels = 0;
    // Counts the labels among the children, because GetNode alone would not reveal an earlier
    // label still drawn beneath the new one.
    for (const auto& child : item->GetChildren()) {
        labels += dynamic_cast<engine::Label*>(child.Get()) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(labels, 1);
}

// SetText writes only into a label, so a caption for an item that holds some other node is
// dropped. SetNode centres the node it is given and detaches the one before it, so the item holds
// one such node at a time.
TEST_F(MenuItemFrameTest, SetTextLeavesANodeThatIsNoLabel) {
    AddFrame("btn1.png", {200, 80});
    CMenuItemFrame* item = CMenuItemFrame::Create("btn", nullptr);
    ASSERT_NE(item, nullptr);
    engine::Node* icon = engine::Node::Create();
    item->SetNode(icon);
    item->SetText("ignored");
    EXPECT_EQ(item->GetNode(), icon);
    EXPECT_EQ(icon->GetPosition(), (engine::Vec2{100, 40}));

    engine::Node* other = engine::Node::Create();
    item->SetNode(other);
    EXPECT_EQ(icon->GetParent(), nullptr);
    EXPECT_EQ(other->GetParent(), item);
}

TEST_F(MenuItemFrameTest, GetRectIsCentredOnThePositionAndIgnoresScale) {
    AddFrame("btn1.png", {200, 80});
    CMenuItemFrame* item = CMenuItemFrame::Create("btn", nullptr);
    ASSERT_NE(item, nullptr);
    item->SetPosition(640, 400);
    item->SetScale(2.0f);
    // 640 - 200 / 2 = 540 and 400 - 80 / 2 = 360. If the scale of 2 counted, the result would be
    // 440, 320, 400, 160.
    EXPECT_EQ(item->GetRect(), (engine::Rect{540, 360, 200, 80}));
}

TEST_F(MenuItemFrameTest, ShowsThePressedImageWhileTouchedAndTapsOnLift) {
    AddFrame("btn1.png", {200, 80});
    AddFrame("btn2.png", {200, 80});
    int taps = 0;
    engine::Ref* sender = nullptr;
    CMenuItemFrame* item = CMenuItemFrame::Create("btn", [&](engine::Ref* s) {
        ++taps;
        sender = s;
    });
    ASSERT_NE(item, nullptr);
    item->SetPosition(640, 400);
    // The item gets its touches through a Menu, which in turn has to hang in the running scene.
    engine::Menu* menu = engine::Menu::Create();
    menu->AddChild(item);
    RunScene()->AddChild(menu);
    Step();

    // The item covers x 540..740 and y 360..440, so (700, 430) lies on it but well away from its
    // centre.
    engine_test::TouchDown({700, 430});
    EXPECT_TRUE(item->GetSelectedImage()->IsVisible());
    EXPECT_FALSE(item->GetNormalImage()->IsVisible());
    engine_test::TouchUp({700, 430});
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(sender, item);
    EXPECT_TRUE(item->GetNormalImage()->IsVisible());
}

// Puts a switch with two frames into the running scene, in state 0 and enabled. State n shows the
// frame numbered n + 1, so state 0 is 101 x 11 and state 1 is 102 x 12.
class SwitchMenuItemTest : public MenuItemFrameTest {
protected:
    void SetUp() override {
        MenuItemFrameTest::SetUp();
        AddFrame("main_music1.png", kFirst);
        AddFrame("main_music2.png", kSecond);
        // The switch's own name + "1" + "1": preferred for the normal image.
        item_ = CSwitchMenuItem::itemFromFrameName("main_music", nullptr);
        RunScene()->AddChild(item_);
    }
    CSwitchMenuItem* item_ = nullptr;
};

TEST_F(SwitchMenuItemTest, StartsInStateZeroOnTheFirstFrame) {
    ASSERT_NE(item_->GetSprite(), nullptr);
    EXPECT_EQ(item_->GetIndex(), 0);
    EXPECT_EQ(item_->GetSprite()->GetContentSize(), kFirst);
    EXPECT_EQ(item_->GetSelectedImage(), nullptr);
}

TEST_F(SwitchMenuItemTest, SwitchShowsTheStateFrameAndMayDisable) {
    item_->Switch(1, true);
    EXPECT_EQ(item_->GetIndex(), 1);
    EXPECT_EQ(item_->GetSprite()->GetContentSize(), kSecond);
    EXPECT_FALSE(item_->IsEnabled());

    // The frame and the enabled flag are set separately: the switch is back on its first frame and
    // stays disabled.
    item_->Switch(0, false);
    EXPECT_EQ(item_->GetSprite()->GetContentSize(), kFirst);
    EXPECT_FALSE(item_->IsEnabled());
    item_->Switch(1, false);
    item_->Switch(0, true);
    EXPECT_TRUE(item_->IsEnabled());
}

// Switch to the current state returns without applying its second argument either, in both
// directions. A caller that wants to change only the enabled flag has to use SetEnabled.
TEST_F(SwitchMenuItemTest, SwitchToTheSameStateChangesNothing) {
    item_->Switch(1, false);
    ASSERT_TRUE(item_->IsEnabled());
    item_->Switch(1, true);
    EXPECT_TRUE(item_->IsEnabled());
    EXPECT_EQ(item_->GetSprite()->GetContentSize(), kSecond);

    item_->Switch(0, false);
    item_->SetEnabled(false);
    item_->Switch(0, true);
    EXPECT_FALSE(item_->IsEnabled());
}

// The lookup base is the name plus "1", so main_sound11.png is tried as the normal image before
// main_sound1.png; the size 103 x 13 proves which one won. Unlike CMenuItemFrame::Create,
// itemFromFrameName still returns an item when no frame exists, just one without a sprite.
TEST_F(SwitchMenuItemTest, PrefersTheDoubledNameForItsFirstImage) {
    AddFrame("main_sound11.png", kThird);
    AddFrame("main_sound1.png", kFirst);
    CSwitchMenuItem* sound = CSwitchMenuItem::itemFromFrameName("main_sound", nullptr);
    ASSERT_NE(sound->GetSprite(), nullptr);
    EXPECT_EQ(sound->GetSprite()->GetContentSize(), kThird);
    EXPECT_EQ(CSwitchMenuItem::itemFromFrameName("no_switch", nullptr)->GetSprite(), nullptr);
}

}  // namespace
