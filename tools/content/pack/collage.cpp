/*
 * Crops up to four pictures to the cells of a white canvas and copies each in, row by row.
 */
#include "pack/collage.h"

#include <algorithm>

#include "io/resample.h"

namespace tool {

Pixmap CataloguePicture(const std::vector<Pixmap>& bases) {
    Pixmap out(240, 200, 3);
    std::fill(out.pixels.begin(), out.pixels.end(), uint8_t(255));
    if (bases.empty()) {
        return out;
    }
    for (size_t i = 0; i < 4; ++i) {
        // With two bases the four cells take 0, 1, 1 and 1.
        const Pixmap& b = bases[std::min(i, bases.size() - 1)];
        const Pixmap tile = FitCrop(b, 116, 96);
        const int ox = 2 + int(i % 2) * 120;
        const int oy = 2 + int(i / 2) * 100;
        for (int y = 0; y < tile.height; ++y) {
            std::copy_n(tile.At(0, y), size_t(tile.width) * 3, out.At(ox, oy + y));
        }
    }
    return out;
}

}  // namespace tool
