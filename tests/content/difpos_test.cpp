/*
 * Pins down how a level's difference records turn into hit rectangles and how some of them are
 * drawn at random. The first tests load single records through DifPos and check the rectangle, its
 * edges and its limits. The later ones build a whole section as text, load it through CIni into
 * DifPoses and draw from it; there each record's x equals its index, so x tells which record was
 * drawn.
 */
#include "content/difpos.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <set>
#include <string>

#include "storage/ini.h"

namespace {

TEST(DifPosTest, SmallDifferencesGrowRightAndUpToTheMinimumHitSize) {
    struct Case {
        const char* line;
        engine::Rect rect;
    };
    // The vertical position is flipped to count from the bottom of a height of 500: y=20 with h=40
    // gives 500 - 20 - 40 = 440. Sizes below 100 are then raised to 100 with the origin unchanged,
    // so 99 becomes 100 while 101 stays.
    const Case cases[] = {
        {"x=10,y=20,w=60,h=40", {10, 440, 100, 100}},
        {"x=0,y=0,w=120,h=150", {0, 350, 120, 150}},
        {"x=300,y=450,w=100,h=50", {300, 0, 100, 100}},
        {"x=5,y=5,w=99,h=101", {5, 394, 100, 101}},
    };
    for (const Case& c : cases) {
        DifPos pos;
        EXPECT_TRUE(pos.Load(CRecord(c.line))) << c.line;
        EXPECT_EQ(pos.GetRect(), c.rect) << c.line;
    }
    DifPos pos;
    pos.Load(CRecord("x=10,y=20,w=60,h=40"));
    // The public fields keep the record's own numbers, neither flipped nor enlarged.
    EXPECT_EQ(pos.x, 10);
    EXPECT_EQ(pos.y, 20);
    EXPECT_EQ(pos.w, 60);
    EXPECT_EQ(pos.h, 40);
}

TEST(DifPosTest, HitTestsIncludeEveryEdge) {
    DifPos pos;
    pos.Load(CRecord("x=10,y=20,w=60,h=40"));
    // The rectangle runs from 10 to 110 across and from 440 to 540 upwards, both ends included.
    // The point (105, 535) lies in the part added by the minimum size.
    const engine::Vec2 inside[] = {{105, 535}, {10, 440},  {110, 540},
                                   {10, 540},  {110, 440}, {60, 500}};
    for (engine::Vec2 p : inside) {
        EXPECT_TRUE(pos.IsIn(p)) << p.x << "," << p.y;
    }
    // Each point is one unit beyond a different side.
    const engine::Vec2 outside[] = {{9, 450}, {111, 450}, {50, 439}, {50, 541}};
    for (engine::Vec2 p : outside) {
        EXPECT_FALSE(pos.IsIn(p)) << p.x << "," << p.y;
    }
}

TEST(DifPosTest, AZeroSizeIsRejectedAndLeavesTheHitRectangleAlone) {
    DifPos pos;
    // The record has no w, which reads as 0 and makes Load fail.
    EXPECT_FALSE(pos.Load(CRecord("x=10,y=20,h=40")));
    EXPECT_EQ(pos.GetRect(), engine::Rect());
    // Not even the corner of the empty rectangle can be hit.
    EXPECT_FALSE(pos.IsIn({0, 0}));
    EXPECT_FALSE(DifPos().IsIn({0, 0}));
    ASSERT_TRUE(pos.Load(CRecord("x=10,y=20,w=60,h=40")));
    // A failed load after a good one must keep the earlier rectangle, although the fields take the
    // new values.
    EXPECT_FALSE(pos.Load(CRecord("x=1,y=2,w=3,h=0")));
    EXPECT_EQ(pos.GetRect(), engine::Rect(10, 440, 100, 100));
    EXPECT_EQ(pos.x, 1);  // the file's values are kept as read
}

TEST(DifPosTest, ExtremeValuesDoNotOverflow) {
    DifPos pos;
    ASSERT_TRUE(pos.Load(CRecord("x=-2147483648,y=-2147483648,w=2147483647,h=2147483647")));
    // The exact result is 500 + 2147483648 - 2147483647 = 501, but 500 - y alone already exceeds
    // an int; a wrapped value could turn negative.
    EXPECT_GT(pos.GetRect().origin.y, 0.0f);
}

// The record at zeroWidthAt is written without its w, for example "x=3,y=0,h=10"; the default of
// -1 matches no record.
std::string Section(int records, int zeroWidthAt = -1) {
    std::string text = "level1 {\n";
    for (int i = 0; i < records; ++i) {
        text += "x=" + std::to_string(i) + ",y=0," + (i == zeroWidthAt ? std::string() : "w=10,") +
                "h=10\n";
    }
    return text + "}\n";
}

CSection& LoadSection(CIni& ini, const std::string& text) {
    ini.Load(text.data(), static_cast<int>(text.size()));
    // The result is dereferenced unchecked, so the text must contain a section named level1, as
    // Section() writes it.
    return *ini.GetSection("level1");
}

TEST(DifPosesTest, ASectionNeedsFifteenRecordsAndLaterOnesAreIgnored) {
    struct Case {
        int records;
        int zeroWidthAt;
        bool ok;
    };
    // The last case shows that a record with zero width still counts towards the fifteen and does
    // not fail the whole load.
    const Case cases[] = {{15, -1, true}, {16, -1, true}, {14, -1, false}, {15, 3, true}};
    for (const Case& c : cases) {
        CIni ini;
        DifPoses poses;
        EXPECT_EQ(poses.Load(LoadSection(ini, Section(c.records, c.zeroWidthAt))), c.ok)
            << c.records;
        if (c.ok) {
            EXPECT_EQ(poses[14].x, 14);
        }
    }
}

TEST(DifPosesTest, EachDrawGivesFiveDistinctDifferencesOfTheLevel) {
    CIni ini;
    DifPoses poses;
    ASSERT_TRUE(poses.Load(LoadSection(ini, Section(15))));
    ::srand48(12345);
    std::set<int> seen;
    for (int round = 0; round < 200; ++round) {
        DifPos drawn[DifPoses::kDrawn];
        poses.Rand(drawn);
        std::set<int> distinct;
        for (const DifPos& pos : drawn) {
            EXPECT_GE(pos.x, 0);
            EXPECT_LT(pos.x, 15);
            distinct.insert(pos.x);
        }
        EXPECT_EQ(distinct.size(), 5u);
        seen.insert(distinct.begin(), distinct.end());
    }
    // The 200 rounds give each of the fifteen records ample chance to appear, and the fixed seed
    // makes the outcome repeatable.
    EXPECT_EQ(seen.size(), 15u);
}

TEST(DifPosesTest, TheIndexDrawSkipsTakenIndicesAndFollowsTheGenerator) {
    // Of the indices 0 to 9 only 4 is missing here, so a draw from ten has a single possible
    // result, whatever the generator yields.
    const int taken[] = {0, 1, 2, 3, 5, 6, 7, 8, 9};
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(DifPoses::Rand(10, taken, 9), 4);
    }
    ::srand48(7);
    const long first = ::lrand48() % 15;
    ::srand48(7);
    // With a count of 0 the taken list is ignored, and the same seed must give the generator's
    // first number modulo 15.
    EXPECT_EQ(DifPoses::Rand(15, taken, 0), first);
}

}  // namespace
