// Pictures and files for the image tests: generated pixel patterns, PNG files, and content
// files sealed with the build's key exactly as the content pipeline seals them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "duo_config.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "storage/crypt.h"

namespace content_test {

using Bytes = std::vector<uint8_t>;

// w x h pixels where each one differs from its neighbours; alpha varies too when there is one,
// unless opaque.
inline engine::Image Pattern(int w, int h, bool alpha, uint8_t seed = 0, bool opaque = false) {
    Bytes pixels;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            pixels.push_back(static_cast<uint8_t>(x * 5 + seed));
            pixels.push_back(static_cast<uint8_t>(y * 3 + seed));
            pixels.push_back(static_cast<uint8_t>((x ^ y) + seed));
            if (alpha) {
                pixels.push_back(opaque ? 255 : static_cast<uint8_t>(128 + (x + y) % 100));
            }
        }
    }
    engine::Image image;
    EXPECT_TRUE(
        image.InitWithRawData(pixels.data(), pixels.size(), w, h,
                              alpha ? engine::PixelFormat::RGBA8888 : engine::PixelFormat::RGB888));
    return image;
}

inline Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline Bytes Sealed(const Bytes& plain) {
    const Crypt::bf cipher(duo_config::kContentKey, sizeof duo_config::kContentKey);
    Bytes sealed(static_cast<size_t>(cipher.GetEncryptLength(static_cast<int>(plain.size()))));
    int length = 0;
    cipher.Encrypt(plain.data(), static_cast<int>(plain.size()), sealed.data(), length);
    sealed.resize(static_cast<size_t>(length));
    return sealed;
}

// Saves the picture as path (a PNG) and returns path as text.
inline std::string SavePng(const engine::Image& image, const std::filesystem::path& path) {
    EXPECT_TRUE(image.SaveToFile(path.string())) << path;
    return path.string();
}

// The PNG of the picture sealed as a content file at path (which should end in ".cpt").
inline std::string SaveSealedPng(const engine::Image& image, const std::filesystem::path& path) {
    const std::filesystem::path plain = path.string() + ".plain.png";
    SavePng(image, plain);
    WriteFile(path, Sealed(ReadFile(plain)));
    std::filesystem::remove(plain);
    return path.string();
}

// Puts the node (anchored at its centre) into parent with its bottom-left corner at the design
// point; the test view maps design points 1:1 onto pixels.
inline void PlaceAt(engine::Node* node, engine::Node* parent, engine::Vec2 bottomLeft) {
    const engine::Size size = node->GetContentSize();
    node->SetPosition({bottomLeft.x + size.width / 2, bottomLeft.y + size.height / 2});
    parent->AddChild(node);
}

// Whether the captured frame (RGBA, top row first, 1280 x 800) shows the opaque picture with
// its bottom-left corner at the design point.
inline bool FrameShows(const engine::Image& frame, engine::Vec2 bottomLeft,
                       const engine::Image& picture) {
    const int bpp = engine::BytesPerPixel(picture.GetPixelFormat());
    const int left = static_cast<int>(bottomLeft.x);
    const int top = frame.GetHeight() - static_cast<int>(bottomLeft.y) - picture.GetHeight();
    for (int y = 0; y < picture.GetHeight(); ++y) {
        for (int x = 0; x < picture.GetWidth(); ++x) {
            const uint8_t* want = picture.GetData() + (size_t(y) * picture.GetWidth() + x) * bpp;
            const uint8_t* got =
                frame.GetData() + (size_t(top + y) * frame.GetWidth() + (left + x)) * 4;
            if (!std::equal(want, want + 3, got) || got[3] != 255) {
                ADD_FAILURE() << "pixel " << x << "," << y << " shows " << int(got[0]) << ","
                              << int(got[1]) << "," << int(got[2]) << "," << int(got[3])
                              << " instead of " << int(want[0]) << "," << int(want[1]) << ","
                              << int(want[2]);
                return false;
            }
        }
    }
    return true;
}

}  // namespace content_test
