/*
 * Turns the bytes of a JPEG, PNG or QOI picture into RGB or RGBA pixels, and writes an image's
 * pixels out as a PNG. The decoding entry points lead to Decode, which tells the kind by the
 * leading bytes, checks the declared size and, for a PNG, the chunk layout, and then hands over to
 * the decoder for that kind. A decoder either writes into memory the caller gave, leaving the
 * image itself empty, or fills a buffer that Adopt moves in once decoding has succeeded. Refusals
 * go through Refuse, which empties the image and keeps the reason as text.
 */
#include "engine/Image.h"

#include <spng.h>
#include <turbojpeg.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>
#include <utility>

#include "engine/CpuCount.h"
#include "engine/FileUtils.h"
#include "engine/JpegBands.h"
#include "engine/Qoi.h"

namespace engine {

namespace {

// The start-of-image marker (FF D8) and the FF that opens the marker after it; JpegHeader relies
// on this and starts walking at byte 2.
bool IsJpeg(const uint8_t* data, size_t size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool IsPng(const uint8_t* data, size_t size) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return size >= sizeof kSignature && std::equal(kSignature, kSignature + 8, data);
}

// What a picture's header declares, read before decoding.
struct Header {
    int components = 0;  // JPEG only: 1 grey, 3 YCbCr/RGB, 4 CMYK
    uint32_t width = 0;
    uint32_t height = 0;
};

enum class Kind { None, Jpeg, Png, Qoi };

// A buffer counts as QOI when its whole header reads, so one with a broken QOI header is None
// rather than a QOI that fails later.
Kind KindOf(const uint8_t* data, size_t size) {
    Qoi::Header qoi;
    return IsJpeg(data, size)                 ? Kind::Jpeg
           : IsPng(data, size)                ? Kind::Png
           : Qoi::ReadHeader(data, size, qoi) ? Kind::Qoi
                                              : Kind::None;
}

// The caller checks that the bytes are there. Example: 05 00 gives 5 * 256 + 0 = 1280.
uint32_t BigEndian16(const uint8_t* p) {
    return (uint32_t{p[0]} << 8) | p[1];
}

uint32_t BigEndian32(const uint8_t* p) {
    return (BigEndian16(p) << 16) | BigEndian16(p + 2);
}

// The JPEG frame header, found by walking the markers; all zero when there is none inside
// the bytes.
Header JpegHeader(const uint8_t* data, size_t size) {
    size_t pos = 2;
    // Four bytes are the marker and its length field, so both can be read below without another
    // check.
    while (pos + 4 <= size) {
        if (data[pos] != 0xFF) {
            return {};
        }
        const uint8_t marker = data[pos + 1];
        // A marker may be preceded by several FF bytes; moving on by one lets the last of them
        // pair with the marker code.
        if (marker == 0xFF) {  // fill byte
            ++pos;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length field
            pos += 2;
            continue;
        }
        const size_t length = BigEndian16(data + pos + 2);
        // C0 to CF are the start-of-frame markers except for three: C4 holds Huffman tables, C8 is
        // reserved and CC holds arithmetic coding conditions. Taking one of those for a frame
        // would read a size out of table data.
        const bool isFrameHeader =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (isFrameHeader) {
            // length(2) precision(1) height(2) width(2) components(1)
            if (pos + 9 >= size || length < 8) {
                return {};
            }
            // The frame stores height before width, so the two offsets are swapped here to fit
            // Header's order.
            return {data[pos + 9], BigEndian16(data + pos + 7), BigEndian16(data + pos + 5)};
        }
        if (length < 2 || marker == 0xDA) {  // scan data before any frame header
            return {};
        }
        // The length counts its own two bytes but not the marker's two: a segment at 2 with length
        // 16 is followed by the marker at 2 + 2 + 16 = 20. A length below 2 was turned away above,
        // so the walk moves forward each time.
        pos += 2 + length;
    }
    return {};
}

// The size in the PNG's IHDR chunk, which must come first.
Header PngHeader(const uint8_t* data, size_t size) {
    // 24 bytes are the signature (8), the chunk's length and type (4 + 4), and width and height (4
    // + 4).
    if (size < 24 || !std::equal(data + 12, data + 16, "IHDR")) {
        return {};
    }
    return {0, BigEndian32(data + 16), BigEndian32(data + 20)};
}

// Every chunk, from the first to IEND, lies whole inside the bytes. The PNG decoder must not
// see anything else: its reader ignores a short read at the end of the bytes and reads on
// through stale memory, for ever on some cut ancillary chunks.
bool PngChunksAreWhole(const uint8_t* data, size_t size) {
    constexpr size_t kSignature = 8;
    constexpr size_t kFrame = 12;  // length, type, CRC
    size_t pos = kSignature;
    // The subtraction cannot wrap: IsPng has seen the 8 signature bytes, and the check on length
    // keeps pos from passing size.
    while (size - pos >= kFrame) {
        const uint32_t length = BigEndian32(data + pos);
        // Compared by subtraction, so a huge declared length cannot overflow a sum and seem to
        // fit.
        if (length > size - pos - kFrame) {
            return false;
        }
        // Bytes after IEND are not looked at, so a PNG with something appended still passes.
        if (std::equal(data + pos + 4, data + pos + 8, "IEND")) {
            return true;
        }
        pos += kFrame + length;
    }
    return false;
}

Header QoiHeader(const uint8_t* data, size_t size) {
    Qoi::Header qoi;
    return Qoi::ReadHeader(data, size, qoi) ? Header{qoi.channels, qoi.width, qoi.height}
                                            : Header{};
}

Header HeaderOf(Kind kind, const uint8_t* data, size_t size) {
    return kind == Kind::Jpeg  ? JpegHeader(data, size)
           : kind == Kind::Png ? PngHeader(data, size)
                               : QoiHeader(data, size);
}

// Pictures larger than any the game uses are refused before the decoder allocates for them.
constexpr uint32_t kMaxSide = 16384;
// 67,108,864 pixels, or 256 MiB as RGBA. 16384 x 4096 just passes; 16384 x 16384 is within the
// side limit but refused here.
constexpr uint64_t kMaxPixels = 64u * 1024u * 1024u;

// The product is taken in 64 bits, as two 32-bit sides could wrap round to a small number.
bool IsReasonableSize(const Header& header) {
    return header.width > 0 && header.height > 0 && header.width <= kMaxSide &&
           header.height <= kMaxSide && uint64_t{header.width} * header.height <= kMaxPixels;
}

// Why a picture with this header is refused before decoding, or "" when it is not.
std::string RefusalOf(const Header& header, bool jpeg, bool greyRefused) {
    if (header.width == 0 || header.height == 0) {
        return "its header declares no size";
    }
    if (!IsReasonableSize(header)) {
        return std::to_string(header.width) + " x " + std::to_string(header.height) +
               " pixels: more than " + std::to_string(kMaxSide) + " a side or " +
               std::to_string(kMaxPixels / (1024 * 1024)) + " megapixels";
    }
    // Decode passes jpegAsRgba as greyRefused, so a grey JPEG is refused for that request but not
    // when RGBA is asked for through allRgba.
    if (jpeg && greyRefused && header.components == 1) {
        return "a grey JPEG, where colour is needed";
    }
    return "";
}

// Whether a PNG with this header and transparency chunk decodes with an alpha channel: an
// alpha channel of its own, a palette entry that is not opaque, or a transparent colour.
// damage: what went wrong reading the chunks before the pixels (0 for nothing), which also
// stops the decode that follows, so it is the reason to give for that.
bool PngHasTransparency(const spng_ihdr& ihdr, spng_ctx* ctx, int& damage) {
    damage = 0;
    if (ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA ||
        ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA) {
        return true;
    }
    spng_trns trns{};
    if (const int read = spng_get_trns(ctx, &trns); read != 0) {
        // SPNG_ECHUNKAVAIL means that the PNG has no transparency chunk, which is ordinary; any
        // other code is real damage.
        damage = read != SPNG_ECHUNKAVAIL ? read : 0;
        return false;
    }
    // For grey and true colour the chunk names one transparent colour. Its presence is enough for
    // an alpha channel, whether or not a pixel has that colour.
    if (ihdr.color_type != SPNG_COLOR_TYPE_INDEXED) {
        return true;
    }
    // The chunk may list fewer entries than the palette has; the ones it leaves out are opaque, so
    // looking at the listed ones is enough.
    return std::any_of(trns.type3_alpha, trns.type3_alpha + trns.n_type3_entries,
                       [](uint8_t a) { return a != 255; });
}

void OpaqueAlpha(uint8_t* rgba, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        rgba[i * 4 + 3] = 255;
    }
}

// A CMYK JPEG's four stored channels, of which the first three are taken as red, green and
// blue, as the game has always shown them; in place, the buffer shrinking for RGB.
void CmykToRgb(PixelBuffer& pixels, size_t count, bool asRgba) {
    uint8_t* p = pixels.data();
    if (asRgba) {
        OpaqueAlpha(p, count);
        return;
    }
    // Going forwards, a write never lands on a byte still to be read: pixel 2 moves from bytes
    // 8-10 to 6-8, and byte 8 is written after it was read.
    for (size_t i = 0; i < count; ++i) {
        p[i * 3] = p[i * 4];
        p[i * 3 + 1] = p[i * 4 + 1];
        p[i * 3 + 2] = p[i * 4 + 2];
    }
    pixels.resize(count * 3);
}

struct SpngDeleter {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using SpngHandle = std::unique_ptr<spng_ctx, SpngDeleter>;

struct TurboDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using TurboHandle = std::unique_ptr<void, TurboDeleter>;

}  // namespace

// Reads the header alone, without the size limits of Decode, so a size given here does not promise
// that the picture will decode. width and height are left as they were when it returns false.
bool Image::ReadSize(const uint8_t* data, size_t size, int& width, int& height) {
    if (data == nullptr) {
        return false;
    }
    const Kind kind = KindOf(data, size);
    if (kind == Kind::None) {
        return false;
    }
    const Header header = HeaderOf(kind, data, size);
    if (header.width == 0 || header.height == 0 || header.width > INT32_MAX ||
        header.height > INT32_MAX) {
        return false;
    }
    width = static_cast<int>(header.width);
    height = static_cast<int>(header.height);
    return true;
}

void Image::Clear() {
    width_ = 0;
    height_ = 0;
    format_ = PixelFormat::RGB888;
    pixels_.clear();
    failure_.clear();
}

// The reason is set after Clear, which empties failure_ too. It returns false so that a caller can
// refuse and return in one statement.
bool Image::Refuse(std::string why) {
    Clear();
    failure_ = std::move(why);
    return false;
}

bool Image::InitWithImageData(const uint8_t* data, size_t size, bool jpegAsRgba) {
    PixelFormat natural = PixelFormat::RGB888;
    return Decode(data, size, jpegAsRgba, false, natural);
}

// The pixels are RGBA whatever the picture holds; natural tells which format it would have had
// without that request.
bool Image::InitWithImageDataAsRgba(const uint8_t* data, size_t size, PixelFormat& natural) {
    return Decode(data, size, false, true, natural);
}

// pixels must have room for width * height * 4 bytes. The declared size is compared first because
// the decoders write a whole picture of that size. On success this Image stays empty: the pixels
// are in the caller's memory alone.
bool Image::DecodeRgbaInto(const uint8_t* data, size_t size, int width, int height, uint8_t* pixels,
                           PixelFormat& natural) {
    int declaredWidth = 0;
    int declaredHeight = 0;
    if (pixels == nullptr || !ReadSize(data, size, declaredWidth, declaredHeight) ||
        declaredWidth != width || declaredHeight != height) {
        return Refuse("not the " + std::to_string(width) + " x " + std::to_string(height) +
                      " picture its memory was made for");
    }
    return Decode(data, size, false, true, natural, pixels);
}

bool Image::Decode(const uint8_t* data, size_t size, bool jpegAsRgba, bool allRgba,
                   PixelFormat& natural, uint8_t* into) {
    Clear();
    if (data == nullptr || size == 0) {
        return Refuse("no bytes");
    }
    if (size > static_cast<size_t>(INT32_MAX)) {
        return Refuse("more than 2 GiB");
    }
    const Kind kind = KindOf(data, size);
    if (kind == Kind::None) {
        return Refuse("neither a PNG nor a JPEG");
    }
    const bool jpeg = kind == Kind::Jpeg;
    const Header header = HeaderOf(kind, data, size);
    // Comes before any pixel buffer is made, so a header declaring an enormous picture costs no
    // memory.
    if (std::string refusal = RefusalOf(header, jpeg, jpegAsRgba); !refusal.empty()) {
        return Refuse(std::move(refusal));
    }
    if (kind == Kind::Png && !PngChunksAreWhole(data, size)) {
        return Refuse("a PNG chunk runs past the end of the bytes");
    }
    // This is the final answer for a JPEG; the PNG and QOI decoders replace it with what the
    // picture itself has. A picture refused above leaves the caller's value alone.
    natural = jpegAsRgba ? PixelFormat::RGBA8888 : PixelFormat::RGB888;
    if (kind == Kind::Qoi) {
        return DecodeQoi(data, size, allRgba, natural, into);
    }
    return jpeg ? DecodeJpeg(data, size, header.components, jpegAsRgba || allRgba, into)
                : DecodePng(data, size, allRgba, natural, into);
}

bool Image::DecodeQoi(const uint8_t* data, size_t size, bool allRgba, PixelFormat& natural,
                      uint8_t* into) {
    Qoi::Header header;
    Qoi::ReadHeader(data, size, header);  // read once already
    natural = header.channels == 4 ? PixelFormat::RGBA8888 : PixelFormat::RGB888;
    const PixelFormat format = allRgba ? PixelFormat::RGBA8888 : natural;
    const size_t bytes = size_t{header.width} * header.height * BytesPerPixel(format);
    // Left empty when the caller gave memory, so the pixels are not allocated twice.
    PixelBuffer out(into != nullptr ? 0 : bytes);
    if (!Qoi::Decode(data, size, header, into != nullptr ? into : out.data(),
                     BytesPerPixel(format))) {
        return Refuse("the QOI picture ends before its last pixel");
    }
    if (into == nullptr) {
        Adopt(std::move(out), static_cast<int>(header.width), static_cast<int>(header.height),
              format);
    }
    return true;
}

bool Image::DecodeJpeg(const uint8_t* data, size_t size, int components, bool asRgba,
                       uint8_t* into) {
    const TurboHandle turbo(tjInitDecompress());
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colourspace = 0;
    if (!turbo) {
        return Refuse("the JPEG decoder cannot start");
    }
    if (tjDecompressHeader3(turbo.get(), data, static_cast<unsigned long>(size), &width, &height,
                            &subsampling, &colourspace) != 0) {
        return Refuse(std::string("the JPEG header does not read: ") + tjGetErrorStr2(turbo.get()));
    }
    const bool cmyk = components == 4;
    const PixelFormat format = asRgba ? PixelFormat::RGBA8888 : PixelFormat::RGB888;
    // CMYK comes out as its four stored channels, then drops the fourth.
    const int pixelFormat = cmyk ? TJPF_CMYK : asRgba ? TJPF_RGBA : TJPF_RGB;
    // CMYK needs four bytes a pixel while decoding even when RGB is wanted; a 100 x 100 picture
    // takes 40,000 bytes here and CmykToRgb cuts it to 30,000.
    const int bytesOut = cmyk ? 4 : BytesPerPixel(format);
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Given memory is RGBA, which CMYK's four channels fill as they are.
    PixelBuffer out(into != nullptr ? 0 : pixels * bytesOut);
    uint8_t* const target = into != nullptr ? into : out.data();
    // Decoding in bands is tried first, except for CMYK. When it returns false, the whole picture
    // is decoded in one go over the same memory.
    const bool inBands = !cmyk && JpegBands::Decode(data, size, width, height, pixelFormat, target,
                                                    width * bytesOut);
    // A warning (a damaged stream the decoder could finish) still gives a picture.
    if (!inBands &&
        tjDecompress2(turbo.get(), data, static_cast<unsigned long>(size), target, width, 0, height,
                      pixelFormat, 0) != 0 &&
        tjGetErrorCode(turbo.get()) != TJERR_WARNING) {
        return Refuse(std::string("the JPEG does not decode: ") + tjGetErrorStr2(turbo.get()));
    }
    if (into != nullptr) {
        // The fourth stored channel is sitting where alpha belongs, so it is overwritten with 255.
        if (cmyk) {
            OpaqueAlpha(into, pixels);
        }
        return true;
    }
    if (cmyk) {
        CmykToRgb(out, pixels, asRgba);
    }
    Adopt(std::move(out), width, height, format);
    return true;
}

bool Image::DecodePng(const uint8_t* data, size_t size, bool allRgba, PixelFormat& natural,
                      uint8_t* into) {
    // Every chunk's CRC-32, the compressed image data's included, is still checked, so the
    // zlib stream's own Adler-32 of the inflated bytes (a tenth of a sheet's decoding) adds
    // nothing but time.
    const SpngHandle ctx(spng_ctx_new(SPNG_CTX_IGNORE_ADLER32));
    spng_ihdr ihdr{};
    if (!ctx) {
        return Refuse("the PNG decoder cannot start");
    }
    int read = spng_set_png_buffer(ctx.get(), data, size);
    if (read == 0) {
        read = spng_get_ihdr(ctx.get(), &ihdr);
    }
    if (read != 0) {
        return Refuse(std::string("the PNG header does not read: ") + spng_strerror(read));
    }
    int damage = 0;
    const bool alpha = PngHasTransparency(ihdr, ctx.get(), damage);
    natural = alpha ? PixelFormat::RGBA8888 : PixelFormat::RGB888;
    const PixelFormat format = allRgba ? PixelFormat::RGBA8888 : natural;
    const int spngFormat = format == PixelFormat::RGBA8888 ? SPNG_FMT_RGBA8 : SPNG_FMT_RGB8;
    size_t bytes = 0;
    // Gives the byte count for the chosen output format, which sizes the buffer and tells the
    // decoder how much room it has.
    if (const int sized = spng_decoded_image_size(ctx.get(), spngFormat, &bytes); sized != 0) {
        return Refuse(std::string("the PNG does not decode: ") +
                      spng_strerror(damage != 0 ? damage : sized));
    }
    PixelBuffer out(into != nullptr ? 0 : bytes);
    // SPNG_DECODE_TRNS applies the transparency chunk to the alpha channel; it is left out when
    // the picture was found to be opaque.
    const int result = spng_decode_image(ctx.get(), into != nullptr ? into : out.data(), bytes,
                                         spngFormat, alpha ? SPNG_DECODE_TRNS : 0);
    if (result != 0) {
        return Refuse(std::string("the PNG does not decode: ") +
                      spng_strerror(damage != 0 ? damage : result));
    }
    if (into != nullptr) {
        return true;
    }
    Adopt(std::move(out), static_cast<int>(ihdr.width), static_cast<int>(ihdr.height), format);
    return true;
}

// Results keep the order of inputs. A picture that fails leaves its own Image empty with its
// reason and does not stop the others, so callers look at each result.
void Image::DecodeAll(const std::vector<Encoded>& inputs, std::vector<Image>& out,
                      bool jpegAsRgba) {
    // Sized before any thread starts, so the elements stay in place while the threads write to
    // them.
    out.assign(inputs.size(), Image());
    // Each picture is taken by whichever thread comes for it next; each writes only its own.
    std::atomic<size_t> next = 0;
    const auto work = [&] {
        // The atomic increment hands out each index once. With two pictures and two threads, one
        // may take 0 and the other 1; they then draw 2 and 3, which are past the end, and stop.
        for (size_t i = next++; i < inputs.size(); i = next++) {
            out[i].InitWithImageData(inputs[i].data, inputs[i].size, jpegAsRgba);
        }
    };
    constexpr size_t kMostHelpers = 7;
    const size_t cores = UsableCpuCount();
    // The calling thread decodes too, so one picture and one core are left for it: 3 pictures on 8
    // cores give min(2, 7, 7) = 2 helpers. A single picture starts no thread.
    const size_t helpers =
        std::min({inputs.size() > 0 ? inputs.size() - 1 : 0, cores - 1, kMostHelpers});
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (size_t k = 0; k < helpers; ++k) {
        threads.emplace_back(work);
    }
    work();
    // The helpers use next, inputs and out by reference, so they must finish before this returns.
    for (std::thread& thread : threads) {
        thread.join();
    }
}

// Leaves failure_ alone: Decode has already cleared it, and the decoders call this after their
// last check.
void Image::Adopt(PixelBuffer pixels, int width, int height, PixelFormat format) {
    pixels_ = std::move(pixels);
    width_ = width;
    height_ = height;
    format_ = format;
}

bool Image::InitWithImageFile(const std::string& name, bool jpegAsRgba) {
    const std::vector<uint8_t> bytes = FileUtils::Instance().GetDataFromFile(name);
    // An empty file and one that cannot be read look the same here and get the same reason.
    if (bytes.empty()) {
        return Refuse("the file cannot be read");
    }
    return InitWithImageData(bytes.data(), bytes.size(), jpegAsRgba);
}

// Copies tightly packed rows, so the caller keeps its memory. data must not point into this
// image's own pixels, as Clear empties them first.
bool Image::InitWithRawData(const uint8_t* data, size_t size, int width, int height,
                            PixelFormat format) {
    Clear();
    if (data == nullptr || width <= 0 || height <= 0) {
        return Refuse("no pixels");
    }
    // Example: 2 x 3 pixels in RGBA8888 need 2 * 3 * 4 = 24 bytes. Bytes beyond that are ignored.
    const size_t needed =
        static_cast<size_t>(width) * static_cast<size_t>(height) * BytesPerPixel(format);
    if (size < needed) {
        return Refuse("fewer bytes than its pixels take");
    }
    pixels_.assign(data, data + needed);
    width_ = width;
    height_ = height;
    format_ = format;
    return true;
}

bool Image::SaveToFile(const std::string& path) const {
    if (IsEmpty() || path.empty()) {
        return false;
    }
    const SpngHandle ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    spng_ihdr ihdr{};
    ihdr.width = static_cast<uint32_t>(width_);
    ihdr.height = static_cast<uint32_t>(height_);
    ihdr.bit_depth = 8;
    ihdr.color_type = HasAlpha() ? SPNG_COLOR_TYPE_TRUECOLOR_ALPHA : SPNG_COLOR_TYPE_TRUECOLOR;
    // The order matters: output to a buffer and the header must be set before encoding.
    // SPNG_FMT_PNG says the pixels are already laid out as the header declares, which is why the
    // colour type follows HasAlpha.
    if (!ctx || spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1) != 0 ||
        spng_set_ihdr(ctx.get(), &ihdr) != 0 ||
        spng_encode_image(ctx.get(), pixels_.data(), pixels_.size(), SPNG_FMT_PNG,
                          SPNG_ENCODE_FINALIZE) != 0) {
        return false;
    }
    size_t size = 0;
    int error = 0;
    // The library hands over ownership of the encoded bytes, which came from malloc, so they are
    // released with free rather than along with ctx.
    const std::unique_ptr<void, decltype(&std::free)> png(
        spng_get_png_buffer(ctx.get(), &size, &error), &std::free);
    if (!png || error != 0) {
        return false;
    }
    // Written under another name beside the target and renamed when complete, so a failed write
    // leaves an earlier file at path as it was.
    const std::string temporary = path + ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(png.get(), 1, size, file) == size;
    // fclose comes first in the condition so that the file is closed even after a short write; it
    // also flushes buffered bytes, so a full disk may show up only here.
    if (std::fclose(file) != 0 || !written) {
        std::remove(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
