#include "io/pixmap.h"

#include <spng.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

// After <cstdio>: it names FILE without including it.
#include <jpeglib.h>

#include "engine/Image.h"
#include "engine/Qoi.h"
#include "storage/atomicfile.h"

namespace tool {

namespace {

// A sheet the pipeline wrote as QOI, which stb_image does not read.
bool DecodeQoi(const std::vector<uint8_t>& bytes, int channels, Pixmap& out) {
    engine::Qoi::Header header;
    if (!engine::Qoi::ReadHeader(bytes.data(), bytes.size(), header) || header.width == 0 ||
        header.height == 0 || header.width > 16384 || header.height > 16384) {
        return false;
    }
    Pixmap result(int(header.width), int(header.height), channels);
    if (!engine::Qoi::Decode(bytes.data(), bytes.size(), header, result.pixels.data(), channels)) {
        return false;
    }
    out = std::move(result);
    return true;
}

}  // namespace

bool DecodePicture(const std::vector<uint8_t>& bytes, int channels, Pixmap& out) {
    if (bytes.empty() || bytes.size() > 0x7fffffff || (channels != 3 && channels != 4)) {
        return false;
    }
    engine::Qoi::Header qoi;
    if (engine::Qoi::ReadHeader(bytes.data(), bytes.size(), qoi)) {
        return DecodeQoi(bytes, channels, out);
    }
    int w = 0;
    int h = 0;
    int n = 0;
    unsigned char* data =
        stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n, channels);
    if (data == nullptr) {
        return false;
    }
    Pixmap result(w, h, channels);
    std::memcpy(result.pixels.data(), data, result.pixels.size());
    stbi_image_free(data);
    out = std::move(result);
    return true;
}

bool LoadPicture(const std::string& path, int channels, Pixmap& out) {
    std::vector<uint8_t> bytes;
    return ReadFileBytes(path, bytes) && DecodePicture(bytes, channels, out);
}

static void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

namespace {

// libjpeg reports a failure by jumping out of the call that met it.
struct JpegFailure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void LeaveOnFailure(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegFailure*>(info->err)->jump, 1);
}

// The same picture with a restart marker after every row of blocks, coded afresh with
// tables made for it; not one coefficient changes, so it decodes to the same pixels. The
// game decodes such a file in bands side by side. Empty on failure.
std::vector<uint8_t> WithRowRestarts(const std::vector<uint8_t>& jpeg) {
    JpegFailure failure{};
    jpeg_decompress_struct in{};
    jpeg_compress_struct out{};
    in.err = jpeg_std_error(&failure.manager);
    out.err = in.err;
    failure.manager.error_exit = LeaveOnFailure;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    volatile bool done = false;
    jpeg_create_decompress(&in);
    jpeg_create_compress(&out);
    if (setjmp(failure.jump) == 0) {
        jpeg_mem_src(&in, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
        jpeg_read_header(&in, TRUE);
        jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&in);
        jpeg_copy_critical_parameters(&in, &out);
        out.restart_in_rows = 1;
        out.optimize_coding = TRUE;
        jpeg_mem_dest(&out, &buffer, &size);
        jpeg_write_coefficients(&out, coefficients);
        jpeg_finish_compress(&out);
        jpeg_finish_decompress(&in);
        done = true;
    }
    jpeg_destroy_compress(&out);
    jpeg_destroy_decompress(&in);
    std::vector<uint8_t> result;
    if (done && buffer != nullptr) {
        result.assign(buffer, buffer + size);
    }
    std::free(buffer);
    return result;
}

}  // namespace

std::vector<uint8_t> EncodeJpeg(const Pixmap& picture, int quality) {
    std::vector<uint8_t> out;
    if (picture.Empty() ||
        !stbi_write_jpg_to_func(AppendBytes, &out, picture.width, picture.height, picture.channels,
                                picture.pixels.data(), quality)) {
        return {};
    }
    return WithRowRestarts(out);
}

namespace {

// One PNG of the picture with every row filtered the way filters allows, at zlib's best
// compression; empty on failure.
std::vector<uint8_t> EncodePngFiltered(const Pixmap& picture, int filters) {
    std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(SPNG_CTX_ENCODER),
                                                            &spng_ctx_free);
    spng_ihdr ihdr{};
    ihdr.width = static_cast<uint32_t>(picture.width);
    ihdr.height = static_cast<uint32_t>(picture.height);
    ihdr.bit_depth = 8;
    ihdr.color_type =
        picture.channels == 4 ? SPNG_COLOR_TYPE_TRUECOLOR_ALPHA : SPNG_COLOR_TYPE_TRUECOLOR;
    if (!ctx || spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1) != 0 ||
        spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, filters) != 0 ||
        spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, 9) != 0 ||
        spng_set_ihdr(ctx.get(), &ihdr) != 0 ||
        spng_encode_image(ctx.get(), picture.pixels.data(), picture.pixels.size(), SPNG_FMT_PNG,
                          SPNG_ENCODE_FINALIZE) != 0) {
        return {};
    }
    size_t size = 0;
    int error = 0;
    const std::unique_ptr<void, decltype(&std::free)> png(
        spng_get_png_buffer(ctx.get(), &size, &error), &std::free);
    if (!png || error != 0) {
        return {};
    }
    const auto* bytes = static_cast<const uint8_t*>(png.get());
    return std::vector<uint8_t>(bytes, bytes + size);
}

}  // namespace

// The game decodes these files while the player waits, and how long that takes follows how
// the rows were filtered: the drawn art is mostly flat colour and gradients, which compress
// smallest unfiltered and decode three times as fast that way as with a filter chosen per
// row. So each way of filtering is tried and the smallest file kept, the simplest on a tie.
std::vector<uint8_t> EncodePng(const Pixmap& picture) {
    if (picture.Empty() || (picture.channels != 3 && picture.channels != 4)) {
        return {};
    }
    std::vector<uint8_t> best;
    for (const int filters :
         {SPNG_FILTER_CHOICE_NONE, SPNG_FILTER_CHOICE_SUB, SPNG_FILTER_CHOICE_UP,
          SPNG_FILTER_CHOICE_AVG, SPNG_FILTER_CHOICE_PAETH, SPNG_FILTER_CHOICE_ALL}) {
        std::vector<uint8_t> png = EncodePngFiltered(picture, filters);
        if (!png.empty() && (best.empty() || png.size() < best.size())) {
            best = std::move(png);
        }
    }
    return best;
}

namespace {

// The median time the game takes to decode the file as it decodes a texture's, in seconds.
double DecodeSeconds(const std::vector<uint8_t>& file) {
    constexpr int kRuns = 7;
    std::vector<double> seconds;
    for (int run = 0; run < kRuns; ++run) {
        engine::Image image;
        engine::PixelFormat natural = engine::PixelFormat::RGBA8888;
        const auto start = std::chrono::steady_clock::now();
        if (!image.InitWithImageDataAsRgba(file.data(), file.size(), natural)) {
            return 1e9;
        }
        seconds.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(seconds.begin(), seconds.begin() + kRuns / 2, seconds.end());
    return seconds[kRuns / 2];
}

}  // namespace

// The picture is decoded while the player waits, so of its PNG and its QOI the one the game
// decodes faster is kept, timed here as the game decodes it. QOI is larger (half as much
// again for the drawn art), which costs a little more reading and unsealing, so it is chosen
// only when it decodes at least twice as fast: then the choice does not flip between builds
// on a busy machine either.
std::vector<uint8_t> EncodeFastestToDecode(const Pixmap& picture) {
    std::vector<uint8_t> png = EncodePng(picture);
    if (png.empty()) {
        return png;
    }
    std::vector<uint8_t> qoi = engine::Qoi::Encode(picture.pixels.data(), uint32_t(picture.width),
                                                   uint32_t(picture.height), picture.channels);
    return DecodeSeconds(qoi) * 2.0 <= DecodeSeconds(png) ? qoi : png;
}

Pixmap Crop(const Pixmap& picture, int x, int y, int w, int h) {
    Pixmap out(w, h, picture.channels);
    for (int row = 0; row < h; ++row) {
        std::memcpy(out.At(0, row), picture.At(x, y + row), size_t(w) * picture.channels);
    }
    return out;
}

Pixmap WithChannels(const Pixmap& picture, int channels) {
    if (picture.channels == channels) {
        return picture;
    }
    Pixmap out(picture.width, picture.height, channels);
    const size_t count = size_t(picture.width) * picture.height;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* s = &picture.pixels[i * picture.channels];
        uint8_t* d = &out.pixels[i * channels];
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        if (channels == 4) {
            d[3] = 255;
        }
    }
    return out;
}

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (in.bad()) {
        return false;
    }
    out = std::move(bytes);
    return true;
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path target(path);
    if (target.has_parent_path()) {
        std::error_code ignored;
        std::filesystem::create_directories(target.parent_path(), ignored);
    }
    return fund::WriteFileAtomically(path, bytes.data(), bytes.size());
}

bool WriteFileText(const std::string& path, const std::string& text) {
    return WriteFileBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace tool
