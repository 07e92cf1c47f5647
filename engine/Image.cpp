#include "engine/Image.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SdlHandles.h"

namespace engine {

namespace {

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
    while (pos + 4 <= size) {
        if (data[pos] != 0xFF) {
            return {};
        }
        const uint8_t marker = data[pos + 1];
        if (marker == 0xFF) {  // fill byte
            ++pos;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length field
            pos += 2;
            continue;
        }
        const size_t length = BigEndian16(data + pos + 2);
        const bool isFrameHeader =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (isFrameHeader) {
            // length(2) precision(1) height(2) width(2) components(1)
            if (pos + 9 >= size || length < 8) {
                return {};
            }
            return {data[pos + 9], BigEndian16(data + pos + 7), BigEndian16(data + pos + 5)};
        }
        if (length < 2 || marker == 0xDA) {  // scan data before any frame header
            return {};
        }
        pos += 2 + length;
    }
    return {};
}

// The size in the PNG's IHDR chunk, which must come first.
Header PngHeader(const uint8_t* data, size_t size) {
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
    while (size - pos >= kFrame) {
        const uint32_t length = BigEndian32(data + pos);
        if (length > size - pos - kFrame) {
            return false;
        }
        if (std::equal(data + pos + 4, data + pos + 8, "IEND")) {
            return true;
        }
        pos += kFrame + length;
    }
    return false;
}

// Pictures larger than any the game uses are refused before the decoder allocates for them.
bool IsReasonableSize(const Header& header) {
    constexpr uint32_t kMaxSide = 16384;
    constexpr uint64_t kMaxPixels = 64u * 1024u * 1024u;
    return header.width > 0 && header.height > 0 && header.width <= kMaxSide &&
           header.height <= kMaxSide && uint64_t{header.width} * header.height <= kMaxPixels;
}

bool SurfaceHasTransparency(SDL_Surface* surface) {
    if (surface->format->Amask != 0 || SDL_HasColorKey(surface)) {
        return true;
    }
    const SDL_Palette* palette = surface->format->palette;
    if (palette != nullptr) {
        for (int i = 0; i < palette->ncolors; ++i) {
            if (palette->colors[i].a != SDL_ALPHA_OPAQUE) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

bool Image::ReadSize(const uint8_t* data, size_t size, int& width, int& height) {
    if (data == nullptr) {
        return false;
    }
    const bool jpeg = IsJpeg(data, size);
    if (!jpeg && !IsPng(data, size)) {
        return false;
    }
    const Header header = jpeg ? JpegHeader(data, size) : PngHeader(data, size);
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
}

bool Image::InitWithImageData(const uint8_t* data, size_t size, bool jpegAsRgba) {
    Clear();
    if (data == nullptr || size == 0 || size > static_cast<size_t>(INT32_MAX)) {
        return false;
    }
    const bool jpeg = IsJpeg(data, size);
    if (!jpeg && !IsPng(data, size)) {
        return false;
    }
    const Header header = jpeg ? JpegHeader(data, size) : PngHeader(data, size);
    if (!IsReasonableSize(header) || (jpeg && jpegAsRgba && header.components == 1) ||
        (!jpeg && !PngChunksAreWhole(data, size))) {
        return false;
    }
    const int components = header.components;
    RWopsHandle rw(SDL_RWFromConstMem(data, static_cast<int>(size)));
    if (!rw) {
        return false;
    }
    SurfaceHandle decoded(jpeg ? IMG_LoadJPG_RW(rw.get()) : IMG_LoadPNG_RW(rw.get()));
    if (!decoded) {
        DUO_LOGD("engine", "image: cannot decode %zu bytes: %s", size, IMG_GetError());
        return false;
    }
    const bool alpha = jpeg ? jpegAsRgba : SurfaceHasTransparency(decoded.get());
    const PixelFormat format = alpha ? PixelFormat::RGBA8888 : PixelFormat::RGB888;
    SurfaceHandle converted(SDL_ConvertSurfaceFormat(
        decoded.get(), alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24, 0));
    if (!converted || SDL_LockSurface(converted.get()) != 0) {
        return false;
    }
    const int w = converted->w;
    const int h = converted->h;
    const size_t rowBytes = static_cast<size_t>(w) * BytesPerPixel(format);
    pixels_.resize(rowBytes * static_cast<size_t>(h));
    const auto* src = static_cast<const uint8_t*>(converted->pixels);
    for (int y = 0; y < h; ++y) {
        std::copy_n(src + static_cast<size_t>(y) * converted->pitch, rowBytes,
                    pixels_.data() + static_cast<size_t>(y) * rowBytes);
    }
    SDL_UnlockSurface(converted.get());
    width_ = w;
    height_ = h;
    format_ = format;
    if (jpeg && components == 4) {
        // The decoder hands Adobe CMYK JPEGs over with red and blue exchanged.
        const int bpp = BytesPerPixel(format);
        for (size_t i = 0; i + 2 < pixels_.size(); i += bpp) {
            std::swap(pixels_[i], pixels_[i + 2]);
        }
    }
    return true;
}

bool Image::InitWithImageFile(const std::string& name, bool jpegAsRgba) {
    const std::vector<uint8_t> bytes = FileUtils::Instance().GetDataFromFile(name);
    if (bytes.empty()) {
        Clear();
        return false;
    }
    return InitWithImageData(bytes.data(), bytes.size(), jpegAsRgba);
}

bool Image::InitWithRawData(const uint8_t* data, size_t size, int width, int height,
                            PixelFormat format) {
    Clear();
    if (data == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    const size_t needed =
        static_cast<size_t>(width) * static_cast<size_t>(height) * BytesPerPixel(format);
    if (size < needed) {
        return false;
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
    const bool alpha = HasAlpha();
    // SDL only reads the pixels; the cast does not let it write to them.
    SurfaceHandle surface(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(pixels_.data()), width_, height_, alpha ? 32 : 24,
        width_ * BytesPerPixel(format_), alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24));
    if (!surface) {
        return false;
    }
    const std::string temporary = path + ".part";
    if (IMG_SavePNG(surface.get(), temporary.c_str()) != 0) {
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
