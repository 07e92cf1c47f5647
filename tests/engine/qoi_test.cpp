#include "engine/Qoi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Image.h"

namespace {

using engine::Image;
using engine::PixelFormat;
using engine::Qoi;

// A picture that takes every kind of operation: long runs (past the longest one operation
// holds), colours seen a while ago, small and middling steps, jumps, and alpha that changes.
std::vector<uint8_t> Picture(uint32_t width, uint32_t height, int channels) {
    std::vector<uint8_t> pixels;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const bool flat = y % 4 == 0;
            const uint32_t v = flat ? 40 : (x * 7 + y * 13) ^ (x % 5 == 0 ? 0xA5 : 0);
            const uint8_t rgba[4] = {uint8_t(v), uint8_t(flat ? 200 : v + x % 3),
                                     uint8_t(flat ? 10 : v * 3), uint8_t(y % 3 == 1 ? x : 255)};
            pixels.insert(pixels.end(), rgba, rgba + channels);
        }
    }
    return pixels;
}

// Decoded through Image, as the game reads a sheet, the picture comes back byte for byte in
// its own layout, and as a texture takes it with opaque alpha added where it has none.
TEST(QoiTest, DecodesWhatItEncodedInEitherLayout) {
    for (const int channels : {3, 4}) {
        SCOPED_TRACE(channels);
        const std::vector<uint8_t> pixels = Picture(300, 37, channels);
        const std::vector<uint8_t> file = Qoi::Encode(pixels.data(), 300, 37, channels);
        Image image;
        ASSERT_TRUE(image.InitWithImageData(file.data(), file.size())) << image.GetFailure();
        EXPECT_EQ(image.GetPixelFormat(),
                  channels == 4 ? PixelFormat::RGBA8888 : PixelFormat::RGB888);
        EXPECT_EQ(std::vector<uint8_t>(image.GetData(), image.GetData() + image.GetDataLen()),
                  pixels);
        PixelFormat natural = PixelFormat::RGBA8888;
        std::vector<uint8_t> rgba(300 * 37 * 4);
        ASSERT_TRUE(image.DecodeRgbaInto(file.data(), file.size(), 300, 37, rgba.data(), natural));
        EXPECT_EQ(natural, channels == 4 ? PixelFormat::RGBA8888 : PixelFormat::RGB888);
        for (size_t i = 0; i < 300 * 37; ++i) {
            ASSERT_EQ(rgba[i * 4], pixels[i * channels]) << i;
            ASSERT_EQ(rgba[i * 4 + 3], channels == 4 ? pixels[i * 4 + 3] : 255) << i;
        }
    }
}

// A file cut short, a header that lies about the size or the channels, gives no picture and
// a reason; nothing is read past the bytes (the sanitizer build checks that).
TEST(QoiTest, DamagedFilesGiveNoPicture) {
    const std::vector<uint8_t> pixels = Picture(64, 64, 4);
    const std::vector<uint8_t> file = Qoi::Encode(pixels.data(), 64, 64, 4);
    std::vector<uint8_t> taller = file;
    taller[11] = 65;  // one row more than the operations hold
    std::vector<uint8_t> huge = file;
    huge[5] = 0x01;  // 65,600 pixels across
    std::vector<uint8_t> twoChannels = file;
    twoChannels[12] = 2;
    struct Bad {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string why;
    };
    const Bad cases[] = {
        {"cut in the middle",
         {file.begin(), file.begin() + file.size() / 2},
         "the QOI picture ends before its last pixel"},
        {"end marker gone",
         {file.begin(), file.end() - 8},
         "the QOI picture ends before its last pixel"},
        {"header only",
         {file.begin(), file.begin() + 22},
         "the QOI picture ends before its last pixel"},
        {"taller than its pixels", taller, "the QOI picture ends before its last pixel"},
        {"huge", huge, "65600 x 64 pixels: more than 16384 a side or 64 megapixels"},
        {"two channels", twoChannels, "neither a PNG nor a JPEG"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy of its own size, so that a read past the end is one the sanitizer sees.
        const std::vector<uint8_t> bytes = c.bytes;
        Image image;
        EXPECT_FALSE(image.InitWithImageData(bytes.data(), bytes.size()));
        EXPECT_TRUE(image.IsEmpty());
        EXPECT_EQ(image.GetFailure(), c.why);
    }
}

}  // namespace
