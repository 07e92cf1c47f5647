// Two-pass filtered resampling of 8-bit RGB and RGBA pictures.
//
// C2PassScale first resamples every row to the new width, then every column of that result to
// the new height. The weights are 8-bit fixed point, computed once per pass in double precision
// from a PLContribDef filter and normalised so that every output position's weights add up to
// exactly 256; the passes themselves run on integers only, so results are identical on every
// machine. CImage and the content tools use it with a PLHammingContribDef of width 0.5.
//
// Failure contract: the packed Scale returns null when a size is below 1 or memory is short;
// the row form returns null when it cannot allocate its intermediate block. A negative weight
// total can only come from a broken filter and stops the program ("dTotalWeight >= 0").
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "content/pl2passscalerows.h"
#include "engine/Assert.h"

// The resampling filter: a weight for every distance from the centre of an output pixel.
class PLContribDef {
public:
    explicit PLContribDef(double width) : width_(width) {}
    virtual ~PLContribDef() = default;

    // Half-width of the filter, in source pixels at scale 1.
    double GetWidth() const { return width_; }
    virtual double Filter(double x) const = 0;

private:
    double width_;
};

// Hamming-windowed sinc; never negative for widths up to 0.5.
class PLHammingContribDef : public PLContribDef {
public:
    explicit PLHammingContribDef(double width) : PLContribDef(width) {}
    double Filter(double x) const override;
};

// One pixel of Channels unsigned bytes, with the per-channel signed 32-bit sums that one output
// pixel is built from.
template <int Channels>
struct CDataUBYTE {
    static constexpr int kChannels = Channels;
    std::uint8_t m_Values[Channels];

    class _Accumulator {
    public:
        void Accumulate(std::int32_t weight, const CDataUBYTE& pixel) {
            for (int c = 0; c < Channels; ++c) {
                sums_[c] += weight * pixel.m_Values[c];
            }
        }
        // Rounds to nearest and keeps the low 8 bits: with non-negative weights adding up to
        // 256 the value never exceeds 255.
        void Store(CDataUBYTE& pixel) const {
            for (int c = 0; c < Channels; ++c) {
                pixel.m_Values[c] = static_cast<std::uint8_t>((sums_[c] + 128) / 256);
            }
        }

    private:
        std::int32_t sums_[Channels] = {};
    };
};

using CDataRGBA_UBYTE = CDataUBYTE<4>;
using CDataRGB_UBYTE = CDataUBYTE<3>;
static_assert(sizeof(CDataRGBA_UBYTE) == 4 && sizeof(CDataRGB_UBYTE) == 3);

// Weights of one output position: Weights[k - Left] applies to source pixel k, Left <= k <=
// Right.
struct ContributionType {
    std::span<std::int32_t> Weights;
    std::int32_t Left = 0;
    std::int32_t Right = -1;
};

// The weights of one pass, one ContributionType per output position, all stored in one block.
struct LineContribType {
    LineContribType() = default;
    LineContribType(const LineContribType&) = delete;
    LineContribType& operator=(const LineContribType&) = delete;
    LineContribType(LineContribType&&) = default;
    LineContribType& operator=(LineContribType&&) = default;

    std::vector<ContributionType> ContribRow;
    unsigned WindowSize = 0;
    unsigned LineLength = 0;

    // The same weights as the passes apply them: every position's non-zero run, padded with
    // zeros to one common length Taps and starting at source pixel TapStart[u], always inside
    // the source. A fixed trip count keeps the inner loops predictable; the extra zero terms
    // change no sum.
    int Taps = 0;
    std::vector<std::int32_t> TapStart;
    std::vector<std::int32_t> TapWeights;  // LineLength x Taps

private:
    std::vector<std::int32_t> storage_;
    friend LineContribType AllocContributions(unsigned lineLength, unsigned windowSize);
};

// Every position gets windowSize zero weights.
LineContribType AllocContributions(unsigned lineLength, unsigned windowSize);
void FreeContributions(LineContribType& contrib);

// Scales the weights of a position with a positive total to add up to exactly 256: all but the
// last are (weight * 256) / total, truncated; the last takes the remainder.
void NormaliseWeights(ContributionType& c, std::int32_t total);
// Shares 256 among the taps of a position in proportion to their filter values (all >= 0,
// with a positive sum), for reductions beyond 256 times where every share is below one:
// tap k takes round(256 * S(k) / S) - round(256 * S(k - 1) / S), S(k) being the sum of the
// values up to k. The weights add up to exactly 256, none is more than one away from its
// exact share, and the units are spread over the whole window in proportion to the filter,
// so the result keeps the filter's mean for anything but fine detail. (Giving the units to
// the largest fractional shares instead would put them all on the middle 256 taps.)
void ShareByCumulativeRounding(std::span<const double> values, ContributionType& c);
// Fills Taps, TapStart and TapWeights from the contributions of a line read from srcLength
// source pixels.
void PadContributions(LineContribType& contrib, unsigned srcLength);

struct FreeDeleter {
    void operator()(void* p) const noexcept { std::free(p); }
};
// A packed pixel buffer as the packed Scale returns it.
using ScaledPixels = std::unique_ptr<std::uint8_t[], FreeDeleter>;

// One destination row of the vertical pass: dst[i] = the rounded sum over t < taps of
// weights[t] * rows[t][i], for count bytes (channels are independent, so a row is just bytes).
void BlendRows(const std::uint8_t* const* rows, const std::int32_t* weights, int taps,
               std::uint8_t* dst, std::size_t count);

// Row pointers into packed rows of width pixels.
template <class DataClass>
std::vector<DataClass*> PixelRows(DataClass* base, int width, int height) {
    std::vector<DataClass*> rows(static_cast<std::size_t>(height));
    for (std::size_t y = 0; y < rows.size(); ++y) {
        rows[y] = base + y * static_cast<std::size_t>(width);
    }
    return rows;
}

// Height rows of width pixels in one owned block, reached through a row-pointer table.
template <class DataClass>
class CPixelBlock {
public:
    // False (and empty) when a size is below 1 or memory is short.
    bool Alloc(int width, int height) {
        Free();
        const std::size_t bytes = ByteSize(width, height);
        if (bytes == 0) {
            return false;
        }
        pixels_.reset(static_cast<DataClass*>(std::malloc(bytes)));
        if (!pixels_) {
            return false;
        }
        rows_ = PixelRows(pixels_.get(), width, height);
        return true;
    }
    void Free() {
        pixels_.reset();
        rows_.clear();
    }
    DataClass** Rows() { return rows_.data(); }

    // Bytes of width x height pixels, or 0 when a size is below 1 or the count overflows.
    static std::size_t ByteSize(int width, int height) {
        if (width < 1 || height < 1) {
            return 0;
        }
        const auto w = static_cast<std::size_t>(width);
        const auto h = static_cast<std::size_t>(height);
        if (w > std::numeric_limits<std::size_t>::max() / sizeof(DataClass) / h) {
            return 0;
        }
        return w * h * sizeof(DataClass);
    }

private:
    std::unique_ptr<DataClass[], FreeDeleter> pixels_;
    std::vector<DataClass*> rows_;
};

template <class DataClass>
class C2PassScale {
public:
    explicit C2PassScale(const PLContribDef& filter) : filter_(filter) {}
    virtual ~C2PassScale() = default;

    // Packed rows in, a new packed buffer of dstWidth x dstHeight pixels out.
    ScaledPixels Scale(const std::uint8_t* source, int srcWidth, int srcHeight, int dstWidth,
                       int dstHeight) const {
        const std::size_t bytes = CPixelBlock<DataClass>::ByteSize(dstWidth, dstHeight);
        if (source == nullptr || CPixelBlock<DataClass>::ByteSize(srcWidth, srcHeight) == 0 ||
            bytes == 0) {
            return nullptr;
        }
        ScaledPixels result(static_cast<std::uint8_t*>(std::malloc(bytes)));
        if (!result) {
            return nullptr;
        }
        // The passes never write their source, so the caller's rows are read in place.
        const auto srcRows =
            PixelRows(reinterpret_cast<const DataClass*>(source), srcWidth, srcHeight);
        auto dstRows = PixelRows(reinterpret_cast<DataClass*>(result.get()), dstWidth, dstHeight);
        if (Scale(srcRows.data(), srcWidth, srcHeight, dstRows.data(), dstWidth, dstHeight) ==
            nullptr) {
            return nullptr;
        }
        return result;
    }

    // Both passes through an intermediate block of dstWidth x srcHeight; returns dstRows, or
    // null when the intermediate block cannot be allocated.
    DataClass** Scale(const DataClass* const* srcRows, int srcWidth, int srcHeight,
                      DataClass** dstRows, int dstWidth, int dstHeight) const {
        CPixelBlock<DataClass> temp;
        if (srcWidth < 1 || srcHeight < 1 || dstHeight < 1 || !temp.Alloc(dstWidth, srcHeight)) {
            return nullptr;
        }
        HorizScale(srcRows, static_cast<unsigned>(srcWidth), static_cast<unsigned>(srcHeight),
                   temp.Rows(), static_cast<unsigned>(dstWidth));
        VertScale(temp.Rows(), static_cast<unsigned>(dstWidth), static_cast<unsigned>(srcHeight),
                  dstRows, static_cast<unsigned>(dstHeight));
        return dstRows;
    }

    // Every row of srcRows (srcWidth x height) resampled into dstRows (dstWidth x height).
    void HorizScale(const DataClass* const* srcRows, unsigned srcWidth, unsigned height,
                    DataClass** dstRows, unsigned dstWidth) const {
        LineContribType contrib =
            CalcContributions(dstWidth, srcWidth, double(dstWidth) / double(srcWidth));
        // The vector kernels give the same bytes as ScaleRow, row after row.
        if (!HorizontalRows(reinterpret_cast<const std::uint8_t* const*>(srcRows), srcWidth, height,
                            reinterpret_cast<std::uint8_t* const*>(dstRows), dstWidth,
                            DataClass::kChannels, contrib)) {
            for (unsigned y = 0; y < height; ++y) {
                ScaleRow(srcRows, srcWidth, dstRows, dstWidth, y, contrib);
            }
        }
        FreeContributions(contrib);
    }

    // Every column of srcRows (width x srcHeight) resampled into dstRows (width x dstHeight).
    // Works one destination row at a time over whole source rows: the sums are the same as
    // column by column, but memory is read in order.
    void VertScale(const DataClass* const* srcRows, unsigned width, unsigned srcHeight,
                   DataClass** dstRows, unsigned dstHeight) const {
        LineContribType contrib =
            CalcContributions(dstHeight, srcHeight, double(dstHeight) / double(srcHeight));
        const std::size_t count = std::size_t{width} * DataClass::kChannels;
        std::vector<const std::uint8_t*> rows(static_cast<std::size_t>(contrib.Taps));
        for (unsigned y = 0; y < dstHeight; ++y) {
            for (std::size_t t = 0; t < rows.size(); ++t) {
                rows[t] = reinterpret_cast<const std::uint8_t*>(srcRows[contrib.TapStart[y] + t]);
            }
            BlendRows(rows.data(), &contrib.TapWeights[std::size_t{y} * rows.size()], contrib.Taps,
                      reinterpret_cast<std::uint8_t*>(dstRows[y]), count);
        }
        FreeContributions(contrib);
    }

    LineContribType CalcContributions(unsigned lineLength, unsigned srcLength, double scale) const;

    // Row `row` of srcRows resampled into row `row` of dstRows.
    void ScaleRow(const DataClass* const* srcRows, unsigned /*srcWidth*/, DataClass** dstRows,
                  unsigned dstWidth, unsigned row, const LineContribType& contrib) const {
        // The usual tap counts get a loop the compiler unrolls completely.
        switch (contrib.Taps) {
            case 1:
                return BlendRow<1>(srcRows[row], dstRows[row], dstWidth, contrib);
            case 2:
                return BlendRow<2>(srcRows[row], dstRows[row], dstWidth, contrib);
            case 3:
                return BlendRow<3>(srcRows[row], dstRows[row], dstWidth, contrib);
            case 4:
                return BlendRow<4>(srcRows[row], dstRows[row], dstWidth, contrib);
            case 5:
                return BlendRow<5>(srcRows[row], dstRows[row], dstWidth, contrib);
            default:
                return BlendRow<0>(srcRows[row], dstRows[row], dstWidth, contrib);
        }
    }

private:
    // One row of the horizontal pass with Taps taps, or contrib.Taps when Taps is 0.
    template <int Taps>
    static void BlendRow(const DataClass* src, DataClass* dst, unsigned dstWidth,
                         const LineContribType& contrib) {
        const int taps = Taps > 0 ? Taps : contrib.Taps;
        const std::int32_t* weights = contrib.TapWeights.data();
        for (unsigned x = 0; x < dstWidth; ++x, weights += taps) {
            const DataClass* p = src + contrib.TapStart[x];
            typename DataClass::_Accumulator acc;
            for (int t = 0; t < taps; ++t) {
                acc.Accumulate(weights[t], p[t]);
            }
            acc.Store(dst[x]);
        }
    }

    // Left and Right of one output position, clamped to the source and to the window.
    static void SetWindow(ContributionType& c, double center, double width, unsigned windowSize,
                          unsigned srcLength);
    // The 8-bit weights before normalisation; returns their total.
    std::int32_t FixedWeights(ContributionType& c, double center, double fscale) const;
    // Reductions beyond 256 times truncate every 8-bit weight to 0, which would turn the
    // picture black; such positions take their weights from the filter at full precision.
    void PreciseWeights(ContributionType& c, double center, double fscale) const;

    const PLContribDef& filter_;
};

template <class DataClass>
LineContribType C2PassScale<DataClass>::CalcContributions(unsigned lineLength, unsigned srcLength,
                                                          double scale) const {
    const double filterWidth = filter_.GetWidth();
    double width = filterWidth;
    double fscale = 1.0;
    if (scale < 1.0) {
        width = filterWidth / scale;
        fscale = scale;
    }
    const unsigned windowSize = 2 * static_cast<unsigned>(std::ceil(width)) + 1;
    LineContribType res = AllocContributions(lineLength, windowSize);
    for (unsigned u = 0; u < lineLength; ++u) {
        ContributionType& c = res.ContribRow[u];
        const double center = (u + 0.5) / scale - 0.5;
        SetWindow(c, center, width, windowSize, srcLength);
        const std::int32_t total = FixedWeights(c, center, fscale);
        DUO_ASSERT(total >= 0, "dTotalWeight >= 0");
        if (total > 0) {
            NormaliseWeights(c, total);
        } else {
            PreciseWeights(c, center, fscale);
        }
    }
    PadContributions(res, srcLength);
    return res;
}

template <class DataClass>
void C2PassScale<DataClass>::SetWindow(ContributionType& c, double center, double width,
                                       unsigned windowSize, unsigned srcLength) {
    std::int32_t left = std::max(static_cast<std::int32_t>(std::floor(center - width)), 0);
    std::int32_t right = std::min(static_cast<std::int32_t>(std::ceil(center + width)),
                                  static_cast<std::int32_t>(srcLength) - 1);
    if (right - left + 1 > static_cast<std::int32_t>(windowSize)) {
        if (left < static_cast<std::int32_t>(srcLength)) {
            ++left;
        } else {
            --right;
        }
    }
    c.Left = left;
    c.Right = right;
}

template <class DataClass>
std::int32_t C2PassScale<DataClass>::FixedWeights(ContributionType& c, double center,
                                                  double fscale) const {
    std::int32_t total = 0;
    for (std::int32_t k = c.Left; k <= c.Right; ++k) {
        const double weight = fscale * filter_.Filter(fscale * (center - k)) * 256.0;
        c.Weights[k - c.Left] = static_cast<std::int32_t>(weight);
        total += c.Weights[k - c.Left];
    }
    return total;
}

template <class DataClass>
void C2PassScale<DataClass>::PreciseWeights(ContributionType& c, double center,
                                            double fscale) const {
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(c.Right - c.Left + 1));
    double total = 0.0;
    for (std::int32_t k = c.Left; k <= c.Right; ++k) {
        values.push_back(filter_.Filter(fscale * (center - k)));
        total += values.back();
    }
    if (total > 0.0) {
        ShareByCumulativeRounding(values, c);
    }
}
