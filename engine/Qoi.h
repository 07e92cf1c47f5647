// The "Quite OK Image" format: lossless RGB or RGBA in runs, colours recently seen, small
// differences from the pixel before, and whole colours, one byte-aligned operation after
// another. The content pipeline writes a sprite sheet this way where it decodes faster than
// its PNG (flat drawn art decodes several times as fast), so the game reads it too, told by
// its content as PNG and JPEG are, and checked as any outside bytes are: a header that does
// not read or a stream that ends before its last pixel gives no picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Qoi {
public:
    struct Header {
        uint32_t width = 0;
        uint32_t height = 0;
        int channels = 0;  // 3 or 4: whether the picture has an alpha channel
    };

    // The 14-byte header: the magic "qoif", the size and the channel count.
    static bool ReadHeader(const uint8_t* data, size_t size, Header& header);
    // Every pixel of the picture into out, width * height * outChannels bytes, rows packed
    // (outChannels 3 drops the alpha, 4 gives 255 to a picture without one). False when the
    // operations end before the last pixel; out is then undefined.
    static bool Decode(const uint8_t* data, size_t size, const Header& header, uint8_t* out,
                       int outChannels);
    // The picture (width * height * channels bytes, rows packed) encoded; channels 3 or 4.
    static std::vector<uint8_t> Encode(const uint8_t* pixels, uint32_t width, uint32_t height,
                                       int channels);
};

}  // namespace engine
