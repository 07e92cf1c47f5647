// A decoded picture in memory: width x height pixels, rows top row first, tightly packed,
// 3 bytes R, G, B (RGB888, 24 bits per pixel) or 4 bytes R, G, B, A (RGBA8888, 32 bits,
// straight alpha). Owned by whoever made it; the game's picture class derives from it.
//
// Decoding, PNG, JPEG and QOI only (told by the content, not the name; pictures arrive in
// downloaded archives, so no other decoder sees untrusted bytes): a JPEG, grey
// or colour, and a PNG or QOI without alpha give RGB888; a PNG or QOI with an alpha channel,
// or a palette PNG with transparent entries, gives RGBA8888. CMYK JPEGs come out in the right colours.
// With jpegAsRgba, a colour JPEG gives RGBA8888 with alpha 255 and a grey one fails.
//
// Every Init* either succeeds or leaves the image empty, with GetFailure saying why (for the
// warning of whoever knows the file); nothing throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/DefaultInitAllocator.h"

namespace engine {

// Decoded pixels: grown without clearing, since a decoder writes every byte.
using PixelBuffer = std::vector<uint8_t, DefaultInitAllocator<uint8_t>>;

enum class PixelFormat { RGB888, RGBA8888 };

constexpr int BytesPerPixel(PixelFormat format) {
    return format == PixelFormat::RGBA8888 ? 4 : 3;
}

class Image {
public:
    Image() = default;
    virtual ~Image() = default;
    Image(const Image&) = default;
    Image& operator=(const Image&) = default;
    Image(Image&&) noexcept = default;
    Image& operator=(Image&&) noexcept = default;

    // The size a PNG, JPEG or QOI declares in its header, read without decoding; false when the
    // bytes are neither or the header is cut short.
    static bool ReadSize(const uint8_t* data, size_t size, int& width, int& height);

    // Decodes an encoded picture; false (and empty) for empty or undecodable bytes.
    bool InitWithImageData(const uint8_t* data, size_t size, bool jpegAsRgba = false);
    // Decodes into RGBA8888 whatever the picture (alpha 255 where it has none), as a texture
    // takes it; natural is set to the format InitWithImageData would give it.
    bool InitWithImageDataAsRgba(const uint8_t* data, size_t size, PixelFormat& natural);
    // As InitWithImageDataAsRgba, straight into memory of the caller's (a texture's): width *
    // height * 4 bytes, rows packed; the image itself stays empty. False when the picture is
    // of another size or cannot be decoded; the memory is then undefined.
    bool DecodeRgbaInto(const uint8_t* data, size_t size, int width, int height, uint8_t* pixels,
                        PixelFormat& natural);
    // Reads the whole file through FileUtils (and its read hook), then decodes it.
    bool InitWithImageFile(const std::string& name, bool jpegAsRgba = false);
    // Copies packed rows, top row first; false for a zero size or fewer bytes than needed.
    bool InitWithRawData(const uint8_t* data, size_t size, int width, int height,
                         PixelFormat format);

    bool IsEmpty() const { return pixels_.empty(); }
    // Why the last Init* or DecodeRgbaInto failed, such as "neither a PNG nor a JPEG"; empty
    // after a success.
    const std::string& GetFailure() const { return failure_; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    PixelFormat GetPixelFormat() const { return format_; }
    int GetBitsPerPixel() const { return IsEmpty() ? 0 : 8 * BytesPerPixel(format_); }
    bool HasAlpha() const { return !IsEmpty() && format_ == PixelFormat::RGBA8888; }
    const uint8_t* GetData() const { return pixels_.data(); }
    uint8_t* GetData() { return pixels_.data(); }
    size_t GetDataLen() const { return pixels_.size(); }

    // Decodes each of the encoded pictures as InitWithImageData does, side by side on worker
    // threads (this one taking a share), for a batch of pictures needed at once; out gets one
    // image per input, empty where it does not decode.
    struct Encoded {
        const uint8_t* data = nullptr;
        size_t size = 0;
    };
    static void DecodeAll(const std::vector<Encoded>& inputs, std::vector<Image>& out,
                          bool jpegAsRgba = false);

    // Writes a PNG. The file is replaced only once the new one is complete: a failed save
    // leaves any old file as it was. False on failure or for an empty image.
    bool SaveToFile(const std::string& path) const;

protected:
    // Leaves the image empty with the reason GetFailure gives; false. For a class built on
    // Image that refuses a picture for a reason of its own.
    bool Refuse(std::string why);

private:
    void Clear();
    void Adopt(PixelBuffer pixels, int width, int height, PixelFormat format);
    // into: where the pixels go instead of a buffer of the image's own (the image stays empty).
    bool Decode(const uint8_t* data, size_t size, bool jpegAsRgba, bool allRgba,
                PixelFormat& natural, uint8_t* into = nullptr);
    bool DecodeJpeg(const uint8_t* data, size_t size, int components, bool asRgba, uint8_t* into);
    bool DecodePng(const uint8_t* data, size_t size, bool allRgba, PixelFormat& natural,
                   uint8_t* into);
    bool DecodeQoi(const uint8_t* data, size_t size, bool allRgba, PixelFormat& natural,
                   uint8_t* into);

    int width_ = 0;
    int height_ = 0;
    PixelFormat format_ = PixelFormat::RGB888;
    PixelBuffer pixels_;
    std::string failure_;
};

}  // namespace engine
