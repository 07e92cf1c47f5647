/*
 * Checks how Image turns PNG, JPEG and raw bytes into pixels, and what it is left holding when it
 * cannot. A parameterized test decodes small sample pictures and compares layout and first pixel
 * with a table. The other tests save and reload PNGs, feed in bad input and expect an exact
 * failure text, and damage PNG chunks. Several reuse one Image across calls, so they also check
 * that a later call replaces or clears what an earlier one left.
 */
#include "engine/Image.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

using engine::Image;
using engine::PixelFormat;

std::string Sample(const std::string& name) {
    return std::string(DUO_SOURCE_DIR) + "/tests/engine/data/" + name;
}

// A file that cannot be opened gives an empty vector, not an error, so the decode test asserts
// that it got bytes before judging the decode.
std::vector<uint8_t> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One row of the decode table. When decodes is false the test stops after checking that the image
// is empty, so the fields after it are not looked at.
struct DecodeCase {
    const char* file;
    bool jpegAsRgba;
    bool decodes;
    int bitsPerPixel;
    // The top-left pixel (left half of the picture) and its alpha when there is one.
    int r, g, b, a;
};

class ImageDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(ImageDecodeTest, GivesTheDocumentedLayout) {
    const DecodeCase& c = GetParam();
    const std::vector<uint8_t> bytes = Bytes(Sample(c.file));
    ASSERT_FALSE(bytes.empty());
    Image image;
    ASSERT_EQ(image.InitWithImageData(bytes.data(), bytes.size(), c.jpegAsRgba), c.decodes);
    if (!c.decodes) {
        EXPECT_TRUE(image.IsEmpty());
        return;
    }
    EXPECT_EQ(image.GetWidth(), 8);
    EXPECT_EQ(image.GetHeight(), 8);
    EXPECT_EQ(image.GetBitsPerPixel(), c.bitsPerPixel);
    EXPECT_EQ(image.HasAlpha(), c.bitsPerPixel == 32);
    EXPECT_EQ(image.GetPixelFormat(),
              c.bitsPerPixel == 32 ? PixelFormat::RGBA8888 : PixelFormat::RGB888);
    // Rows are packed without padding: 8 x 8 pixels take 192 bytes at 24 bits and 256 at 32. This
    // is an ASSERT because the pixel reads below rely on the length.
    ASSERT_EQ(image.GetDataLen(), 8u * 8u * c.bitsPerPixel / 8);
    const uint8_t* p = image.GetData();
    // JPEG is lossy, so colours may stray by up to 4 a channel; alpha is compared exactly.
    EXPECT_NEAR(p[0], c.r, 4);
    EXPECT_NEAR(p[1], c.g, 4);
    EXPECT_NEAR(p[2], c.b, 4);
    if (c.bitsPerPixel == 32) {
        EXPECT_EQ(p[3], c.a);
    }
}

// The same file appears with and without jpegAsRgba where the flag matters: rgb.jpg gains an
// opaque alpha, while grey.jpg decodes to three equal channels without it and is refused with it.
INSTANTIATE_TEST_SUITE_P(
    Samples, ImageDecodeTest,
    ::testing::Values(DecodeCase{"rgb.jpg", false, true, 24, 220, 30, 20, 0},
                      DecodeCase{"rgb.jpg", true, true, 32, 220, 30, 20, 255},
                      DecodeCase{"cmyk.jpg", false, true, 24, 220, 30, 20, 0},
                      DecodeCase{"grey.jpg", false, true, 24, 128, 128, 128, 0},
                      DecodeCase{"grey.jpg", true, false, 0, 0, 0, 0, 0},
                      DecodeCase{"palette.png", false, true, 24, 220, 30, 20, 0},
                      DecodeCase{"palette_transparent.png", false, true, 32, 220, 30, 20, 0},
                      DecodeCase{"grey_alpha.png", false, true, 32, 100, 100, 100, 50},
                      // the option concerns JPEGs only
                      DecodeCase{"palette.png", true, true, 24, 220, 30, 20, 0}));

TEST(ImageTest, PngsKeepTheirAlphaOrLackOfItThroughSaveAndLoad) {
    const duo_test::TempDir folder;
    const std::filesystem::path dir = folder.Path();
    const uint8_t rgb[2 * 2 * 3] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // Red under zero alpha and full green at alpha 128 must come back unchanged, so a save or load
    // that multiplied colour by alpha would fail here.
    const uint8_t rgba[2 * 1 * 4] = {255, 0, 0, 0, 0, 255, 0, 128};
    Image opaque;
    Image translucent;
    ASSERT_TRUE(opaque.InitWithRawData(rgb, sizeof rgb, 2, 2, PixelFormat::RGB888));
    ASSERT_TRUE(translucent.InitWithRawData(rgba, sizeof rgba, 2, 1, PixelFormat::RGBA8888));
    ASSERT_TRUE(opaque.SaveToFile((dir / "opaque.png").string()));
    ASSERT_TRUE(translucent.SaveToFile((dir / "translucent.png").string()));

    Image back;
    ASSERT_TRUE(back.InitWithImageFile((dir / "opaque.png").string()));
    EXPECT_EQ(back.GetBitsPerPixel(), 24);
    EXPECT_EQ(std::vector<uint8_t>(back.GetData(), back.GetData() + back.GetDataLen()),
              std::vector<uint8_t>(rgb, rgb + sizeof rgb));
    // Loads into the image that still holds the 24-bit picture, so the format must be replaced
    // along with the pixels.
    ASSERT_TRUE(back.InitWithImageFile((dir / "translucent.png").string()));
    EXPECT_EQ(back.GetBitsPerPixel(), 32);
    EXPECT_EQ(std::vector<uint8_t>(back.GetData(), back.GetData() + back.GetDataLen()),
              std::vector<uint8_t>(rgba, rgba + sizeof rgba));
}

// Each failure leaves the image empty and says why, for the warning of whoever knows the file.
TEST(ImageTest, BadInputLeavesTheImageEmptyAndSaysWhy) {
    const std::vector<uint8_t> jpeg = Bytes(Sample("rgb.jpg"));
    const std::vector<uint8_t> grey = Bytes(Sample("grey.jpg"));
    const std::vector<uint8_t> png = Bytes(Sample("palette.png"));
    std::vector<uint8_t> huge = png;  // declares 100000 pixels across in its header
    // A PNG's width is the big-endian number at bytes 16 to 19, after the 8-byte signature and
    // IHDR's length and type. 0x000186A0 is 100000; the height stays 8, as the expected message
    // shows. The chunk's CRC is not updated, so the size must be what gets reported.
    huge[16] = 0;
    huge[17] = 0x01;
    huge[18] = 0x86;
    huge[19] = 0xA0;
    const std::vector<uint8_t> garbage(100, 0x5a);
    const std::vector<uint8_t> svg = {'<', 's', 'v', 'g', '>'};  // only PNG and JPEG
    // Twelve bytes are exactly 2 x 2 pixels of RGB888, but short of the 16 that RGBA8888 needs;
    // the raw cases below depend on that.
    const uint8_t pixels[12] = {};
    struct Bad {
        const char* what;
        std::function<bool(Image&)> init;
        const char* why;
    };
    const Bad cases[] = {
        {"garbage", [&](Image& i) { return i.InitWithImageData(garbage.data(), garbage.size()); },
         "neither a PNG nor a JPEG"},
        {"svg", [&](Image& i) { return i.InitWithImageData(svg.data(), svg.size()); },
         "neither a PNG nor a JPEG"},
        {"truncated PNG", [&](Image& i) { return i.InitWithImageData(png.data(), png.size() / 2); },
         "a PNG chunk runs past the end of the bytes"},
        {"JPEG marker only", [&](Image& i) { return i.InitWithImageData(jpeg.data(), 3, true); },
         "its header declares no size"},
        {"huge", [&](Image& i) { return i.InitWithImageData(huge.data(), huge.size()); },
         "100000 x 8 pixels: more than 16384 a side or 64 megapixels"},
        {"grey as RGBA",
         [&](Image& i) { return i.InitWithImageData(grey.data(), grey.size(), true); },
         "a grey JPEG, where colour is needed"},
        {"null", [&](Image& i) { return i.InitWithImageData(nullptr, 10); }, "no bytes"},
        {"no size", [&](Image& i) { return i.InitWithImageData(png.data(), 0); }, "no bytes"},
        {"missing file", [&](Image& i) { return i.InitWithImageFile("/no/such/picture.png"); },
         "the file cannot be read"},
        {"short raw rows",
         [&](Image& i) {
             return i.InitWithRawData(pixels, sizeof pixels, 2, 2, PixelFormat::RGBA8888);
         },
         "fewer bytes than its pixels take"},
        {"no raw size",
         [&](Image& i) {
             return i.InitWithRawData(pixels, sizeof pixels, 0, 2, PixelFormat::RGB888);
         },
         "no pixels"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.what);
        Image image;
        // Starts from a valid picture, so that IsEmpty below proves the failed call dropped it and
        // did not merely leave a new image untouched.
        ASSERT_TRUE(image.InitWithRawData(pixels, sizeof pixels, 2, 2, PixelFormat::RGB888));
        EXPECT_FALSE(c.init(image));
        EXPECT_TRUE(image.IsEmpty());
        EXPECT_EQ(image.GetBitsPerPixel(), 0);
        EXPECT_EQ(image.GetFailure(), c.why);
        // A success afterwards forgets the failure.
        ASSERT_TRUE(image.InitWithImageData(jpeg.data(), jpeg.size()));
        EXPECT_EQ(image.GetFailure(), "");
    }
    // An image that holds no pixels has nothing to write, and saving it must report failure.
    Image empty;
    EXPECT_FALSE(empty.SaveToFile("/tmp/never-written.png"));
}

// A PNG whose chunks do not all lie inside the bytes, up to IEND, is refused before the
// decoder sees it: the decoder reads on past the end of a cut chunk and, on the fuzzer's
// truncated_trns.png, never stops. An alarm ends the test if a decode would hang.
TEST(ImageTest, PngsWhoseChunksRunPastTheEndAreRefused) {
    const std::vector<uint8_t> good = Bytes(Sample("palette.png"));
    // IEND carries no data, so it is 12 bytes: length, type and CRC, four each.
    const std::vector<uint8_t> noEnd(good.begin(), good.end() - 12);  // without IEND
    std::vector<uint8_t> longChunk = good;  // the first chunk after IHDR claims 1 MB
    // The signature takes 8 bytes and IHDR 25, so offset 33 is the high byte of the next chunk's
    // big-endian length. Setting it to 0x10 makes that length at least 0x10000000, far past the
    // end of the file.
    longChunk[33] = 0x10;
    ::alarm(30);
    Image image;
    // The undamaged file has to decode first; otherwise the refusals below could have another
    // cause than the damage.
    EXPECT_TRUE(image.InitWithImageData(good.data(), good.size()));
    for (const auto& bytes : {Bytes(Sample("truncated_trns.png")), noEnd, longChunk}) {
        EXPECT_FALSE(image.InitWithImageData(bytes.data(), bytes.size()));
        EXPECT_TRUE(image.IsEmpty());
    }
    ::alarm(0);
}

}  // namespace
