/*
 * Checks the two-pass scaler C2PassScale with PLHammingContribDef, from single weights up to whole
 * pictures. Small rows and weight tables with known numbers go through ScaleGreyRow or
 * CalcContributions. Reductions beyond 256 times are held against ExactMean, a floating-point mean
 * over the same window, while random pictures must match ReferenceScaler byte for byte.
 * CompareKernels runs one picture through the scalar, SSE2 and AVX2 settings, which are switched
 * outside the scaler object. Random inputs come from fixed seeds, so a failing case can be
 * repeated.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "content/pl2passscale.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A row of grey values as RGB pixels, scaled to dstWidth pixels (height 1), back as grey values.
Bytes ScaleGreyRow(const Bytes& grey, int dstWidth) {
    // The value is copied into red, green and blue, so one grey number stands for a pixel and the
    // result's three channels can be checked against each other before the red one is returned.
    Bytes rgb;
    for (std::uint8_t v : grey) {
        rgb.insert(rgb.end(), {v, v, v});
    }
    PLHammingContribDef filter(0.5);
    C2PassScale<CDataRGB_UBYTE> scaler(filter);
    ScaledPixels out = scaler.Scale(rgb.data(), static_cast<int>(grey.size()), 1, dstWidth, 1);
    Bytes result;
    for (int x = 0; x < dstWidth; ++x) {
        EXPECT_EQ(out[x * 3], out[x * 3 + 1]);
        EXPECT_EQ(out[x * 3], out[x * 3 + 2]);
        result.push_back(out[x * 3]);
    }
    return result;
}

struct RowCase {
    Bytes source;
    int dstWidth;
    Bytes expected;
};

class ResampleRowTest : public testing::TestWithParam<RowCase> {};

TEST_P(ResampleRowTest, GivesTheDocumentedPixels) {
    EXPECT_EQ(ScaleGreyRow(GetParam().source, GetParam().dstWidth), GetParam().expected);
}

// With weights 128 and 128 the first row gives (10 * 128 + 21 * 128 + 128) / 256 = 16, the added
// 128 rounding 15.5 up. In the second, (90 * 16 + 128) / 256 is 6 and (90 * 15 + 180 * 241 + 128)
// / 256 is 175. In the last, no raw weight exceeds 256 / 1000, so the flat 200 survives only if
// the weights are worked out at a higher precision.
INSTANTIATE_TEST_SUITE_P(
    Rows, ResampleRowTest,
    testing::Values(RowCase{{10, 21}, 1, {16}},                      // weights 128, 128
                    RowCase{{0, 90, 180}, 2, {6, 175}},              // 240/16 and 15/241
                    RowCase{{0, 255}, 4, {0, 0, 255, 255}},          // nearest pixel when enlarging
                    RowCase{{7, 200, 13, 99}, 4, {7, 200, 13, 99}},  // same size
                    RowCase{{10, 20, 30, 41, 255, 0}, 3, {15, 36, 128}},  // pairs, rounded
                    RowCase{Bytes(1000, 200), 1, {200}}));  // every 8-bit weight truncates to 0

// The filter's exact weighted mean of a row around output position u, in double precision
// over the same window the scaler uses.
double ExactMean(const Bytes& row, int u, int dstWidth) {
    // Valid for reductions alone: the half width 0.5 / scale has no lower limit here, unlike in
    // ReferenceScaler::Sample, which keeps 0.5 when enlarging.
    PLHammingContribDef filter(0.5);
    const int srcWidth = static_cast<int>(row.size());
    const double scale = double(dstWidth) / double(srcWidth);
    const double width = 0.5 / scale;
    const double center = (u + 0.5) / scale - 0.5;
    const int window = 2 * static_cast<int>(std::ceil(width)) + 1;
    int left = std::max(0, static_cast<int>(std::floor(center - width)));
    int right = std::min(srcWidth - 1, static_cast<int>(std::ceil(center + width)));
    // Rounding both ends outwards can take in one pixel more than the window holds, and then the
    // leftmost is dropped. For 6 pixels to 3 at u = 1, width is 1, center 2.5 and window 3; the
    // ends are 1 and 4, which is four pixels, so left becomes 2.
    if (right - left + 1 > window) {
        ++left;
    }
    double sum = 0.0;
    double total = 0.0;
    for (int k = left; k <= right; ++k) {
        const double w = filter.Filter(scale * (center - k));
        sum += w * row[static_cast<std::size_t>(k)];
        total += w;
    }
    return sum / total;
}

// Beyond 256 times every 8-bit weight would truncate to 0; the weights taken at full
// precision must still share the 256 over the whole window, so that the result is the
// filter's mean rather than a blend piled onto one source pixel or onto the middle. With
// more taps than units, detail finer than the units' spacing (thin stripes, noise) can only
// come out within a few levels.
TEST(ResampleRowTest, ReductionsBeyond256TimesGiveTheFiltersMean) {
    std::mt19937 rng(300);
    struct Row {
        const char* name;
        double tolerance;
        std::uint8_t (*value)(int k, int n, std::mt19937& rng);
    };
    const Row rows[] = {
        {"ramp", 1.0, [](int k, int n, std::mt19937&) { return std::uint8_t(255 * k / (n - 1)); }},
        {"two parts", 1.0,
         [](int k, int n, std::mt19937&) { return std::uint8_t(k < n / 3 ? 240 : 20); }},
        {"slow wave", 1.0,
         [](int k, int n, std::mt19937&) {
             return std::uint8_t(128 + 100 * std::sin(4 * std::numbers::pi * k / n));
         }},
        {"thin stripes", 6.0,
         [](int k, int, std::mt19937&) { return std::uint8_t(k % 7 == 0 ? 255 : 30); }},
        {"noise", 6.0,
         [](int, int, std::mt19937& r) {
             return std::uint8_t(std::uniform_int_distribution<int>(0, 255)(r));
         }},
    };
    // The lengths sit on both sides of the limit: 257 and 300 are tested to 1 pixel, 513 to 1 and
    // 2, 1000 and 4099 to 1, 2 and 3. The other pairs fall to the skip below, such as 300 to 2,
    // where 300 <= 512.
    for (const int srcWidth : {257, 300, 513, 1000, 4099}) {
        for (const Row& row : rows) {
            Bytes source(static_cast<std::size_t>(srcWidth));
            for (int k = 0; k < srcWidth; ++k) {
                source[static_cast<std::size_t>(k)] = row.value(k, srcWidth, rng);
            }
            for (const int dstWidth : {1, 2, 3}) {
                if (srcWidth <= 256 * dstWidth) {
                    continue;  // the 8-bit weights of the usual path
                }
                const Bytes scaled = ScaleGreyRow(source, dstWidth);
                for (int u = 0; u < dstWidth; ++u) {
                    EXPECT_NEAR(scaled[static_cast<std::size_t>(u)], ExactMean(source, u, dstWidth),
                                row.tolerance)
                        << row.name << ", " << srcWidth << " -> " << dstWidth << " at " << u;
                }
            }
        }
    }
}

struct WeightCase {
    unsigned lineLength;
    unsigned srcLength;
    std::vector<std::vector<std::int32_t>> weights;  // per output, from Left to Right
    std::vector<std::int32_t> lefts;
};

TEST(CalcContributionsTest, MatchesTheDocumentedWeights) {
    // In 3 to 2 the mirrored outputs differ, 240 and 16 against 15 and 241, because what the
    // integer division cuts off goes to the last weight of a window. The zeros in 4 to 2 are
    // pixels inside the window that the filter gives no weight.
    const WeightCase cases[] = {
        {2, 3, {{240, 16}, {15, 241}}, {0, 1}},
        {2, 4, {{128, 128, 0}, {0, 128, 128}}, {0, 1}},
        {1, 2, {{128, 128}}, {0}},
    };
    PLHammingContribDef filter(0.5);
    C2PassScale<CDataRGB_UBYTE> scaler(filter);
    for (const WeightCase& wc : cases) {
        SCOPED_TRACE(testing::Message() << wc.srcLength << " -> " << wc.lineLength);
        const LineContribType contrib = scaler.CalcContributions(
            wc.lineLength, wc.srcLength, double(wc.lineLength) / double(wc.srcLength));
        ASSERT_EQ(contrib.ContribRow.size(), wc.lineLength);
        for (unsigned u = 0; u < wc.lineLength; ++u) {
            const ContributionType& c = contrib.ContribRow[u];
            EXPECT_EQ(c.Left, wc.lefts[u]);
            std::vector<std::int32_t> got(c.Weights.begin(),
                                          c.Weights.begin() + (c.Right - c.Left + 1));
            EXPECT_EQ(got, wc.weights[u]) << "output " << u;
        }
    }
}

// A sum of 256 keeps flat areas unchanged: (200 * 256 + 128) / 256 is 200 again. With no negative
// weight either, a blend cannot leave the range of a byte. The lengths run from enlargements such
// as 1 to 3000 to reductions beyond 256 times such as 5000 to 1.
TEST(CalcContributionsTest, EveryOutputPositionWeighsExactly256) {
    PLHammingContribDef filter(0.5);
    C2PassScale<CDataRGBA_UBYTE> scaler(filter);
    for (unsigned src : {1u, 2u, 3u, 7u, 100u, 333u, 500u, 1024u, 5000u}) {
        for (unsigned dst : {1u, 2u, 3u, 5u, 99u, 150u, 499u, 500u, 501u, 1024u, 3000u}) {
            const LineContribType contrib = scaler.CalcContributions(dst, src, double(dst) / src);
            for (unsigned u = 0; u < dst; ++u) {
                const ContributionType& c = contrib.ContribRow[u];
                ASSERT_GE(c.Left, 0);
                ASSERT_LT(c.Right, static_cast<std::int32_t>(src));
                ASSERT_LE(static_cast<unsigned>(c.Right - c.Left + 1), contrib.WindowSize);
                std::int32_t sum = 0;
                for (std::int32_t k = c.Left; k <= c.Right; ++k) {
                    EXPECT_GE(c.Weights[k - c.Left], 0);
                    sum += c.Weights[k - c.Left];
                }
                ASSERT_EQ(sum, 256) << src << " -> " << dst << " at " << u;
            }
        }
    }
}

// Alpha does not weight the colours. Green 0 and 255 average to 127.5 and round to 128; weighted
// by the alphas 10 and 21 it would come out near 173. Alpha itself is blended from 10 and 21 to
// 16, as red is.
TEST(C2PassScaleTest, FiltersAlphaLikeAColour) {
    const Bytes rgba = {10, 0, 255, 10, 21, 255, 255, 21};
    PLHammingContribDef filter(0.5);
    C2PassScale<CDataRGBA_UBYTE> scaler(filter);
    ScaledPixels out = scaler.Scale(rgba.data(), 2, 1, 1, 1);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(Bytes(out.get(), out.get() + 4), (Bytes{16, 128, 255, 16}));
}

TEST(C2PassScaleTest, ScalesColumnsLikeRows) {
    const Bytes column = {10, 10, 10, 21, 21, 21};  // 1 x 2 RGB
    PLHammingContribDef filter(0.5);
    C2PassScale<CDataRGB_UBYTE> scaler(filter);
    ScaledPixels out = scaler.Scale(column.data(), 1, 2, 1, 1);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(Bytes(out.get(), out.get() + 3), (Bytes{16, 16, 16}));
}

// Twelve bytes are a full 2 x 2 RGB picture, so each call has one bad argument and the null result
// can be put down to it.
TEST(C2PassScaleTest, RefusesEmptySizes) {
    const Bytes pixels(12, 0);
    PLHammingContribDef filter(0.5);
    C2PassScale<CDataRGB_UBYTE> scaler(filter);
    EXPECT_EQ(scaler.Scale(pixels.data(), 2, 2, 0, 2), nullptr);
    EXPECT_EQ(scaler.Scale(pixels.data(), 2, 2, 2, 0), nullptr);
    EXPECT_EQ(scaler.Scale(pixels.data(), 0, 2, 2, 2), nullptr);
    EXPECT_EQ(scaler.Scale(nullptr, 2, 2, 2, 2), nullptr);
}

struct NegativeFilter : PLContribDef {
    NegativeFilter() : PLContribDef(1.0) {}
    double Filter(double) const override { return -1.0; }
};

// EXPECT_DEATH runs the call in a child process and looks for the text in its error output, so the
// check in CalcContributions must stop the process and print its condition.
TEST(C2PassScaleDeathTest, NegativeWeightTotalIsAnInternalError) {
    NegativeFilter filter;
    C2PassScale<CDataRGB_UBYTE> scaler(filter);
    EXPECT_DEATH(scaler.CalcContributions(2, 4, 0.5), "dTotalWeight >= 0");
}

// The stated arithmetic written out the slow way: weights rebuilt for every single pixel,
// every channel on its own, and the vertical pass column by column.
class ReferenceScaler {
public:
    ReferenceScaler(int channels) : channels_(channels) {}

    // The horizontal pass goes first and mid stores its results rounded to bytes, which the
    // vertical pass then reads. Swapping the passes or keeping fractions in mid could change some
    // bytes and break the exact comparison.
    Bytes Scale(const Bytes& src, int sw, int sh, int dw, int dh) const {
        Bytes mid(static_cast<std::size_t>(dw) * sh * channels_);
        for (int y = 0; y < sh; ++y) {
            for (int x = 0; x < dw; ++x) {
                for (int ch = 0; ch < channels_; ++ch) {
                    mid[(y * dw + x) * channels_ + ch] = Sample(
                        [&](int k) { return src[(y * sw + k) * channels_ + ch]; }, x, sw, dw);
                }
            }
        }
        Bytes dst(static_cast<std::size_t>(dw) * dh * channels_);
        for (int x = 0; x < dw; ++x) {
            for (int y = 0; y < dh; ++y) {
                for (int ch = 0; ch < channels_; ++ch) {
                    dst[(y * dw + x) * channels_ + ch] = Sample(
                        [&](int k) { return mid[(k * dw + x) * channels_ + ch]; }, y, sh, dh);
                }
            }
        }
        return dst;
    }

private:
    static double Hamming(double x) {
        if (std::fabs(x) > 0.5) {
            return 0;
        }
        const double sinc = x == 0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
        return (0.54 + 0.46 * std::cos(2 * std::numbers::pi * x)) * sinc;
    }

    template <class Pixel>
    static std::uint8_t Sample(Pixel pixel, int u, int srcLength, int dstLength) {
        const double scale = double(dstLength) / double(srcLength);
        // When enlarging, the filter keeps its half width of 0.5, so the weight falls on the
        // nearest pixel: 2 pixels to 4 put the centres at -0.25, 0.25, 0.75 and 1.25 and repeat
        // each pixel twice.
        const double width = scale < 1 ? 0.5 / scale : 0.5;
        const double fscale = scale < 1 ? scale : 1.0;
        const int window = 2 * static_cast<int>(std::ceil(width)) + 1;
        const double center = (u + 0.5) / scale - 0.5;
        int left = std::max(0, static_cast<int>(std::floor(center - width)));
        int right = std::min(srcLength - 1, static_cast<int>(std::ceil(center + width)));
        if (right - left + 1 > window) {
            left < srcLength ? ++left : --right;
        }
        std::vector<int> w;
        int total = 0;
        for (int k = left; k <= right; ++k) {
            // The cast cuts off the fraction. For 3 pixels to 2 at u = 0, center is 0.25 and the
            // raw weights are 125 and 8. Their total is 133, so 125 * 256 / 133 gives 240 and the
            // last weight takes the remaining 16.
            w.push_back(static_cast<int>(fscale * Hamming(fscale * (center - k)) * 256));
            total += w.back();
        }
        // With a total of 0 the weights stay 0 and the pixel would come out black, so this
        // reference serves reductions where some weight reaches 1. The tests here reduce by 48
        // times at most.
        if (total > 0) {
            int s = 0;
            for (std::size_t i = 0; i + 1 < w.size(); ++i) {
                w[i] = w[i] * 256 / total;
                s += w[i];
            }
            w.back() = 256 - s;
        }
        int sum = 0;
        for (int k = left; k <= right; ++k) {
            sum += w[k - left] * pixel(k);
        }
        return static_cast<std::uint8_t>((sum + 128) / 256);
    }

    int channels_;
};

template <class DataClass>
void CompareWithReference(std::mt19937& rng, int cases) {
    std::uniform_int_distribution<int> size(1, 48);
    std::uniform_int_distribution<int> byte(0, 255);
    PLHammingContribDef filter(0.5);
    // One scaler serves all sizes in turn, so anything left over from an earlier call would show
    // up as a difference.
    C2PassScale<DataClass> scaler(filter);
    const ReferenceScaler reference(DataClass::kChannels);
    for (int i = 0; i < cases; ++i) {
        const int sw = size(rng), sh = size(rng), dw = size(rng) * 2, dh = size(rng);
        Bytes src(static_cast<std::size_t>(sw) * sh * DataClass::kChannels);
        for (auto& b : src) {
            b = static_cast<std::uint8_t>(byte(rng));
        }
        ScaledPixels out = scaler.Scale(src.data(), sw, sh, dw, dh);
        ASSERT_NE(out, nullptr);
        const Bytes expected = reference.Scale(src, sw, sh, dw, dh);
        ASSERT_EQ(Bytes(out.get(), out.get() + expected.size()), expected)
            << sw << "x" << sh << " -> " << dw << "x" << dh;
    }
}

// A fatal assertion leaves CompareWithReference but not this test, so the four-channel run still
// takes place after a three-channel failure.
TEST(C2PassScaleTest, MatchesTheSlowReferenceOnRandomPictures) {
    std::mt19937 rng(20240611);
    CompareWithReference<CDataRGB_UBYTE>(rng, 150);
    CompareWithReference<CDataRGBA_UBYTE>(rng, 150);
}

TEST(C2PassScaleTest, MatchesTheSlowReferenceOnGameSizes) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> byte(0, 255);
    Bytes src(500 * 20 * 3);
    for (auto& b : src) {
        b = static_cast<std::uint8_t>(byte(rng));
    }
    PLHammingContribDef filter(0.5);
    C2PassScale<CDataRGB_UBYTE> scaler(filter);
    const ReferenceScaler reference(3);
    for (auto [dw, dh] : {std::pair{150, 6}, {499, 19}, {1024, 41}}) {
        ScaledPixels out = scaler.Scale(src.data(), 500, 20, dw, dh);
        const Bytes expected = reference.Scale(src, 500, 20, dw, dh);
        ASSERT_EQ(Bytes(out.get(), out.get() + expected.size()), expected) << dw;
    }
}

// Every vector kernel the processor has gives the plain loops' bytes: random pictures of
// sizes on both sides of the kernels' widths (two rows at a time, four pixels a load, four
// positions a store), reduced by small and large factors and enlarged, in odd and even heights.
template <class DataClass>
void CompareKernels(std::mt19937& rng, int cases) {
    std::uniform_int_distribution<int> side(1, 300);
    std::uniform_int_distribution<int> byte(0, 255);
    PLHammingContribDef filter(0.5);
    C2PassScale<DataClass> scaler(filter);
    for (int i = 0; i < cases; ++i) {
        // Heights run from 1 to 76 and widths from 1 to 300, so a width can also shrink by more
        // than 256 times, where 8-bit weights would vanish.
        const int sw = side(rng), sh = side(rng) / 4 + 1, dw = side(rng), dh = side(rng) / 4 + 1;
        Bytes src(static_cast<std::size_t>(sw) * sh * DataClass::kChannels);
        for (auto& b : src) {
            b = static_cast<std::uint8_t>(byte(rng));
        }
        const std::size_t bytes = static_cast<std::size_t>(dw) * dh * DataClass::kChannels;
        // The plain loops go first, since their bytes are the standard for both vector runs of the
        // same picture.
        PLForceKernel(PLKernel::Scalar);
        const ScaledPixels plain = scaler.Scale(src.data(), sw, sh, dw, dh);
        for (const PLKernel kernel : {PLKernel::Sse2, PLKernel::Avx2}) {
            PLForceKernel(kernel);
            const ScaledPixels vector = scaler.Scale(src.data(), sw, sh, dw, dh);
            ASSERT_EQ(Bytes(vector.get(), vector.get() + bytes),
                      Bytes(plain.get(), plain.get() + bytes))
                << sw << "x" << sh << " -> " << dw << "x" << dh << ", kernel "
                << static_cast<int>(PLActiveKernel());
        }
    }
    PLUnforceKernel();
}

TEST(C2PassScaleTest, VectorKernelsGiveThePlainLoopsBytes) {
    std::mt19937 rng(20270104);
    CompareKernels<CDataRGB_UBYTE>(rng, 200);
    CompareKernels<CDataRGBA_UBYTE>(rng, 200);
}

}  // namespace
