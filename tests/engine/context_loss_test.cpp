/*
 * Throws the renderer away in the middle of a scene and checks which pixels come back. The tests
 * draw, call RecreateRenderer, run Recover and draw again, then compare captured frames or single
 * pixels with what was there before. Pictures from files and label text return with the reload,
 * while a texture filled from memory stays empty until the program fills it again. Recover has to
 * run between the loss and the frame that is compared.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "support/engine_fixture.h"

namespace {

using engine::Color4B;

// The label is drawn with this system font, so the test depends on it being installed here.
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr Color4B kGrey{60, 60, 60, 255};
constexpr Color4B kWhite{255, 255, 255, 255};

// Tightly packed pixels of four bytes with no row padding: 32 by 32 gives 4096 bytes.
std::vector<uint8_t> Solid(int w, int h, Color4B c) {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < w * h; ++i) {
        rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    }
    return rgba;
}

// Compares raw bytes row by row. The width of a serves for both images, so they must be equal in
// size, hold four bytes per pixel and contain the whole region. In an image 1280 wide, pixel (850,
// 300) starts at byte (300 * 1280 + 850) * 4 = 1539400.
bool SameRegion(const engine::Image& a, const engine::Image& b, int x0, int y0, int w, int h) {
    for (int y = y0; y < y0 + h; ++y) {
        const size_t row = (static_cast<size_t>(y) * a.GetWidth() + x0) * 4;
        if (!std::equal(a.GetData() + row, a.GetData() + row + w * 4, b.GetData() + row)) {
            return false;
        }
    }
    return true;
}

class ContextLossTest : public engine_test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        EngineState().ClearCachesAfterwards();
        // The pictures and the plist are named without a folder below, so they are found through
        // this path and must be written to TempDir.
        engine::FileUtils::Instance().AddSearchPath(TempDir().string(), true);
    }
    // The steps the start-up code takes when the renderer comes back, in its order.
    static void Recover() {
        // The state cache goes first, since what it remembers describes the lost context. Textures
        // are reloaded before the recreated notice goes out, so whoever answers it runs after the
        // file pictures have been read again.
        auto& director = engine::Director::Instance();
        director.GetRenderer().InvalidateStateCache();
        director.GetRenderer().InitPrimitives();
        engine::TextureCache::Instance().ReloadAllTextures();
        director.DispatchRendererRecreated();
        director.GetRenderer().RestoreDefaults();
    }
};

TEST_F(ContextLossTest, FileTexturesAndLabelsComeBackAndProgramPixelsStayEmpty) {
    // A picture file with a gradient, so a wrong reload would show.
    std::vector<uint8_t> gradient;
    // Red follows x and green follows y. The largest value is 63 * 4 = 252, which fits a byte, so
    // no value repeats along an axis and a flipped or shifted picture differs.
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            gradient.insert(gradient.end(),
                            {static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 4), 128, 255});
        }
    }
    engine::Image picture;
    ASSERT_TRUE(picture.InitWithRawData(gradient.data(), gradient.size(), 64, 64,
                                        engine::PixelFormat::RGBA8888));
    ASSERT_TRUE(picture.SaveToFile((TempDir() / "gradient.png").string()));

    engine::Scene* scene = RunScene();
    scene->AddChild(engine::LayerColor::Create(kGrey));
    engine::Sprite* fromFile = engine::Sprite::Create("gradient.png");
    ASSERT_NE(fromFile, nullptr);
    fromFile->SetPosition(200, 400);
    fromFile->SetScale(3);
    scene->AddChild(fromFile);

    const std::vector<uint8_t> white = Solid(32, 32, kWhite);
    engine::Texture* own = engine::Texture::Create();
    ASSERT_TRUE(own->InitWithData(white.data(), white.size(), engine::PixelFormat::RGBA8888, 32, 32,
                                  {32, 32}));
    engine::Sprite* fromPixels = engine::Sprite::CreateWithTexture(own);
    fromPixels->SetPosition(700, 400);
    fromPixels->SetScale(4);
    scene->AddChild(fromPixels);

    // A shorter text drawn in place into the longer one's texture: what comes back is the
    // text shown, not the first one.
    engine::Label* label = engine::Label::CreateWithTTF("Level 12345", kFont, 48);
    ASSERT_NE(label, nullptr);
    label->SetPosition(1000, 400);
    scene->AddChild(label);
    // This frame draws the longer text before the shorter one replaces it.
    Step();
    label->SetString("Level 12");
    Step();
    const engine::Image before = CaptureFrame();
    ASSERT_EQ(PixelAt({700, 400}), kWhite);

    ASSERT_TRUE(View().RecreateRenderer());
    // The Texture object outlives the loss; what it held in the renderer does not. Sprites can
    // therefore keep their pointers.
    EXPECT_EQ(fromFile->GetTexture()->GetBackend(), nullptr);
    Step();  // drawing with lost textures shows only what needs none
    EXPECT_EQ(PixelAt({200, 400}), kGrey);

    Recover();
    Step();
    const engine::Image after = CaptureFrame();
    // The picture is 64 * 3 = 192 wide around x 200, well inside the region. The region stops at
    // 600 because the white square, 32 * 4 = 128 wide around x 700, starts at 636 and is meant to
    // differ.
    EXPECT_TRUE(SameRegion(before, after, 0, 0, 600, 800)) << "file-backed sprite differs";
    // 300 by 200 pixels with the label's position (1000, 400) in the middle.
    EXPECT_TRUE(SameRegion(before, after, 850, 300, 300, 200)) << "label differs";
    // Nobody refilled the program's texture: it is empty, the background shows through, and
    // it kept its size and format.
    EXPECT_EQ(PixelAt({700, 400}), kGrey);
    EXPECT_EQ(own->GetPixelsWide(), 32);
    EXPECT_EQ(own->GetPixelFormat(), engine::PixelFormat::RGBA8888);

    // Refilled, it shows again through the same sprite.
    ASSERT_TRUE(own->UpdateWithData(white.data(), white.size()));
    Step();
    EXPECT_EQ(PixelAt({700, 400}), kWhite);
}

TEST_F(ContextLossTest, SheetFramesKeepWorkingAfterTheReload) {
    // A two-frame sheet over a 16 x 8 picture: left half red, right half blue.
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            rgba.insert(rgba.end(), {static_cast<uint8_t>(x < 8 ? 255 : 0), 0,
                                     static_cast<uint8_t>(x < 8 ? 0 : 255), 255});
        }
    }
    engine::Image sheet;
    ASSERT_TRUE(
        sheet.InitWithRawData(rgba.data(), rgba.size(), 16, 8, engine::PixelFormat::RGBA8888));
    ASSERT_TRUE(sheet.SaveToFile((TempDir() / "sheet.png").string()));
    // Cuts the picture into two 8 by 8 frames, "red.png" at x 0 and "blue.png" at x 8. Those are
    // frame names, not files; the one picture on disk is sheet.png.
    std::FILE* f = std::fopen((TempDir() / "sheet.plist").c_str(), "w");
    std::fputs(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>frames</key><dict>
<key>red.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/><key>sourceSize</key><string>{8,8}</string></dict>
<key>blue.png</key><dict><key>frame</key><string>{{8,0},{8,8}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/><key>sourceSize</key><string>{8,8}</string></dict>
</dict>
<key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>sheet.png</string><key>size</key><string>{16,8}</string></dict>
</dict></plist>)",
               f);
    // Closing writes out the buffered text, which must be in the file before the cache reads it.
    std::fclose(f);
    ASSERT_TRUE(engine::SpriteFrameCache::Instance().AddSpriteFramesWithFile("sheet.plist"));

    engine::Scene* scene = RunScene();
    engine::Sprite* blue = engine::Sprite::CreateWithSpriteFrameName("blue.png");
    ASSERT_NE(blue, nullptr);
    blue->SetPosition(100, 100);
    blue->SetScale(5);
    scene->AddChild(blue);
    Step();
    ASSERT_TRUE(View().RecreateRenderer());
    Recover();
    Step();
    EXPECT_EQ(PixelAt({100, 100}), (Color4B{0, 0, 255, 255}));
    // The red frame was not on screen before the loss, so this checks that a frame cached earlier
    // draws from the reloaded sheet as well.
    blue->SetSpriteFrame("red.png");
    Step();
    EXPECT_EQ(PixelAt({100, 100}), (Color4B{255, 0, 0, 255}));
}

}  // namespace
