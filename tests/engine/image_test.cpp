/*
 * Decodes small sample pictures and hand-made pixels, and checks the size, format and bytes that
 * come out. A table of cases fixes which layout each kind of file gives, a round trip through PNG
 * checks that saving loses nothing, and the rest feeds in damaged or unsuitable input. Throughout,
 * a failed load must return false and leave the image empty, even if it held a picture before.
 */
#include "engine/Image.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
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

// A file that can't be opened gives an empty vector and no error, so the decoding test checks for
// that before it trusts a result.
std::vector<uint8_t> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One sample with the option it is decoded under and the result it must give. When decodes is
// false the remaining numbers aren't looked at, and a counts only at 32 bits per pixel.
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
    // Rows are packed without padding: 8 x 8 pixels take 192 bytes at 24 bits and 256 at 32. It's
    // an ASSERT because the pixel is read through a raw pointer next.
    ASSERT_EQ(image.GetDataLen(), 8u * 8u * c.bitsPerPixel / 8);
    const uint8_t* p = image.GetData();
    // JPEG is lossy, so each colour may be off by up to 4. Alpha is compared exactly.
    EXPECT_NEAR(p[0], c.r, 4);
    EXPECT_NEAR(p[1], c.g, 4);
    EXPECT_NEAR(p[2], c.b, 4);
    if (c.bitsPerPixel == 32) {
        EXPECT_EQ(p[3], c.a);
    }
}

// Each layout follows from the file and the option together. The RGBA option turns the colour JPEG
// from 24 into 32 bits with alpha 255, but makes the grey JPEG fail. A palette PNG gets an alpha
// channel only when it has transparency.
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
    // One opaque red pixel and one green pixel at alpha 128, so a half-transparent value has to
    // survive too.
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
    // Loads over the opaque picture in the same object, so the depth has to change from 24 to 32
    // bits as well.
    ASSERT_TRUE(back.InitWithImageFile((dir / "translucent.png").string()));
    EXPECT_EQ(back.GetBitsPerPixel(), 32);
    EXPECT_EQ(std::vector<uint8_t>(back.GetData(), back.GetData() + back.GetDataLen()),
              std::vector<uint8_t>(rgba, rgba + sizeof rgba));
}

TEST(ImageTest, BadInputLeavesTheImageEmpty) {
    const std::vector<uint8_t> jpeg = Bytes(Sample("rgb.jpg"));
    const std::vector<uint8_t> png = Bytes(Sample("palette.png"));
    const uint8_t pixels[12] = {};
    Image image;
    // Filled with a valid picture first: the empty check after the first failure then proves that
    // old pixels are dropped, not just that nothing was loaded.
    ASSERT_TRUE(image.InitWithRawData(pixels, sizeof pixels, 2, 2, PixelFormat::RGB888));

    const std::vector<uint8_t> garbage(100, 0x5a);
    EXPECT_FALSE(image.InitWithImageData(garbage.data(), garbage.size()));
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_FALSE(image.InitWithImageData(png.data(), png.size() / 2));  // truncated
    EXPECT_FALSE(image.InitWithImageData(jpeg.data(), 3, true));        // marker only
    std::vector<uint8_t> huge = png;  // declares 100000 pixels across in its header
    // A PNG's width is a big-endian number at bytes 16 to 19, after the 8-byte signature and the
    // length and type of IHDR. 00 01 86 A0 is 100000.
    huge[16] = 0;
    huge[17] = 0x01;
    huge[18] = 0x86;
    huge[19] = 0xA0;
    EXPECT_FALSE(image.InitWithImageData(huge.data(), huge.size()));
    const std::vector<uint8_t> svg = {'<', 's', 'v', 'g', '>'};  // only PNG and JPEG
    EXPECT_FALSE(image.InitWithImageData(svg.data(), svg.size()));
    EXPECT_FALSE(image.InitWithImageData(nullptr, 10));
    EXPECT_FALSE(image.InitWithImageData(png.data(), 0));
    EXPECT_FALSE(image.InitWithImageFile("/no/such/picture.png"));
    // A 2 x 2 picture needs 16 bytes in RGBA, and only 12 are passed.
    EXPECT_FALSE(image.InitWithRawData(pixels, sizeof pixels, 2, 2, PixelFormat::RGBA8888));
    EXPECT_FALSE(image.InitWithRawData(pixels, sizeof pixels, 0, 2, PixelFormat::RGB888));
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_EQ(image.GetBitsPerPixel(), 0);
    // An empty image has nothing to save.
    EXPECT_FALSE(image.SaveToFile("/tmp/never-written.png"));
}

// A PNG whose chunks do not all lie inside the bytes, up to IEND, is refused before the
// decoder sees it: the decoder reads on past the end of a cut chunk and, on the fuzzer's
// truncated_trns.png, never stops. An alarm ends the test if a decode would hang.
TEST(ImageTest, PngsWhoseChunksRunPastTheEndAreRefused) {
    const std::vector<uint8_t> good = Bytes(Sample("palette.png"));
    // IEND carries no data, so it is 12 bytes long: length, type and checksum, 4 each.
    const std::vector<uint8_t> noEnd(good.begin(), good.end() - 12);  // without IEND
    std::vector<uint8_t> longChunk = good;  // the first chunk after IHDR claims 1 MB
    // The signature takes 8 bytes and IHDR 25, so byte 33 is the highest byte of the next chunk's
    // length. The claimed length is now at least 0x10000000, far past the end of the file.
    longChunk[33] = 0x10;
    ::alarm(30);
    Image image;
    // The unaltered file has to load first, so the refusals below can be put down to what was cut
    // or changed. It also leaves a picture in the image for the first refusal to clear.
    EXPECT_TRUE(image.InitWithImageData(good.data(), good.size()));
    for (const auto& bytes : {Bytes(Sample("truncated_trns.png")), noEnd, longChunk}) {
        EXPECT_FALSE(image.InitWithImageData(bytes.data(), bytes.size()));
        EXPECT_TRUE(image.IsEmpty());
    }
    ::alarm(0);
}

}  // namespace
