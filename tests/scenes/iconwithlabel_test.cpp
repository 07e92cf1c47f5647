/*
 * Checks an icon with a caption under it: its size, the caption's place and shrinking, the hit
 * test and the empty item. Items are made by Create from a pack that SetUp fills with one picture,
 * so a name outside that pack exercises the failure path. The caption is reached as the second
 * child, after the icon.
 */
#include "scenes/iconwithlabel.h"

#include <gtest/gtest.h>

#include "content/filepackage.h"
#include "content/imagepackage.h"
#include "engine/Label.h"
#include "support/scene_fixture.h"

namespace {

class IconWithLabelTest : public scenes_test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        ASSERT_TRUE(
            archive_.Load(engine::FileUtils::Instance().FullPathForFilename("startitems.pkg")));
        ASSERT_TRUE(pack_.Add(&archive_, "Kitchen_Shelf.png"));
    }

    // Must outlive pack_, which receives its address in SetUp; members are destroyed in reverse
    // order of declaration.
    CFilePackage archive_;
    CImagePackages pack_{512, 512, true};
};

TEST_F(IconWithLabelTest, SpansTheIconWithTheCaptionUnderneath) {
    CIconWithLabel* item = CIconWithLabel::Create(&pack_, "Kitchen_Shelf.png", "Tom\\255 Jerry", "org.x");
    ASSERT_TRUE(item->IsOk());
    EXPECT_EQ(item->GetData(), "org.x");
    // The rect covers the 128 x 128 icon alone. The caption hangs outside it: anchored by its top
    // centre at x 64, half the icon's width, and 5 units below the lower edge.
    EXPECT_EQ(item->GetRect(), engine::Rect(0, 0, 128, 128));
    EXPECT_EQ(item->GetAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    ASSERT_EQ(item->GetChildrenCount(), 2u);
    const auto* caption = dynamic_cast<const engine::Label*>(item->GetChildren()[1].Get());
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->GetString(), "Tom, Jerry");
    EXPECT_EQ(caption->GetPosition(), engine::Vec2(64, -5));
    EXPECT_EQ(caption->GetAnchorPoint(), engine::Vec2(0.5f, 1.0f));
}

TEST_F(IconWithLabelTest, ALongCaptionIsShrunkToItsPlaceOnTheStrip) {
    for (const char* name : {"Ready\\255 Set\\255 Bake!", "Tiny"}) {
        CIconWithLabel* item = CIconWithLabel::Create(&pack_, "Kitchen_Shelf.png", name, "a");
        const auto* caption = dynamic_cast<const engine::Label*>(item->GetChildren()[1].Get());
        ASSERT_NE(caption, nullptr);
        const float shown = caption->GetContentSize().width * caption->GetScaleX();
        EXPECT_LE(shown, CIconWithLabel::kCaptionMaxWidth + 0.01f) << name;
        EXPECT_EQ(caption->GetScaleX(), caption->GetScaleY()) << name;
        // Which branch a name takes depends on the font's measured width, so both are accepted: a
        // caption that fits keeps its size, a wider one fills the limit exactly.
        if (caption->GetContentSize().width <= CIconWithLabel::kCaptionMaxWidth) {
            EXPECT_EQ(caption->GetScaleX(), 1.0f) << name;
        } else {
            EXPECT_FLOAT_EQ(shown, CIconWithLabel::kCaptionMaxWidth) << name;
        }
    }
}

TEST_F(IconWithLabelTest, TellsPointsOnTheIconFromPointsBesideIt) {
    CIconWithLabel* item = CIconWithLabel::Create(&pack_, "Kitchen_Shelf.png", "A", "a");
    // The edges belong to the icon, hence both corners count as inside. Of the points outside,
    // (64, -10) lies where the caption hangs: touching the caption is not touching the icon.
    for (engine::Vec2 in : {engine::Vec2(0, 0), engine::Vec2(64, 64), engine::Vec2(128, 128)}) {
        EXPECT_TRUE(item->IsIn(in)) << in.x << "," << in.y;
    }
    for (engine::Vec2 out : {engine::Vec2(-1, 64), engine::Vec2(64, 129), engine::Vec2(64, -10)}) {
        EXPECT_FALSE(item->IsIn(out)) << out.x << "," << out.y;
    }
}

TEST_F(IconWithLabelTest, AnIconThePackLacksGivesAnEmptyItem) {
    // Create still returns an object when the picture is missing, so callers have to ask IsOk.
    // Even (0, 0), which a good item contains, is then outside.
    CIconWithLabel* item = CIconWithLabel::Create(&pack_, "missing.png", "A", "a");
    EXPECT_FALSE(item->IsOk());
    EXPECT_EQ(item->GetChildrenCount(), 0u);
    EXPECT_FALSE(item->IsIn(engine::Vec2(0, 0)));
}

}  // namespace
