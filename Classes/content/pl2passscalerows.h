// The inner loops of C2PassScale with vector instructions (BlendRows, the vertical pass, is
// here too), giving exactly the bytes the plain loops give: the same integer weights, the
// same sums (every product and sum fits the lanes used), the same rounding.
//
// The horizontal pass takes a row's taps two at a time: two neighbouring pixels are put side
// by side channel by channel in 16-bit lanes and multiplied with their two weights by one
// multiply-add (pmaddwd), giving one 32-bit sum per channel. With SSE2 a row is done on its
// own, from 8-byte loads; with AVX2 two rows at once, one in each half of the registers
// (every row has the same weights), from 16-byte loads of four pixels split into pairs by a
// shuffle, and four positions are stored at once. The vertical pass sums 16 bytes in a
// register over all its taps. SSE2 is part of x86-64, so it is always there; AVX2 is used
// where the processor has it (asked once, at run time). Elsewhere, for pixel sizes other
// than 3 and 4 bytes, and for weights outside 0 to 256 (no filter the game uses), the plain
// loops run. Positions whose loads would reach past the end of their row are done the plain
// way.
#pragma once

#include <cstddef>
#include <cstdint>

struct LineContribType;

enum class PLKernel { Scalar, Sse2, Avx2 };

// The kernel the passes use: the widest this processor has, unless forced.
PLKernel PLActiveKernel();
// For tests and benchmarks, which compare the kernels' results: a kernel the processor lacks
// falls back to the next narrower one. Not thread-safe; set it before resampling.
void PLForceKernel(PLKernel kernel);
void PLUnforceKernel();

// Every row of src (srcWidth pixels of `channels` bytes, height rows) through the weights
// into dst (dstWidth pixels); false (nothing done) when no vector kernel takes the pixel size
// or the plain loops are in use.
bool HorizontalRows(const std::uint8_t* const* src, unsigned srcWidth, unsigned height,
                    std::uint8_t* const* dst, unsigned dstWidth, int channels,
                    const LineContribType& contrib);
