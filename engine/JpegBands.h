// A baseline JPEG with a restart marker after every row of blocks is made of rows that decode
// independently, so a large one is cut into bands of whole rows, each given the picture's
// own header with its band's height, and the bands are decoded side by side on worker
// threads straight into their rows of the output. The content pipeline writes its JPEGs
// that way; any other JPEG (no such markers, chroma at a lower resolution, whose bands
// would blend at their edges otherwise, a progressive one) is left to the plain decoder.
// Exactly the pixels the plain decoder gives.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

class JpegBands {
public:
    // Pictures with fewer rows than this decode faster whole than a thread starts.
    static constexpr int kLeastHeight = 256;

    // Decodes width x height pixels of TurboJPEG's pixelFormat into out, rows pitch bytes
    // apart, in bands. False when the picture is not one to cut (out is then untouched) or a
    // band cannot be decoded (out is then undefined); a plain decode is the answer to both.
    static bool Decode(const uint8_t* data, size_t size, int width, int height, int pixelFormat,
                       uint8_t* out, int pitch);
};

}  // namespace engine
