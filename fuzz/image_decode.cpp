// Picture decoding from untrusted bytes (downloaded archives carry pictures).
#include <cstddef>
#include <cstdint>

#include "engine/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Image image;
    // The lowest bit of the first byte picks the third argument and stays part of the picture
    // bytes; the size test keeps empty input from reading data[0].
    if (image.InitWithImageData(data, size, size > 0 && (data[0] & 1) != 0)) {
        // Widened before multiplying, so the product is not formed in int.
        const size_t expected = static_cast<size_t>(image.GetWidth()) *
                                static_cast<size_t>(image.GetHeight()) *
                                static_cast<size_t>(image.GetBitsPerPixel() / 8);
        if (expected != image.GetDataLen()) {
            __builtin_trap();
        }
    }
    return 0;
}
