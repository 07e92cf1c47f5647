#include "engine/JpegBands.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/CpuCount.h"
#include "engine/Image.h"

namespace {

std::vector<uint8_t> Sample(const std::string& name) {
    std::ifstream in(std::string(DUO_SOURCE_DIR) + "/tests/engine/data/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// TurboJPEG's own decode of the whole file: what the bands must give.
std::vector<uint8_t> Whole(const std::vector<uint8_t>& jpeg, int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    tjhandle turbo = tjInitDecompress();
    EXPECT_EQ(tjDecompress2(turbo, jpeg.data(), jpeg.size(), pixels.data(), width, 0, height,
                            TJPF_RGBA, 0),
              0);
    tjDestroy(turbo);
    return pixels;
}

constexpr int kWidth = 72;
constexpr int kHeight = 300;

// A row of blocks between restart markers, every component at full resolution: cut into
// bands, which give the whole decode's pixels exactly; the same through Image.
TEST(JpegBandsTest, ARowRestartedPictureDecodesInBandsToTheWholeDecodesPixels) {
    if (engine::UsableCpuCount() < 2) {
        GTEST_SKIP() << "one core: pictures decode whole";
    }
    const std::vector<uint8_t> jpeg = Sample("row_restarts.jpg");
    std::vector<uint8_t> bands(static_cast<size_t>(kWidth) * kHeight * 4);
    ASSERT_TRUE(engine::JpegBands::Decode(jpeg.data(), jpeg.size(), kWidth, kHeight, TJPF_RGBA,
                                          bands.data(), kWidth * 4));
    EXPECT_EQ(bands, Whole(jpeg, kWidth, kHeight));

    engine::PixelFormat natural = engine::PixelFormat::RGBA8888;
    std::vector<uint8_t> viaImage(bands.size());
    engine::Image image;
    ASSERT_TRUE(
        image.DecodeRgbaInto(jpeg.data(), jpeg.size(), kWidth, kHeight, viaImage.data(), natural));
    EXPECT_EQ(viaImage, bands);
    EXPECT_EQ(natural, engine::PixelFormat::RGB888);
}

// Chroma at half resolution would blend across a band's edge, a cut file has no end, and a
// small picture is not worth threads: each is left to the whole decode, which still reads
// the ones it can.
TEST(JpegBandsTest, PicturesNotToCutAreLeftToTheWholeDecode) {
    const std::vector<uint8_t> subsampled = Sample("row_restarts_420.jpg");
    const std::vector<uint8_t> whole = Sample("row_restarts.jpg");
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + whole.size() / 2);
    std::vector<uint8_t> out(static_cast<size_t>(kWidth) * kHeight * 4, 7);
    for (const std::vector<uint8_t>* jpeg : {&subsampled, &cut}) {
        EXPECT_FALSE(engine::JpegBands::Decode(jpeg->data(), jpeg->size(), kWidth, kHeight,
                                               TJPF_RGBA, out.data(), kWidth * 4));
    }
    EXPECT_FALSE(engine::JpegBands::Decode(whole.data(), whole.size(), kWidth,
                                           engine::JpegBands::kLeastHeight - 8, TJPF_RGBA,
                                           out.data(), kWidth * 4));
    EXPECT_EQ(out, std::vector<uint8_t>(out.size(), 7)) << "untouched";

    engine::Image image;
    ASSERT_TRUE(image.InitWithImageData(subsampled.data(), subsampled.size(), true));
    EXPECT_EQ(std::vector<uint8_t>(image.GetData(), image.GetData() + image.GetDataLen()),
              Whole(subsampled, kWidth, kHeight));
}

}  // namespace
