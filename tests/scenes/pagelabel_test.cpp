/*
 * Checks the row of dots that shows the current page of a paged view. The fixture loads the sprite
 * sheet and keeps the dot's frames; the tests then create rows, move the highlight with ShowPage
 * and compare the frame each dot displays. A row needs at least one page and two frames, otherwise
 * it has no dots and its current page stays at -1.
 */
#include "scenes/pagelabel.h"

#include <gtest/gtest.h>

#include "content/framemgr.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "support/scene_fixture.h"

namespace {

class PageLabelTest : public scenes_test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The sheet is loaded before its frames are asked for by name.
        engine::SpriteFrameCache::Instance().AddSpriteFramesWithFile("start_game.plist.cpt",
                                                                     "start_game.png.cpt");
        frames_ = CFrameMgr::Instance().GetFrames("start_point");
        ASSERT_GE(frames_->size(), 2u);
    }

    // The children are the dots in page order; i must be below the number of dots, as nothing here
    // checks it.
    engine::Sprite* Dot(CPageLabel* label, int i) const {
        return static_cast<engine::Sprite*>(label->GetChildren()[static_cast<size_t>(i)].Get());
    }
    bool IsHighlighted(CPageLabel* label, int i) const {
        // Frame 1 is the highlighted look of a dot.
        return Dot(label, i)->IsFrameDisplayed((*frames_)[1].Get());
    }

    // Points at the list held by the frame manager; the fixture does not own it.
    const CFrameMgr::FRAMES* frames_ = nullptr;
};

TEST_F(PageLabelTest, CentresTheDotsAndHighlightsTheFirstPage) {
    CPageLabel* label = CPageLabel::Create("start_point", 3);
    ASSERT_EQ(label->GetSize(), 3);
    EXPECT_EQ(label->GetCurPage(), 0);
    // Dots are 36 apart and centred on 0, so three of them start at -36.
    const float xs[] = {-36.0f, 0.0f, 36.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Dot(label, i)->GetPosition(), engine::Vec2(xs[i], 56.0f)) << i;
        EXPECT_EQ(IsHighlighted(label, i), i == 0) << i;
    }
}

TEST_F(PageLabelTest, MovesTheHighlightOnlyToPagesOfTheRow) {
    CPageLabel* label = CPageLabel::Create("start_point", 3);
    label->ShowPage(2);
    EXPECT_EQ(label->GetCurPage(), 2);
    EXPECT_FALSE(IsHighlighted(label, 0));
    EXPECT_TRUE(IsHighlighted(label, 2));
    // One past the last page and one before the first: both are ignored and page 2 stays current.
    for (int page : {3, -1}) {
        label->ShowPage(page);
        EXPECT_EQ(label->GetCurPage(), 2) << page;
    }
    // Showing the current page again must not take its highlight away.
    label->ShowPage(2);
    EXPECT_TRUE(IsHighlighted(label, 2));
}

TEST_F(PageLabelTest, WithoutPagesOrWithoutTwoFramesHasNoDots) {
    CPageLabel* empty = CPageLabel::Create("start_point", 0);
    EXPECT_EQ(empty->GetSize(), 0);
    EXPECT_EQ(empty->GetCurPage(), -1);
    // "messagebox" is a single frame and "no_such_dots" none at all.
    for (const char* name : {"messagebox", "no_such_dots"}) {
        CPageLabel* label = CPageLabel::Create(name, 3);
        EXPECT_EQ(label->GetSize(), 0) << name;
        EXPECT_EQ(label->GetChildrenCount(), 0u) << name;
        label->ShowPage(1);
        EXPECT_EQ(label->GetCurPage(), -1) << name;
    }
}

}  // namespace
