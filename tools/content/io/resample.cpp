/*
 * Scales pictures through C2PassScale, either whole or after cutting them to the target's aspect.
 * FitCrop chooses the rectangle, Crop copies it, and Resample picks the scaler's pixel type from
 * the channel count. An empty Pixmap is the failure result throughout.
 */
#include "io/resample.h"

#include <algorithm>
#include <cstring>

#include "content/pl2passscale.h"

namespace tool {

namespace {

template <class Data>
Pixmap ScaleWith(const Pixmap& picture, int width, int height) {
    const PLHammingContribDef filter(0.5);
    const C2PassScale<Data> scaler(filter);
    const ScaledPixels pixels =
        scaler.Scale(picture.pixels.data(), picture.width, picture.height, width, height);
    if (!pixels) {
        return Pixmap();
    }
    Pixmap out(width, height, picture.channels);
    // Relies on the scaler returning rows without padding, in the source's channel count.
    std::memcpy(out.pixels.data(), pixels.get(), out.pixels.size());
    return out;
}

}  // namespace

Pixmap Resample(const Pixmap& picture, int width, int height) {
    if (picture.Empty() || width < 1 || height < 1) {
        return Pixmap();
    }
    return picture.channels == 4 ? ScaleWith<CDataRGBA_UBYTE>(picture, width, height)
                                 : ScaleWith<CDataRGB_UBYTE>(picture, width, height);
}

Pixmap FitCrop(const Pixmap& picture, int width, int height) {
    if (picture.Empty() || width < 1 || height < 1) {
        return Pixmap();
    }
    int cw = picture.width;
    // Full width is tried first, full height if that is too tall. 400x300 for 100x100 gives ch =
    // 400, over 300, so the crop becomes 300x300 at x = 50. The 64-bit product avoids overflow.
    int ch = int(int64_t(picture.width) * height / width);
    if (ch > picture.height) {
        ch = picture.height;
        cw = std::max(1, int(int64_t(picture.height) * width / height));
    }
    const Pixmap crop = Crop(picture, (picture.width - cw) / 2, (picture.height - ch) / 2, cw, ch);
    return Resample(crop, width, height);
}

}  // namespace tool
