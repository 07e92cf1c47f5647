/*
 * Checks the item that shows a featured game's icon, name and description on a frame. The table
 * test covers the static text cleaning alone, while the fixture tests build items with Create and
 * then alter them with Set. Icons come from real pictures that SetUp packs out of an archive, so
 * the sprite frames and the pack must be loaded before an item is created.
 */
#include "scenes/featureditem.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "content/filepackage.h"
#include "content/imagepackage.h"
#include "engine/SpriteFrameCache.h"
#include "support/scene_fixture.h"

namespace {

TEST(FeaturedItemNameStr, PutsTheUnescapedNameOnOneLine) {
    // The doubled backslashes put a literal backslash into the input: the text \255 becomes a
    // comma and the text \n parts the pieces. Empty pieces are dropped, the others are trimmed and
    // joined by one blank. So "  Padded  \n\n  Words \n" gives "  Padded  ", "", "  Words " and
    // "", and then "Padded Words".
    const std::pair<std::string, std::string> cases[] = {
        {"Bubble Bloom", "Bubble Bloom"},
        {"Ready\\255 Set\\255 Bake!", "Ready, Set, Bake!"},
        {"Two\\nLines", "Two Lines"},
        {"  Padded  \\n\\n  Words \\n", "Padded Words"},
        // A piece of blanks is not empty before trimming: it stays as an empty word.
        {"a\\n \\nb", "a  b"},
        {"\\n", ""},
        {"", ""},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(CFeaturedItem::NameStr(in), out) << in;
    }
}

class FeaturedItemTest : public scenes_test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        engine::SpriteFrameCache::Instance().AddSpriteFramesWithFile("start_game.plist.cpt",
                                                                     "start_game.png.cpt");
        // A failed ASSERT in SetUp makes the framework skip the test body, so the tests can use
        // both pictures without checking the pack again.
        ASSERT_TRUE(archive_.Load("startitems.pkg"));
        ASSERT_TRUE(pack_.Add(&archive_, "Kitchen_Shelf.png"));
        ASSERT_TRUE(pack_.Add(&archive_, "Starry_Night.png"));
    }

    // Declared before pack_, which is given its address, so that it is destroyed after pack_.
    CFilePackage archive_;
    CImagePackages pack_{512, 512, true};
};

TEST_F(FeaturedItemTest, LaysOutTheIconNameAndDescriptionOnTheFrame) {
    CFeaturedItem* item = CFeaturedItem::Create({}, pack_.CreateSprite("Kitchen_Shelf.png"),
                                                "Pocket\\nGarden", "Sow\\255 water\\nand reap");
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->GetIcon(), nullptr);
    EXPECT_EQ(item->GetIcon()->GetParent(), item);
    EXPECT_EQ(item->GetIcon()->GetPosition(), engine::Vec2(112, 142));
    ASSERT_NE(item->GetNameLabel(), nullptr);
    EXPECT_EQ(item->GetNameLabel()->GetString(), "Pocket Garden");
    EXPECT_EQ(item->GetNameLabel()->GetPosition(), engine::Vec2(293, 300));
    EXPECT_EQ(item->GetNameLabel()->GetTextColor(), (engine::Color4B{255, 255, 0, 255}));
    EXPECT_EQ(item->GetNameLabel()->GetFontSize(), 48.0f);
    ASSERT_NE(item->GetInfoLabel(), nullptr);
    // The description keeps its line break as a real newline, where the name above turns the same
    // escape into a blank.
    EXPECT_EQ(item->GetInfoLabel()->GetString(), "Sow, water\nand reap");
    EXPECT_EQ(item->GetInfoLabel()->GetPosition(), engine::Vec2(385, 148));
    EXPECT_EQ(item->GetInfoLabel()->GetAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    EXPECT_EQ(item->GetInfoLabel()->GetFontSize(), 28.0f);
    EXPECT_EQ(item->GetInfoLabel()->GetScaleX(), 1.0f);
}

// The description's column starts right of the icon's plate: a longer line is shrunk into
// it, on the first text and on a later one alike, and a short one is shown at its size.
TEST_F(FeaturedItemTest, ADescriptionWiderThanItsColumnIsShrunkIntoIt) {
    const std::string wide = "A description far too long for the column beside the icon";
    CFeaturedItem* item = CFeaturedItem::Create({}, pack_.CreateSprite("Kitchen_Shelf.png"), "Wide", wide);
    ASSERT_NE(item, nullptr);
    engine::Label* info = item->GetInfoLabel();
    // The content size does not include the node's own scale, so the width on screen is the
    // product of the two.
    const auto shown = [info] { return info->GetContentSize().width * info->GetScaleX(); };
    EXPECT_NEAR(shown(), 355.0f, 0.5f);
    EXPECT_EQ(info->GetScaleX(), info->GetScaleY());
    item->Set(pack_.CreateSprite("Starry_Night.png"), "Short", "Short");
    // The scale has to be worked out afresh for each text: one that only ever shrank would leave
    // this short line small.
    EXPECT_EQ(info->GetScaleX(), 1.0f);
    // A null picture is allowed here, and the texts still change.
    item->Set(nullptr, "Wide", wide);
    EXPECT_NEAR(shown(), 355.0f, 0.5f);
}

TEST_F(FeaturedItemTest, SetChangesThePictureAndTextsInPlace) {
    CFeaturedItem* item =
        CFeaturedItem::Create({}, pack_.CreateSprite("Kitchen_Shelf.png"), "First", "first info");
    ASSERT_NE(item, nullptr);
    engine::Sprite* icon = item->GetIcon();
    const size_t children = item->GetChildrenCount();
    engine::Sprite* other = pack_.CreateSprite("Starry_Night.png");
    item->Set(other, "Second", "second\\ninfo");
    // Set keeps the icon's node and copies the look of the sprite it is given. Pointers taken from
    // GetIcon therefore stay good, and the child count shows that the passed sprite is not added
    // beside the old one.
    EXPECT_EQ(item->GetIcon(), icon);
    EXPECT_EQ(icon->GetTextureRect(), other->GetTextureRect());
    EXPECT_EQ(icon->GetTexture(), other->GetTexture());
    EXPECT_EQ(item->GetNameLabel()->GetString(), "Second");
    EXPECT_EQ(item->GetInfoLabel()->GetString(), "second\ninfo");
    EXPECT_EQ(item->GetChildrenCount(), children);
}

// Create accepts a null icon and leaves GetIcon null. The first sprite given to Set then becomes
// the icon, at the same place (112, 142) that an icon given to Create takes.
TEST_F(FeaturedItemTest, WithoutAnIconShowsTheTextsAndTakesTheFirstIconLater) {
    CFeaturedItem* item = CFeaturedItem::Create({}, nullptr, "Name", "Info");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetIcon(), nullptr);
    item->Set(pack_.CreateSprite("Starry_Night.png"), "Name", "Info");
    ASSERT_NE(item->GetIcon(), nullptr);
    EXPECT_EQ(item->GetIcon()->GetPosition(), engine::Vec2(112, 142));
}

}  // namespace
