/*
 * Checks the comparison on small generated pictures whose differences can be worked out by hand.
 * Frame draws the reference scene and can shift its square or brighten its backdrop, while Solid
 * gives plain RGB pictures. The tests cover the edge of the tolerance, the number of allowed
 * outliers, the diff picture, the text and mixed formats or sizes.
 */
#include "imagediff.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 40;

// By default the square covers columns 20 to 31 and rows 10 to 21.
struct Block {
    int x = 20;
    int y = 10;
    int size = 12;
};

// A frame like a screenshot's: a gradient backdrop with a dark square on it.
engine::Image Frame(Block block = {}, int shade = 0) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool inside = x >= block.x && x < block.x + block.size && y >= block.y &&
                                y < block.y + block.size;
            // The backdrop reaches 100 + 2 * 63 = 226 in the last column, so a shade of up to 29
            // fits the byte. Shade leaves the square unchanged.
            const auto level = static_cast<uint8_t>(inside ? 30 : 100 + 2 * x + shade);
            rgba.insert(rgba.end(), {level, static_cast<uint8_t>(level / 2), 200, 255});
        }
    }
    engine::Image image;
    image.InitWithRawData(rgba.data(), rgba.size(), kWidth, kHeight, engine::PixelFormat::RGBA8888);
    return image;
}

engine::Image Solid(int width, int height, uint8_t level) {
    const std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3, level);
    engine::Image image;
    image.InitWithRawData(rgb.data(), rgb.size(), width, height, engine::PixelFormat::RGB888);
    return image;
}

TEST(ImageDiffTest, TheSameFrameMatchesAndRoundingWithinTheToleranceToo) {
    const imgdiff::Comparison same = imgdiff::Compare(Frame(), Frame(), {});
    EXPECT_TRUE(same.Matches());
    EXPECT_EQ(same.outliers, 0u);
    EXPECT_EQ(same.largestDifference, 0);

    // A shade of 3 moves red by 3 and green by 1 or 2, so the largest difference is exactly the
    // tolerance; one step lower, the same pair fails.
    const imgdiff::Comparison rounded = imgdiff::Compare(Frame({}, 3), Frame(), {3, 0});
    EXPECT_TRUE(rounded.Matches()) << rounded.Describe();
    EXPECT_EQ(rounded.largestDifference, 3);
    EXPECT_FALSE(imgdiff::Compare(Frame({}, 3), Frame(), {2, 0}).Matches());
}

TEST(ImageDiffTest, ABlankFrameFailsAndItsDiffShowsEveryPixelInRed) {
    const imgdiff::Comparison blank =
        imgdiff::Compare(Solid(kWidth, kHeight, 0), Frame(), {8, 500});
    EXPECT_FALSE(blank.Matches());
    EXPECT_EQ(blank.outliers, blank.pixels);
    // Blue alone is 200 away from black everywhere, which makes all 2560 pixels outliers. The 226
    // is the red of the backdrop's last column.
    EXPECT_EQ(blank.Describe(),
              "64 x 40 against 64 x 40: 2560 of 2560 pixels differ by more than 8 (at most 226), "
              "500 allowed");
    ASSERT_EQ(blank.diff.GetWidth(), kWidth);
    ASSERT_EQ(blank.diff.GetHeight(), kHeight);
    const uint8_t* first = blank.diff.GetData();
    EXPECT_EQ(std::vector<uint8_t>(first, first + 4), (std::vector<uint8_t>{255, 0, 0, 255}));
}

TEST(ImageDiffTest, AMisplacedSquareFailsUnlessItsPixelsAreAllowed) {
    const imgdiff::Comparison moved = imgdiff::Compare(Frame({23, 10, 12}), Frame(), {8, 0});
    EXPECT_FALSE(moved.Matches());
    // Moving from column 20 to 23 uncovers columns 20 to 22 and covers 32 to 34, over 12 rows
    // each: 72 pixels.
    EXPECT_EQ(moved.outliers, 2u * 3u * 12u);  // a 3-pixel band left behind, one newly covered
    // Only the outliers are red; the rest is the reference, faded.
    const uint8_t* unchanged = moved.diff.GetData();
    // The top left pixel lies outside both squares. Its green would be 0 if it were marked red,
    // while a faded pixel has at least 192.
    EXPECT_NE(unchanged[1], 0);
    // Exactly as many outliers as allowed still match.
    EXPECT_TRUE(imgdiff::Compare(Frame({23, 10, 12}), Frame(), {8, 72}).Matches());
}

TEST(ImageDiffTest, AnOpaqueRgbPictureEqualsItsRgbaCopyAndOtherSizesNeverMatch) {
    const engine::Image grey = Solid(4, 2, 90);
    const std::vector<uint8_t> rgba(4 * 2 * 4, 90);
    std::vector<uint8_t> opaque = rgba;
    // The alpha has to become 255, the value an RGB pixel is given; left at 90 it would differ by
    // 165 and fail the zero tolerance.
    for (size_t i = 3; i < opaque.size(); i += 4) {
        opaque[i] = 255;
    }
    engine::Image copy;
    ASSERT_TRUE(
        copy.InitWithRawData(opaque.data(), opaque.size(), 4, 2, engine::PixelFormat::RGBA8888));
    EXPECT_TRUE(imgdiff::Compare(grey, copy, {0, 0}).Matches());

    // Limits this wide would let any pixels pass, so only the size can cause the failure.
    const imgdiff::Comparison other = imgdiff::Compare(Solid(4, 3, 90), grey, {255, 1000});
    EXPECT_FALSE(other.Matches());
    EXPECT_TRUE(other.diff.IsEmpty());
    EXPECT_EQ(other.Describe(), "4 x 3 against 4 x 2: the sizes differ");
}

}  // namespace
