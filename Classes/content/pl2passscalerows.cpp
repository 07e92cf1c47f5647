#include "content/pl2passscalerows.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "content/pl2passscale.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define DUO_X86_64 1
#endif

namespace {

PLKernel Detected() {
#if DUO_X86_64
    static const PLKernel kernel = __builtin_cpu_supports("avx2") ? PLKernel::Avx2 : PLKernel::Sse2;
    return kernel;
#else
    return PLKernel::Scalar;
#endif
}

PLKernel& Forced() {
    static PLKernel forced = PLKernel::Avx2;
    return forced;
}

// Bytes blended per step of the vertical pass: the sums of one block stay in the first-level
// cache.
constexpr std::size_t kBlendBlock = 1024;

// With non-negative weights adding up to at most 256 no sum can exceed 255 * 256 + 128, so
// 16-bit sums give the same results as 32-bit ones with twice the lanes per instruction.
bool FitsSixteenBitSums(const std::int32_t* weights, int taps) {
    std::int64_t sum = 0;
    for (int t = 0; t < taps; ++t) {
        if (weights[t] < 0) {
            return false;
        }
        sum += weights[t];
    }
    return sum <= 256;
}

// Inlined into each kernel below, which the compiler then vectorises for its instructions.
template <class Sum>
[[gnu::always_inline]] inline void BlendAll(const std::uint8_t* const* rows,
                                            const std::int32_t* weights, int taps,
                                            std::uint8_t* dst, std::size_t count) {
    for (std::size_t offset = 0; offset < count; offset += kBlendBlock) {
        const std::size_t n = std::min(kBlendBlock, count - offset);
        Sum sums[kBlendBlock] = {};
        for (int t = 0; t < taps; ++t) {
            const std::uint8_t* src = rows[t] + offset;
            const Sum weight = static_cast<Sum>(weights[t]);
            for (std::size_t i = 0; i < n; ++i) {
                sums[i] = static_cast<Sum>(sums[i] + weight * src[i]);
            }
        }
        for (std::size_t i = 0; i < n; ++i) {
            dst[offset + i] = static_cast<std::uint8_t>((sums[i] + 128) / 256);
        }
    }
}

void BlendAllSixteen(const std::uint8_t* const* rows, const std::int32_t* weights, int taps,
                     std::uint8_t* dst, std::size_t count) {
    BlendAll<std::uint16_t>(rows, weights, taps, dst, count);
}

#if DUO_X86_64
// Sixteen bytes at a time, every tap summed in a register before the next sixteen; the last
// few bytes of the row the plain way.
__attribute__((target("avx2"))) void BlendAllSixteenAvx2(const std::uint8_t* const* rows,
                                                         const std::int32_t* weights, int taps,
                                                         std::uint8_t* dst, std::size_t count) {
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        __m256i sums = _mm256_set1_epi16(128);
        for (int t = 0; t < taps; ++t) {
            const __m256i bytes = _mm256_cvtepu8_epi16(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[t] + i)));
            sums = _mm256_add_epi16(
                sums, _mm256_mullo_epi16(bytes, _mm256_set1_epi16(static_cast<short>(weights[t]))));
        }
        const __m256i narrow = _mm256_srli_epi16(sums, 8);
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(narrow, narrow), 0xD8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm256_castsi256_si128(packed));
    }
    for (; i < count; ++i) {
        int sum = 128;
        for (int t = 0; t < taps; ++t) {
            sum += weights[t] * rows[t][i];
        }
        dst[i] = static_cast<std::uint8_t>(sum / 256);
    }
}
#endif

// The weights of a pass, taken two taps at a time: pair q of position x holds taps 2q and
// 2q + 1 (0 past the last tap) as the low and high 16 bits of one word.
struct PairedWeights {
    int pairs = 0;
    std::vector<std::int32_t> words;  // positions x pairs
};

// Empty (pairs 0) when a weight is negative or above 16 bits: the lanes would not hold it
// the way the plain sums do.
PairedWeights PairWeights(const LineContribType& contrib) {
    PairedWeights paired;
    const int taps = contrib.Taps;
    for (const std::int32_t w : contrib.TapWeights) {
        if (w < 0 || w > 256) {
            return paired;
        }
    }
    paired.pairs = (taps + 1) / 2;
    const std::size_t positions = contrib.TapStart.size();
    paired.words.assign(positions * static_cast<std::size_t>(paired.pairs), 0);
    for (std::size_t x = 0; x < positions; ++x) {
        const std::int32_t* w = &contrib.TapWeights[x * static_cast<std::size_t>(taps)];
        for (int t = 0; t < taps; ++t) {
            const auto shift = static_cast<unsigned>((t % 2) * 16);
            paired.words[x * static_cast<std::size_t>(paired.pairs) + static_cast<size_t>(t / 2)] |=
                static_cast<std::int32_t>(static_cast<std::uint32_t>(w[t]) << shift);
        }
    }
    return paired;
}

// One position of one row the plain way, where the vector loads would leave the row.
void PlainPosition(const std::uint8_t* pixel, const std::int32_t* weights, int taps, int channels,
                   std::uint8_t* out) {
    for (int c = 0; c < channels; ++c) {
        std::int32_t sum = 0;
        for (int t = 0; t < taps; ++t) {
            sum += weights[t] * pixel[t * channels + c];
        }
        out[c] = static_cast<std::uint8_t>((sum + 128) / 256);
    }
}

// What a row's pass needs: its weights, both ways.
struct RowPass {
    const LineContribType& contrib;
    const PairedWeights& paired;
    unsigned dstWidth;
    std::size_t rowBytes;  // of a source row
};

// Whether the 8-byte loads of position x stay inside the source row.
template <int C>
bool LoadsFit(const RowPass& pass, unsigned x) {
    const auto lastLoad =
        (static_cast<std::size_t>(pass.contrib.TapStart[x]) + 2 * (pass.paired.pairs - 1)) * C;
    return lastLoad + 8 <= pass.rowBytes;
}

template <int C>
void StorePixel(std::uint32_t packed, std::uint8_t* out) {
    std::memcpy(out, &packed, C);
}

#if DUO_X86_64
// The sums of one position: two pixels' 16-bit channels interleaved, times both weights.
template <int C>
__m128i SumsSse2(const std::uint8_t* p, const std::int32_t* words, int pairs) {
    const __m128i zero = _mm_setzero_si128();
    __m128i sums = _mm_set1_epi32(128);
    for (int q = 0; q < pairs; ++q, p += 2 * C) {
        const __m128i wide =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
        const __m128i both = _mm_unpacklo_epi16(wide, _mm_srli_si128(wide, 2 * C));
        sums = _mm_add_epi32(sums, _mm_madd_epi16(both, _mm_set1_epi32(words[q])));
    }
    return _mm_srli_epi32(sums, 8);
}

std::uint32_t PackSse2(__m128i sums) {
    const __m128i narrow = _mm_packs_epi32(sums, sums);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(narrow, narrow)));
}

template <int C>
void RowSse2(const std::uint8_t* src, std::uint8_t* dst, const RowPass& pass) {
    const int pairs = pass.paired.pairs;
    const int taps = pass.contrib.Taps;
    for (unsigned x = 0; x < pass.dstWidth; ++x) {
        const std::uint8_t* p = src + static_cast<std::size_t>(pass.contrib.TapStart[x]) * C;
        if (LoadsFit<C>(pass, x)) {
            const __m128i sums =
                SumsSse2<C>(p, &pass.paired.words[static_cast<std::size_t>(x) * pairs], pairs);
            StorePixel<C>(PackSse2(sums), dst + static_cast<std::size_t>(x) * C);
        } else {
            PlainPosition(p, &pass.contrib.TapWeights[static_cast<std::size_t>(x) * taps], taps, C,
                          dst + static_cast<std::size_t>(x) * C);
        }
    }
}

// The byte shuffles that put two neighbouring pixels of four loaded ones side by side in
// 16-bit lanes, channel by channel: pixels 0 and 1, then 2 and 3 (-1 makes a zero byte).
template <int C>
__attribute__((target("avx2"))) __m256i PairShuffle(int second) {
    alignas(16) std::int8_t mask[16];
    for (int c = 0; c < 4; ++c) {
        const bool real = c < C;
        mask[4 * c + 0] = real ? static_cast<std::int8_t>((2 * second) * C + c) : -1;
        mask[4 * c + 1] = -1;
        mask[4 * c + 2] = real ? static_cast<std::int8_t>((2 * second + 1) * C + c) : -1;
        mask[4 * c + 3] = -1;
    }
    const __m128i lane = _mm_load_si128(reinterpret_cast<const __m128i*>(mask));
    return _mm256_broadcastsi128_si256(lane);
}

// Whether the 16-byte loads of position x (four pixels each) stay inside the source row.
template <int C>
bool QuadLoadsFit(const RowPass& pass, unsigned x, int quads) {
    const auto lastLoad =
        (static_cast<std::size_t>(pass.contrib.TapStart[x]) + 4 * (quads - 1)) * C;
    return lastLoad + 16 <= pass.rowBytes;
}

// The rounded sums of position x for two rows, one in each 128-bit half (they share every
// weight), four taps a step: one load of four pixels per row, a shuffle for each pair of them.
template <int C>
__attribute__((target("avx2"))) inline __m256i TwoRowSumsAvx2(const std::uint8_t* src0,
                                                              const std::uint8_t* src1,
                                                              std::size_t at,
                                                              const std::int32_t* words, int pairs,
                                                              __m256i first, __m256i second) {
    __m256i sums = _mm256_set1_epi32(128);
    for (int q = 0; q < pairs; q += 2) {
        const std::size_t byte = at + static_cast<std::size_t>(q) * 2 * C;
        const __m256i pixels = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src0 + byte))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(src1 + byte)), 1);
        sums = _mm256_add_epi32(sums, _mm256_madd_epi16(_mm256_shuffle_epi8(pixels, first),
                                                        _mm256_set1_epi32(words[q])));
        if (q + 1 < pairs) {
            sums = _mm256_add_epi32(sums, _mm256_madd_epi16(_mm256_shuffle_epi8(pixels, second),
                                                            _mm256_set1_epi32(words[q + 1])));
        }
    }
    return _mm256_srli_epi32(sums, 8);
}

// Four neighbouring positions' sums (each for two rows) as bytes: 16 a row, of which the
// first 4 * C are the four pixels.
template <int C>
__attribute__((target("avx2"))) inline __m256i PackFourAvx2(__m256i s0, __m256i s1, __m256i s2,
                                                            __m256i s3) {
    const __m256i bytes =
        _mm256_packus_epi16(_mm256_packs_epi32(s0, s1), _mm256_packs_epi32(s2, s3));
    if constexpr (C == 4) {
        return bytes;
    }
    const __m128i squeeze = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    return _mm256_shuffle_epi8(bytes, _mm256_broadcastsi128_si256(squeeze));
}

// Two rows at once; four positions at a time where their loads and a 16-byte store fit.
template <int C>
__attribute__((target("avx2"))) void TwoRowsAvx2(const std::uint8_t* src0, const std::uint8_t* src1,
                                                 std::uint8_t* dst0, std::uint8_t* dst1,
                                                 const RowPass& pass) {
    const int pairs = pass.paired.pairs;
    const int quads = (pairs + 1) / 2;
    const int taps = pass.contrib.Taps;
    const __m256i first = PairShuffle<C>(0);
    const __m256i second = PairShuffle<C>(1);
    const auto start = [&](unsigned x) {
        return static_cast<std::size_t>(pass.contrib.TapStart[x]) * C;
    };
    const auto words = [&](unsigned x) {
        return &pass.paired.words[static_cast<std::size_t>(x) * pairs];
    };
    const std::size_t dstBytes = static_cast<std::size_t>(pass.dstWidth) * C;
    unsigned x = 0;
    for (; x + 4 <= pass.dstWidth && QuadLoadsFit<C>(pass, x + 3, quads) &&
           static_cast<std::size_t>(x) * C + 16 <= dstBytes;
         x += 4) {
        __m256i s[4];
        for (unsigned k = 0; k < 4; ++k) {
            s[k] = TwoRowSumsAvx2<C>(src0, src1, start(x + k), words(x + k), pairs, first, second);
        }
        const __m256i bytes = PackFourAvx2<C>(s[0], s[1], s[2], s[3]);
        const std::size_t out = static_cast<std::size_t>(x) * C;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst0 + out), _mm256_castsi256_si128(bytes));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst1 + out),
                         _mm256_extracti128_si256(bytes, 1));
    }
    for (; x < pass.dstWidth; ++x) {
        const std::size_t out = static_cast<std::size_t>(x) * C;
        if (!QuadLoadsFit<C>(pass, x, quads)) {
            const std::int32_t* w = &pass.contrib.TapWeights[static_cast<std::size_t>(x) * taps];
            PlainPosition(src0 + start(x), w, taps, C, dst0 + out);
            PlainPosition(src1 + start(x), w, taps, C, dst1 + out);
            continue;
        }
        const __m256i sums =
            TwoRowSumsAvx2<C>(src0, src1, start(x), words(x), pairs, first, second);
        StorePixel<C>(PackSse2(_mm256_castsi256_si128(sums)), dst0 + out);
        StorePixel<C>(PackSse2(_mm256_extracti128_si256(sums, 1)), dst1 + out);
    }
}

template <int C>
void RowsWith(PLKernel kernel, const std::uint8_t* const* src, unsigned height,
              std::uint8_t* const* dst, const RowPass& pass) {
    unsigned y = 0;
    if (kernel == PLKernel::Avx2) {
        for (; y + 2 <= height; y += 2) {
            TwoRowsAvx2<C>(src[y], src[y + 1], dst[y], dst[y + 1], pass);
        }
    }
    for (; y < height; ++y) {
        RowSse2<C>(src[y], dst[y], pass);
    }
}
#endif

}  // namespace

PLKernel PLActiveKernel() {
    return std::min(Forced(), Detected());
}

void PLForceKernel(PLKernel kernel) {
    Forced() = kernel;
}

void PLUnforceKernel() {
    Forced() = PLKernel::Avx2;
}

bool HorizontalRows(const std::uint8_t* const* src, unsigned srcWidth, unsigned height,
                    std::uint8_t* const* dst, unsigned dstWidth, int channels,
                    const LineContribType& contrib) {
#if DUO_X86_64
    const PLKernel kernel = PLActiveKernel();
    if (kernel == PLKernel::Scalar || (channels != 3 && channels != 4) || contrib.Taps < 1) {
        return false;
    }
    const PairedWeights paired = PairWeights(contrib);
    if (paired.pairs == 0) {
        return false;
    }
    const RowPass pass{contrib, paired, dstWidth,
                       static_cast<std::size_t>(srcWidth) * static_cast<std::size_t>(channels)};
    if (channels == 3) {
        RowsWith<3>(kernel, src, height, dst, pass);
    } else {
        RowsWith<4>(kernel, src, height, dst, pass);
    }
    return true;
#else
    (void)src, (void)srcWidth, (void)height, (void)dst, (void)dstWidth, (void)channels,
        (void)contrib;
    return false;
#endif
}

void BlendRows(const std::uint8_t* const* rows, const std::int32_t* weights, int taps,
               std::uint8_t* dst, std::size_t count) {
    if (!FitsSixteenBitSums(weights, taps)) {
        BlendAll<std::int32_t>(rows, weights, taps, dst, count);
        return;
    }
#if DUO_X86_64
    if (PLActiveKernel() == PLKernel::Avx2) {
        BlendAllSixteenAvx2(rows, weights, taps, dst, count);
        return;
    }
#endif
    BlendAllSixteen(rows, weights, taps, dst, count);
}
