// Pixmap: an 8-bit picture in memory for the content tools, rows top first, 3 channels (RGB)
// or 4 (RGBA, straight alpha). Plus the file helpers every subcommand shares: decoding with
// stb_image, JPEG/PNG encoding, and whole-file reads and atomic writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tool {

struct Pixmap {
    int width = 0;
    int height = 0;
    int channels = 3;
    std::vector<uint8_t> pixels;

    Pixmap() = default;
    Pixmap(int w, int h, int c) : width(w), height(h), channels(c), pixels(size_t(w) * h * c) {}

    bool Empty() const { return width <= 0 || height <= 0; }
    uint8_t* At(int x, int y) { return &pixels[(size_t(y) * width + x) * channels]; }
    const uint8_t* At(int x, int y) const { return &pixels[(size_t(y) * width + x) * channels]; }
};

// Decodes PNG, JPEG or QOI bytes into `channels` channels (3 or 4); false (out untouched) when
// the bytes are not a picture.
bool DecodePicture(const std::vector<uint8_t>& bytes, int channels, Pixmap& out);
bool LoadPicture(const std::string& path, int channels, Pixmap& out);

// Empty on failure.
std::vector<uint8_t> EncodeJpeg(const Pixmap& picture, int quality);
std::vector<uint8_t> EncodePng(const Pixmap& picture);
// Its PNG or its QOI, whichever the game decodes clearly faster; empty on failure.
std::vector<uint8_t> EncodeFastestToDecode(const Pixmap& picture);

// The rectangle must lie inside the picture.
Pixmap Crop(const Pixmap& picture, int x, int y, int w, int h);
// Drops or adds (opaque) alpha.
Pixmap WithChannels(const Pixmap& picture, int channels);

// Whole-file read; false when the file cannot be read.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& out);
// Creates the parent folders and writes through a temporary file renamed into place, so a
// failed write leaves any old file as it was.
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
bool WriteFileText(const std::string& path, const std::string& text);

}  // namespace tool
