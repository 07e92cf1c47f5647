/*
 * Builds the integer weight tables that the resampling passes read. A table starts as one zeroed
 * window per output position; the caller fills in the bounds and weights, and one of two methods
 * makes each window add up to 256. PadContributions must come last, because it copies the finished
 * weights into the evenly sized rows.
 */
#include "content/pl2passscale.h"

#include <numbers>

double PLHammingContribDef::Filter(double x) const {
    if (std::fabs(x) > GetWidth()) {
        return 0.0;
    }
    const double window = 0.54 + 0.46 * std::cos(2.0 * std::numbers::pi * x);
    // The quotient below would be 0 / 0 here; its limit is 1, which leaves the window alone.
    if (x == 0.0) {
        return window;
    }
    const double px = std::numbers::pi * x;
    return window * (std::sin(px) / px);
}

LineContribType AllocContributions(unsigned lineLength, unsigned windowSize) {
    LineContribType res;
    res.WindowSize = windowSize;
    res.LineLength = lineLength;
    res.storage_.assign(std::size_t{lineLength} * windowSize, 0);
    res.ContribRow.resize(lineLength);
    // The spans point into storage_, so it must not be resized after this. Moving the struct hands
    // over the same block and keeps them valid.
    for (std::size_t u = 0; u < lineLength; ++u) {
        res.ContribRow[u].Weights =
            std::span<std::int32_t>(res.storage_.data() + u * windowSize, windowSize);
    }
    return res;
}

void FreeContributions(LineContribType& contrib) {
    contrib = LineContribType();
}

// The total must be positive. Weights 1, 1, 1 with total 3 become 85, 85 and, as the remainder,
// 86.
void NormaliseWeights(ContributionType& c, std::int32_t total) {
    std::int32_t sum = 0;
    for (std::int32_t k = c.Left; k < c.Right; ++k) {
        c.Weights[k - c.Left] = (c.Weights[k - c.Left] * 256) / total;
        sum += c.Weights[k - c.Left];
    }
    c.Weights[c.Right - c.Left] = 256 - sum;
}

void ShareByCumulativeRounding(std::span<const double> values, ContributionType& c) {
    double total = 0.0;
    for (const double v : values) {
        total += v;
    }
    double cumulative = 0.0;
    std::int32_t given = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        cumulative += values[i];
        // Values 1, 1, 1 reach 85, 171 and 256, so the taps get 85, 86 and 85. The last step is
        // fixed at 256 so that floating-point error cannot change the sum.
        const auto upTo = i + 1 == values.size()
                              ? std::int32_t{256}
                              : static_cast<std::int32_t>(std::lround(cumulative * 256.0 / total));
        c.Weights[i] = std::max(upTo - given, std::int32_t{0});
        given += c.Weights[i];
    }
}

namespace {

// First and last source pixel with a non-zero weight; first > last when there is none.
std::pair<std::int32_t, std::int32_t> NonZeroRun(const ContributionType& c) {
    std::int32_t first = c.Left;
    std::int32_t last = c.Right;
    // With all weights zero, first ends one past last, which PadContributions counts as length 0.
    while (first <= last && c.Weights[first - c.Left] == 0) {
        ++first;
    }
    while (last >= first && c.Weights[last - c.Left] == 0) {
        --last;
    }
    return {first, last};
}

}  // namespace

void PadContributions(LineContribType& contrib, unsigned srcLength) {
    int taps = 0;
    for (const ContributionType& c : contrib.ContribRow) {
        const auto [first, last] = NonZeroRun(c);
        taps = std::max(taps, last - first + 1);
    }
    contrib.Taps = taps;
    contrib.TapStart.assign(contrib.ContribRow.size(), 0);
    contrib.TapWeights.assign(contrib.ContribRow.size() * static_cast<std::size_t>(taps), 0);
    for (std::size_t u = 0; u < contrib.ContribRow.size(); ++u) {
        const ContributionType& c = contrib.ContribRow[u];
        // Shifted left near the end of the line so that all taps stay inside the source; a run
        // is never longer than the source, so the start never goes below 0.
        const std::int32_t start =
            std::min(NonZeroRun(c).first, static_cast<std::int32_t>(srcLength) - taps);
        // With 10 source pixels and 4 taps, a run beginning at 8 starts at 6 instead.
        contrib.TapStart[u] = start;
        for (std::int32_t t = 0; t < taps; ++t) {
            const std::int32_t k = start + t;
            // Taps outside the window keep the zero from assign; they have no entry in c.Weights
            // to read.
            if (k >= c.Left && k <= c.Right) {
                contrib
                    .TapWeights[u * static_cast<std::size_t>(taps) + static_cast<std::size_t>(t)] =
                    c.Weights[k - c.Left];
            }
        }
    }
}
