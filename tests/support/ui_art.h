// Small art of a test's own for the UI tests: solid-colour sprite frames registered by name in
// the engine's frame cache, sealed picture files among the resources, and the font the
// buttons and labels ask for ("font.ttf"). Tests build exactly the frames the rule under test
// needs, so a wrong lookup shows as a wrong size or colour.
//
//   duo_test::GameFiles files;                 // resources in a fresh folder
//   duo_test::InstallFont(files);
//   duo_test::AddSolidFrame("btn1.png", 200, 80, {255, 0, 0, 255});
//
// The frames go with the test: the engine state guard of EngineFixture and GameFiles empties
// the frame cache.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/audio.h"
#include "engine/AudioEngine.h"
#include "engine/Image.h"
#include "engine/Math.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "support/game_files.h"
#include "support/temp_dir.h"

namespace duo_test {

inline constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

inline std::vector<uint8_t> SolidPixels(int w, int h, engine::Color4B colour) {
    std::vector<uint8_t> pixels;
    pixels.reserve(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int i = 0; i < w * h; ++i) {
        pixels.insert(pixels.end(), {colour.r, colour.g, colour.b, colour.a});
    }
    return pixels;
}

// Registers a w x h frame of one colour under the name (e.g. "btn1.png"), on its own
// texture. Needs a render device (an EngineFixture test).
inline engine::SpriteFrame* AddSolidFrame(const std::string& name, int w, int h,
                                          engine::Color4B colour) {
    const std::vector<uint8_t> pixels = SolidPixels(w, h, colour);
    engine::RefPtr<engine::Texture> texture(engine::Texture::Create());
    EXPECT_TRUE(texture->InitWithData(pixels.data(), pixels.size(), engine::PixelFormat::RGBA8888,
                                      w, h,
                                      engine::Size(static_cast<float>(w), static_cast<float>(h))))
        << name;
    engine::SpriteFrame* frame = engine::SpriteFrame::Create(
        texture.Get(), engine::Rect(0, 0, static_cast<float>(w), static_cast<float>(h)));
    engine::SpriteFrameCache::Instance().AddSpriteFrame(frame, name);
    return frame;
}

// Writes a w x h PNG of one colour, sealed, as the resource file of that name (give the
// name with its ".cpt").
inline void WriteSealedPicture(const GameFiles& files, const std::string& name, int w, int h,
                               engine::Color4B colour) {
    const std::vector<uint8_t> pixels = SolidPixels(w, h, colour);
    engine::Image image;
    ASSERT_TRUE(
        image.InitWithRawData(pixels.data(), pixels.size(), w, h, engine::PixelFormat::RGBA8888));
    const std::string plain = files.Root() / "plain.png";
    ASSERT_TRUE(image.SaveToFile(plain));
    const std::vector<uint8_t> png = ReadBytes(plain);
    WriteBytes(files.Resources() + name, SealWithContentKey(std::string(png.begin(), png.end())));
}

// Like WriteSealedPicture, without an alpha channel, as the game's photographs are (opaque
// pictures decode to RGB, which the texture packs without alpha require).
inline void WriteSealedOpaquePicture(const GameFiles& files, const std::string& name, int w, int h,
                                     engine::Color3B colour) {
    std::vector<uint8_t> pixels;
    pixels.reserve(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    for (int i = 0; i < w * h; ++i) {
        pixels.insert(pixels.end(), {colour.r, colour.g, colour.b});
    }
    engine::Image image;
    ASSERT_TRUE(
        image.InitWithRawData(pixels.data(), pixels.size(), w, h, engine::PixelFormat::RGB888));
    const std::string plain = files.Root() / "plain.png";
    ASSERT_TRUE(image.SaveToFile(plain));
    const std::vector<uint8_t> png = ReadBytes(plain);
    WriteBytes(files.Resources() + name, SealWithContentKey(std::string(png.begin(), png.end())));
}

// Copies a system font in as the resources' "font.ttf".
inline void InstallFont(const GameFiles& files) {
    std::error_code ec;
    std::filesystem::copy_file(kSystemFont, files.Resources() + "font.ttf",
                               std::filesystem::copy_options::overwrite_existing, ec);
    ASSERT_FALSE(ec) << ec.message();
}

// Makes the button click audible to the test: the audio facility runs silent (no device, so
// every effect that has a file counts as started) and the click's file exists. Call before
// the first use of CAudio.
inline void InstallClickSound(const GameFiles& files) {
    engine::AudioEngine::Instance().Open(false);
    WriteBytes(files.Resources() + CAudio::kButtonClick, {'R', 'I', 'F', 'F'});
}

// How many clicks were played since the facility opened (take the difference around the
// code under test).
inline long ClickCount() {
    const auto& started = engine::AudioEngine::Instance().GetStartedEffects();
    return std::count(started.begin(), started.end(), std::string(CAudio::kButtonClick));
}

}  // namespace duo_test
