/*
 * Compares two pictures pixel by pixel and builds both the figures and a picture of the result.
 * Compare settles the sizes first, since one index then addresses the same place in both; each
 * pixel is brought to four channels, measured by its worst channel and drawn either red or faded.
 * Describe later turns the stored figures and limits into text, without needing the pictures
 * again.
 */
#include "imagediff.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace imgdiff {

namespace {

using Pixel = std::array<uint8_t, 4>;

// Expects rows without padding and an index below width times height, which Compare ensures by
// matching the sizes first. Three-byte pixels get an alpha of 255.
Pixel At(const engine::Image& image, size_t index) {
    const int bytes = engine::BytesPerPixel(image.GetPixelFormat());
    const uint8_t* p = image.GetData() + index * static_cast<size_t>(bytes);
    return {p[0], p[1], p[2], bytes == 4 ? p[3] : uint8_t{255}};
}

// Alpha counts like a colour, so pictures that differ only in opacity do not match.
int LargestDifference(const Pixel& a, const Pixel& b) {
    int largest = 0;
    for (size_t c = 0; c < a.size(); ++c) {
        largest = std::max(largest, std::abs(int{a[c]} - int{b[c]}));
    }
    return largest;
}

// A quarter of the reference's brightness on white keeps its shapes readable under the red.
Pixel Faded(const Pixel& p) {
    // The weights add up to 100, so grey stays within 0 to 255. Black gives 255 - 255 / 4 = 192
    // and white stays 255, so no faded pixel can be taken for a red one.
    const int grey = (p[0] * 30 + p[1] * 59 + p[2] * 11) / 100;
    const auto value = static_cast<uint8_t>(255 - (255 - grey) / 4);
    return {value, value, value, 255};
}

std::string SizeText(const engine::Image& image) {
    return std::to_string(image.GetWidth()) + " x " + std::to_string(image.GetHeight());
}

}  // namespace

Comparison Compare(const engine::Image& actual, const engine::Image& reference,
                   const Limits& limits) {
    Comparison result;
    result.limits = limits;
    result.actualSize = SizeText(actual);
    result.referenceSize = SizeText(reference);
    // Two empty pictures have equal sizes but must not pass as a match, hence the test for
    // emptiness.
    result.sameSize = !actual.IsEmpty() && actual.GetWidth() == reference.GetWidth() &&
                      actual.GetHeight() == reference.GetHeight();
    if (!result.sameSize) {
        return result;
    }
    result.pixels =
        static_cast<size_t>(actual.GetWidth()) * static_cast<size_t>(actual.GetHeight());
    std::vector<uint8_t> diff;
    diff.reserve(result.pixels * 4);
    for (size_t i = 0; i < result.pixels; ++i) {
        const Pixel want = At(reference, i);
        const int difference = LargestDifference(At(actual, i), want);
        result.largestDifference = std::max(result.largestDifference, difference);
        // A difference equal to the tolerance still counts as equal.
        const bool outlier = difference > limits.tolerance;
        result.outliers += outlier ? 1 : 0;
        const Pixel shown = outlier ? Pixel{255, 0, 0, 255} : Faded(want);
        diff.insert(diff.end(), shown.begin(), shown.end());
    }
    result.diff.InitWithRawData(diff.data(), diff.size(), actual.GetWidth(), actual.GetHeight(),
                                engine::PixelFormat::RGBA8888);
    return result;
}

std::string Comparison::Describe() const {
    std::string text = actualSize + " against " + referenceSize;
    if (!sameSize) {
        return text + ": the sizes differ";
    }
    return text + ": " + std::to_string(outliers) + " of " + std::to_string(pixels) +
           " pixels differ by more than " + std::to_string(limits.tolerance) + " (at most " +
           std::to_string(largestDifference) + "), " + std::to_string(limits.outliers) + " allowed";
}

}  // namespace imgdiff
