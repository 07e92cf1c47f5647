// A picture on the render device: pixel size, content size, pixel format, and the backend
// texture that the renderer draws. Reference counted; sprites and frames retain the textures
// they show.
//
// A lost graphics context drops the backend copy of every texture. What happens at the
// following TextureCache::ReloadAllTextures depends on where the pixels came from:
//   - loaded from a file (TextureCache::AddImage): read and decoded again;
//   - with a restorer (labels, which redraw their text): recreated empty, then the restorer
//     is asked to fill it again;
//   - engine-made with kept pixels (the statistics overlay): uploaded again;
//   - anything else made from the program's own pixels: recreated empty (transparent) at
//     the same size and format, until the program refills it with UpdateWithData.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/SdlHandles.h"

namespace engine {

class Texture;

// Whoever can draw a texture's pixels again (a label, from its text): asked after a lost
// context has brought the texture back empty. Not owned; the owner clears it before it goes.
class TextureRestorer {
public:
    virtual void RestoreTexture(Texture& texture) = 0;

protected:
    ~TextureRestorer() = default;
};

class Texture : public Ref {
public:
    // Whether the engine keeps a copy of the pixels to restore after a context loss.
    enum class Restore { Empty, KeepPixels };

    static Texture* Create();

    Texture();

    // Make (or remake) the texture; false when no render device is attached, when the size
    // is zero or beyond the device's limit, or when the pixels are too few. On failure the
    // texture is left unchanged.
    bool InitWithImage(const Image& image, Restore restore = Restore::Empty);
    // data: pixelsWide x pixelsHigh pixels of the format, rows top first, tightly packed;
    // length is the byte count. The content size is in design units (usually the pixel size).
    bool InitWithData(const void* data, size_t length, PixelFormat format, int pixelsWide,
                      int pixelsHigh, Size contentSize, Restore restore = Restore::Empty);
    // Replaces a region (in pixels, top-left origin) with packed rows of the texture's
    // format; false when the region leaves the texture or the data is too short.
    bool UpdateWithData(const void* data, size_t length, int x, int y, int width, int height);
    bool UpdateWithData(const void* data, size_t length) {
        return UpdateWithData(data, length, 0, 0, pixelsWide_, pixelsHigh_);
    }

    int GetPixelsWide() const { return pixelsWide_; }
    int GetPixelsHigh() const { return pixelsHigh_; }
    Size GetContentSize() const { return contentSize_; }
    PixelFormat GetPixelFormat() const { return format_; }
    bool HasAlpha() const { return format_ == PixelFormat::RGBA8888; }
    // Whether every pixel of the backend copy is opaque: a texture without alpha, unless it
    // came back empty after a context loss and has not been filled whole since.
    bool IsOpaque() const { return !HasAlpha() && filled_; }
    // The file it was loaded from (a full path), empty for textures made from pixels.
    const std::string& GetFilePath() const { return filePath_; }

    // Kept across a later Init; null for none.
    void SetRestorer(TextureRestorer* restorer) { restorer_ = restorer; }

    // The renderer's handle; null before the first Init and while the context is lost.
    SDL_Texture* GetBackend() const { return backend_.get(); }

    // Rebuilds the backend copy after a context loss (see above). Does nothing while the
    // backend exists or before the first Init. False when no copy could be made.
    bool Reload();

private:
    friend class RenderDevice;
    friend class Renderer;
    friend class TextureCache;

    ~Texture() override;
    // A picture file decoded as RGBA (Image::InitWithImageDataAsRgba), kept as the format the
    // file has, which a reload after a context loss decodes it to. A backend reserved at the
    // picture's size is filled rather than made anew.
    bool InitWithFilePixels(const Image& rgba, PixelFormat fileFormat);
    // Makes the texture of a picture file whose pixels are still decoding, at its size and
    // transparent, and opens its memory for the decoder: pixels is set to width * height * 4
    // bytes of RGBA, rows packed, or to null where the renderer keeps its rows otherwise
    // (InitWithFilePixels fills the texture then). False when no texture could be made.
    bool Reserve(int width, int height, uint8_t*& pixels);
    // Closes what Reserve opened. decoded: the memory holds the picture, which the texture now
    // shows; otherwise it is cleared. False (and nothing done) when nothing was open.
    bool EndReserve(bool decoded, PixelFormat fileFormat);
    bool Fill(TextureHandle backend, const void* data, size_t length, PixelFormat format,
              int pixelsWide, int pixelsHigh, Size contentSize, Restore restore);
    void DropBackend() { backend_.reset(); }
    void SetFilePath(const std::string& path) { filePath_ = path; }
    static TextureHandle MakeBackend(int width, int height,
                                     SDL_TextureAccess access = SDL_TEXTUREACCESS_STATIC);
    bool Upload(SDL_Texture* target, const uint8_t* data, int x, int y, int width, int height,
                PixelFormat format) const;

    TextureHandle backend_;
    int pixelsWide_ = 0;
    int pixelsHigh_ = 0;
    Size contentSize_;
    PixelFormat format_ = PixelFormat::RGBA8888;
    std::string filePath_;
    std::vector<uint8_t> keptPixels_;
    TextureRestorer* restorer_ = nullptr;
    bool filled_ = false;                      // the backend holds the texture's pixels everywhere
    const SDL_Texture* introduced_ = nullptr;  // the backend the renderer has drawn once
    uint8_t* openPixels_ = nullptr;            // Reserve's memory, while a decoder has it
};

}  // namespace engine
