// Resizing pictures for the content: the game's own two-pass Hamming resampler
// (C2PassScale, width 0.5), so tool output matches what the game would compute.
#pragma once

#include "io/pixmap.h"

namespace tool {

// Empty when a size is below 1 or memory is short.
Pixmap Resample(const Pixmap& picture, int width, int height);

// The largest centred crop of the picture's aspect w : h, resampled to w x h.
Pixmap FitCrop(const Pixmap& picture, int width, int height);

}  // namespace tool
