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

// The number of colour components in a JPEG's frame header (1 grey, 3 YCbCr/RGB, 4 CMYK), or
// 0 when the marker walk finds no frame header inside the bytes.
int JpegComponentCount(const uint8_t* data, size_t size) {
    size_t pos = 2;
    while (pos + 4 <= size) {
        if (data[pos] != 0xFF) {
            return 0;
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
        const size_t length = (size_t{data[pos + 2]} << 8) | data[pos + 3];
        const bool isFrameHeader =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (isFrameHeader) {
            // length(2) precision(1) height(2) width(2) components(1)
            return pos + 9 < size && length >= 8 ? data[pos + 9] : 0;
        }
        if (length < 2 || marker == 0xDA) {  // scan data before any frame header
            return 0;
        }
        pos += 2 + length;
    }
    return 0;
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
    const int components = jpeg ? JpegComponentCount(data, size) : 0;
    if (jpeg && jpegAsRgba && components != 3) {
        return false;
    }
    RWopsHandle rw(SDL_RWFromConstMem(data, static_cast<int>(size)));
    if (!rw) {
        return false;
    }
    SurfaceHandle decoded(IMG_Load_RW(rw.get(), 0));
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
