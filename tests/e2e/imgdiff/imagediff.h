// Compares a picture with its reference pixel by pixel. A channel that differs by no more
// than the tolerance counts as equal (the renderer's rounding); a pixel with any channel
// beyond it is an outlier, and a few outliers may be allowed (antialiased edges). Pictures of
// different sizes never match.
#pragma once

#include <cstddef>
#include <string>

#include "engine/Image.h"

namespace imgdiff {

struct Limits {
    int tolerance = 8;    // per channel, 0..255
    size_t outliers = 0;  // pixels allowed beyond the tolerance
};

struct Comparison {
    Limits limits;
    std::string actualSize;  // "1280 x 800"
    std::string referenceSize;
    bool sameSize = false;
    size_t pixels = 0;
    size_t outliers = 0;
    int largestDifference = 0;  // over every channel of every pixel
    // The reference faded to grey with the outliers in red; empty when the sizes differ.
    engine::Image diff;

    bool Matches() const { return sameSize && outliers <= limits.outliers; }
    // "1280 x 800 against 1280 x 800: 4012 of 1024000 pixels differ by more than 8 (at most
    // 255), 500 allowed", or the two sizes.
    std::string Describe() const;
};

// RGB pictures compare as opaque RGBA.
Comparison Compare(const engine::Image& actual, const engine::Image& reference,
                   const Limits& limits);

}  // namespace imgdiff
