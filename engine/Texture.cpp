/*
 * Holds pictures as SDL textures and keeps enough about each one to rebuild it after the graphics
 * context is lost. Pixels arrive either complete, through Fill and Upload, or from a decoder that
 * writes into locked texture memory between Reserve and EndReserve. The backend is RGBA whatever
 * format_ says: format_ describes the file or the caller's data, so Upload widens RGB rows on the
 * way. filled_ records whether the backend holds the picture everywhere, which IsOpaque relies on.
 * Reload tries its sources in order: the file, the kept pixels, the restorer, then plain
 * transparency.
 */
#include "engine/Texture.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "engine/Log.h"
#include "engine/RenderDevice.h"

namespace engine {

namespace {

// Both sides are widened before multiplying, so a large picture does not overflow int. They must
// be positive already: a negative side would turn into a huge size.
size_t PackedSize(int width, int height, PixelFormat format) {
    return static_cast<size_t>(width) * static_cast<size_t>(height) * BytesPerPixel(format);
}

bool FitsDevice(SDL_Renderer* renderer, int width, int height) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) {
        return false;
    }
    // A limit of 0 means that the renderer states none, so that side is not checked.
    return (info.max_texture_width == 0 || width <= info.max_texture_width) &&
           (info.max_texture_height == 0 || height <= info.max_texture_height);
}

// Packed RGB to RGBA with alpha 255. Four pixels at a time as three words in and four out
// where the byte order allows: a picture is a quarter of a million pixels.
void RgbToRgba(const uint8_t* in, uint8_t* out, size_t pixels) {
    size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint32_t kOpaque = 0xff000000u;
        // Twelve bytes in make sixteen out. Read little-endian, w[0] holds R0 G0 B0 R1, w[1] G1 B1
        // R2 G2 and w[2] B2 R3 G3 B3. The shifts bring each pixel's colours to the low three
        // bytes, and kOpaque overwrites the top byte, where the next pixel's red may sit. With 10
        // pixels this runs twice and leaves 2 to the loop below.
        for (; i + 4 <= pixels; i += 4, in += 12, out += 16) {
            uint32_t w[3];
            std::memcpy(w, in, sizeof w);
            const uint32_t quad[4] = {w[0] | kOpaque, (w[0] >> 24) | (w[1] << 8) | kOpaque,
                                      (w[1] >> 16) | (w[2] << 16) | kOpaque, (w[2] >> 8) | kOpaque};
            std::memcpy(out, quad, sizeof quad);
        }
    }
    for (; i < pixels; ++i, in += 3, out += 4) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = 255;
    }
}

// Whether a texture made ahead (TextureCache's, while its picture decoded) is the one wanted.
bool HasSize(SDL_Texture* texture, int width, int height) {
    int w = 0;
    int h = 0;
    return texture != nullptr && SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) == 0 &&
           w == width && h == height;
}

}  // namespace

Texture* Texture::Create() {
    return CreateAutoreleased<Texture>();
}

// Registration is what lets TextureCache::ReloadAllTextures reach a texture that no cache holds,
// since it walks the device's list.
Texture::Texture() {
    RenderDevice::Instance().RegisterTexture(this);
}

Texture::~Texture() {
    RenderDevice::Instance().UnregisterTexture(this);
}

TextureHandle Texture::MakeBackend(int width, int height, SDL_TextureAccess access) {
    SDL_Renderer* renderer = RenderDevice::Instance().GetSDLRenderer();
    if (renderer == nullptr || width <= 0 || height <= 0 || !FitsDevice(renderer, width, height)) {
        return nullptr;
    }
    // Every backend texture is RGBA, so that an RGB texture can be emptied to transparent.
    TextureHandle texture(
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, access, width, height));
    if (!texture) {
        DUO_LOGW("engine", "texture %dx%d: %s", width, height, SDL_GetError());
        return nullptr;
    }
    // Blend and scale modes belong to the SDL texture, so they are set again on each new backend,
    // including those made by Reload.
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    return texture;
}

bool Texture::Upload(SDL_Texture* target, const uint8_t* data, int x, int y, int width, int height,
                     PixelFormat format) const {
    const SDL_Rect rect{x, y, width, height};
    if (format == PixelFormat::RGBA8888) {
        return SDL_UpdateTexture(target, &rect, data, width * 4) == 0;
    }
    // Converted a band of rows at a time through a small buffer rather than as a whole second
    // copy of the picture: a background would take 4 MiB more, for a moment but at its peak.
    // Every byte of the band is written, so the buffer is not cleared first.
    constexpr size_t kBandBytes = size_t{64} << 10;
    const auto rowBytes = static_cast<size_t>(width) * 4;
    // At a width of 1024 a row takes 4096 bytes and a band holds 16 rows; a height of 1000 then
    // ends with a band of 8. A row wider than the whole buffer size would give 0, hence the
    // minimum of one row.
    const int bandRows = static_cast<int>(std::max<size_t>(1, kBandBytes / rowBytes));
    const auto rgba = std::make_unique_for_overwrite<uint8_t[]>(rowBytes * bandRows);
    for (int row = 0; row < height; row += bandRows) {
        const int rows = std::min(bandRows, height - row);
        RgbToRgba(data + static_cast<size_t>(row) * width * 3, rgba.get(),
                  static_cast<size_t>(width) * rows);
        const SDL_Rect band{x, y + row, width, rows};
        if (SDL_UpdateTexture(target, &band, rgba.get(), width * 4) != 0) {
            return false;
        }
    }
    return true;
}

bool Texture::InitWithImage(const Image& image, Restore restore) {
    if (image.IsEmpty()) {
        return false;
    }
    return InitWithData(
        image.GetData(), image.GetDataLen(), image.GetPixelFormat(), image.GetWidth(),
        image.GetHeight(),
        Size(static_cast<float>(image.GetWidth()), static_cast<float>(image.GetHeight())), restore);
}

bool Texture::Reserve(int width, int height, uint8_t*& pixels) {
    pixels = nullptr;
    backend_ = MakeBackend(width, height, SDL_TEXTUREACCESS_STREAMING);
    if (!backend_) {
        return false;
    }
    pixelsWide_ = width;
    pixelsHigh_ = height;
    contentSize_ = Size(static_cast<float>(width), static_cast<float>(height));
    // The size is settled from here on, but the pixels are not there yet, so the texture must not
    // count as opaque.
    filled_ = false;
    void* memory = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(backend_.get(), nullptr, &memory, &pitch) == 0) {
        // The decoder writes packed rows, so the memory can be lent out only if SDL's rows have no
        // padding. Otherwise it is unlocked at once and the call still succeeds with null pixels,
        // leaving a backend of the right size for InitWithFilePixels.
        if (pitch == width * 4) {
            pixels = static_cast<uint8_t*>(memory);
            openPixels_ = pixels;
        } else {
            SDL_UnlockTexture(backend_.get());
        }
    }
    return true;
}

bool Texture::EndReserve(bool decoded, PixelFormat fileFormat) {
    if (openPixels_ == nullptr) {
        return false;
    }
    if (!decoded) {
        // Locked memory need not hold anything defined, and a failed decode may have written part
        // of it, so all of it is cleared. This has to come before the unlock, after which the
        // memory may no longer be written.
        std::memset(openPixels_, 0, PackedSize(pixelsWide_, pixelsHigh_, PixelFormat::RGBA8888));
    }
    openPixels_ = nullptr;
    SDL_UnlockTexture(backend_.get());
    if (decoded) {
        // The memory is RGBA, but the file's own format is recorded: HasAlpha answers from it, and
        // Reload compares the reread picture with it.
        format_ = fileFormat;
        filled_ = true;
    }
    return decoded;
}

bool Texture::InitWithFilePixels(const Image& rgba, PixelFormat fileFormat) {
    if (rgba.GetPixelFormat() != PixelFormat::RGBA8888 || rgba.IsEmpty()) {
        return false;
    }
    const int width = rgba.GetWidth();
    const int height = rgba.GetHeight();
    // Handing over backend_ lets Fill reuse what Reserve made if the size matches. No pixels are
    // kept, because Reload can read the file again.
    if (!Fill(std::move(backend_), rgba.GetData(), rgba.GetDataLen(), PixelFormat::RGBA8888, width,
              height, Size(static_cast<float>(width), static_cast<float>(height)),
              Restore::Empty)) {
        return false;
    }
    // Must follow Fill, which has just set format_ to the RGBA of the decoded data.
    format_ = fileFormat;
    return true;
}

bool Texture::InitWithData(const void* data, size_t length, PixelFormat format, int pixelsWide,
                           int pixelsHigh, Size contentSize, Restore restore) {
    // With no backend passed in, Fill makes a new one, and the present one stays in place until
    // the upload has succeeded.
    return Fill(nullptr, data, length, format, pixelsWide, pixelsHigh, contentSize, restore);
}

bool Texture::Fill(TextureHandle backend, const void* data, size_t length, PixelFormat format,
                   int pixelsWide, int pixelsHigh, Size contentSize, Restore restore) {
    if (data == nullptr || pixelsWide <= 0 || pixelsHigh <= 0 ||
        length < PackedSize(pixelsWide, pixelsHigh, format)) {
        return false;
    }
    if (!HasSize(backend.get(), pixelsWide, pixelsHigh)) {
        backend = MakeBackend(pixelsWide, pixelsHigh);
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (!backend || !Upload(backend.get(), bytes, 0, 0, pixelsWide, pixelsHigh, format)) {
        return false;
    }
    // The members change only from here on, after every step that can fail.
    backend_ = std::move(backend);
    filled_ = true;
    pixelsWide_ = pixelsWide;
    pixelsHigh_ = pixelsHigh;
    contentSize_ = contentSize;
    format_ = format;
    keptPixels_.clear();
    if (restore == Restore::KeepPixels) {
        // Copies exactly the picture's bytes, even when length is larger.
        keptPixels_.assign(bytes, bytes + PackedSize(pixelsWide, pixelsHigh, format));
    }
    return true;
}

bool Texture::UpdateWithData(const void* data, size_t length, int x, int y, int width, int height) {
    // The region is compared by subtraction, so a large x or y cannot overflow: in a texture 100
    // wide, a region 30 wide may start at 70 at most.
    if (!backend_ || data == nullptr || width <= 0 || height <= 0 || x < 0 || y < 0 ||
        x > pixelsWide_ - width || y > pixelsHigh_ - height ||
        length < PackedSize(width, height, format_)) {
        return false;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (!Upload(backend_.get(), bytes, x, y, width, height, format_)) {
        return false;
    }
    // Only an update of the whole texture proves that each pixel is set; a partial one leaves
    // filled_ as it was.
    if (width == pixelsWide_ && height == pixelsHigh_) {
        filled_ = true;
    }
    if (!keptPixels_.empty()) {
        const size_t bpp = BytesPerPixel(format_);
        const size_t rowBytes = static_cast<size_t>(width) * bpp;
        for (int row = 0; row < height; ++row) {
            // The kept copy follows the update, or a reload would bring back old pixels. For an
            // RGB texture 100 wide, a region at x 10, y 2 starts at byte (2 * 100 + 10) * 3 = 630.
            const size_t dst = (static_cast<size_t>(y + row) * pixelsWide_ + x) * bpp;
            std::copy_n(bytes + row * rowBytes, rowBytes, keptPixels_.data() + dst);
        }
    }
    return true;
}

bool Texture::Reload() {
    if (backend_ || pixelsWide_ <= 0 || pixelsHigh_ <= 0) {
        return true;  // alive, or never made: nothing to rebuild
    }
    if (!filePath_.empty()) {
        Image image;
        // Size and format must match what the texture had, because the upload below and the users'
        // layout go by the stored values.
        const bool same = image.InitWithImageFile(filePath_) && image.GetWidth() == pixelsWide_ &&
                          image.GetHeight() == pixelsHigh_ && image.GetPixelFormat() == format_;
        if (same) {
            TextureHandle backend = MakeBackend(pixelsWide_, pixelsHigh_);
            if (backend &&
                Upload(backend.get(), image.GetData(), 0, 0, pixelsWide_, pixelsHigh_, format_)) {
                backend_ = std::move(backend);
                filled_ = true;
                return true;
            }
        }
        // Three cases: the file did not decode, it decoded to something different, or it matched
        // but no backend could be made or filled. Each falls through to the sources below.
        const std::string why = !same && image.IsEmpty() ? image.GetFailure()
                                : !same                  ? "the picture changed its size or format"
                                                         : "no texture can be made";
        DUO_LOGW("engine", "texture: cannot reload %s (%s), left empty", filePath_.c_str(),
                 why.c_str());
    }
    TextureHandle backend = MakeBackend(pixelsWide_, pixelsHigh_);
    if (!backend) {
        return false;
    }
    filled_ = !keptPixels_.empty();
    if (filled_) {
        Upload(backend.get(), keptPixels_.data(), 0, 0, pixelsWide_, pixelsHigh_, format_);
    } else if (restorer_ != nullptr) {
        // The backend goes in before the restorer is asked, since UpdateWithData refuses to work
        // without one. filled_ is false here and becomes true once the restorer updates the whole
        // texture.
        backend_ = std::move(backend);
        restorer_->RestoreTexture(*this);
        return true;
    } else {
        // Cleared as RGBA even for an RGB texture, whose own format could not express
        // transparency. filled_ stays false, so IsOpaque does not claim otherwise.
        const std::vector<uint8_t> transparent(
            PackedSize(pixelsWide_, pixelsHigh_, PixelFormat::RGBA8888));
        Upload(backend.get(), transparent.data(), 0, 0, pixelsWide_, pixelsHigh_,
               PixelFormat::RGBA8888);
    }
    backend_ = std::move(backend);
    return true;
}

}  // namespace engine
