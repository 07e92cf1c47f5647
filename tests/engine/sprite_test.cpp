#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/TextureCache.h"
#include "support/engine_fixture.h"
#include "support/log_recorder.h"

namespace {

using engine::Color4B;
using engine::Image;
using engine::PixelFormat;
using engine::Rect;
using engine::Sprite;

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};

// A 16 x 16 picture in four 8 x 8 quadrants: red top-left, green top-right, blue
// bottom-left, white bottom-right (rows top first).
Image Quadrants() {
    std::vector<uint8_t> rgb;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const Color4B c = y < 8 ? (x < 8 ? kRed : kGreen) : (x < 8 ? kBlue : kWhite);
            rgb.insert(rgb.end(), {c.r, c.g, c.b});
        }
    }
    Image image;
    image.InitWithRawData(rgb.data(), rgb.size(), 16, 16, PixelFormat::RGB888);
    return image;
}

class SpriteTest : public engine_test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        EngineState().ClearCachesAfterwards();
        engine::FileUtils::Instance().AddSearchPath(TempDir().string(), true);
        ASSERT_TRUE(Quadrants().SaveToFile((TempDir() / "quadrants.png").string()));
    }
    // Shows the sprite 10x enlarged at the centre of the screen.
    void Show(Sprite* sprite) {
        ASSERT_NE(sprite, nullptr);
        sprite->SetPosition(640, 400);
        sprite->SetScale(10);
        RunScene()->AddChild(sprite);
        Step();
    }
};

TEST_F(SpriteTest, FromFileShowsThePictureUprightAroundItsCentre) {
    Sprite* sprite = Sprite::Create("quadrants.png");
    Show(sprite);
    EXPECT_EQ(sprite->GetContentSize(), (engine::Size{16, 16}));
    EXPECT_EQ(PixelAt({600, 440}), kRed);
    EXPECT_EQ(PixelAt({680, 440}), kGreen);
    EXPECT_EQ(PixelAt({600, 360}), kBlue);
    EXPECT_EQ(PixelAt({680, 360}), kWhite);
    EXPECT_EQ(PixelAt({640, 485}), kBlack);  // 8.5 units above the centre, times 10
    // The file is cached by full path: a second sprite shares the texture.
    EXPECT_EQ(Sprite::Create("quadrants.png")->GetTexture(), sprite->GetTexture());
}

// A prefetched picture's texture comes at once, at its size, while the picture still decodes
// into it; the first frame shows it whole. One never asked for holds nothing up.
TEST_F(SpriteTest, APrefetchedPictureIsSizedAtOnceAndWholeByTheFirstFrame) {
    ASSERT_TRUE(Quadrants().SaveToFile((TempDir() / "unused.png").string()));
    engine::TextureCache::Instance().Prefetch({"quadrants.png", "unused.png"});
    Sprite* sprite = Sprite::Create("quadrants.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetContentSize(), (engine::Size{16, 16}));
    Show(sprite);
    EXPECT_EQ(PixelAt({600, 440}), kRed);
    EXPECT_EQ(PixelAt({680, 440}), kGreen);
    EXPECT_EQ(PixelAt({600, 360}), kBlue);
    EXPECT_EQ(PixelAt({680, 360}), kWhite);
    EXPECT_TRUE(sprite->GetTexture()->IsOpaque());  // the file has no alpha
    EXPECT_EQ(Sprite::Create("quadrants.png")->GetTexture(), sprite->GetTexture());
}

// A damaged body behind a good header shows nothing, and the file is not kept as a picture.
TEST_F(SpriteTest, APrefetchedPictureThatCannotBeDecodedShowsNothing) {
    std::vector<uint8_t> png;
    ASSERT_TRUE(engine::FileUtils::ReadWholeFile((TempDir() / "quadrants.png").string(), png));
    for (size_t i = 40; i < png.size() - 12; ++i) {
        png[i] = 0x5a;  // the header stays, the pixel data does not
    }
    std::FILE* f = std::fopen((TempDir() / "damaged.png").c_str(), "wb");
    std::fwrite(png.data(), 1, png.size(), f);
    std::fclose(f);
    const duo_test::WarningRecorder warnings;
    engine::TextureCache::Instance().Prefetch({"damaged.png"});
    Sprite* sprite = Sprite::Create("damaged.png");  // sized from the header
    Show(sprite);
    EXPECT_EQ(PixelAt({640, 400}), kBlack);
    EXPECT_EQ(engine::TextureCache::Instance().GetTextureForKey("damaged.png"), nullptr);
    EXPECT_EQ(warnings.Count("texture cache: cannot load " + (TempDir() / "damaged.png").string() +
                             ": the PNG does not decode: "),
              1u)
        << testing::PrintToString(warnings.Lines());
}

// A scene that names a picture to keep for the scene it leads to.
class KeepingScene : public engine::Scene {
public:
    std::vector<std::string> GetPicturesToKeep() const override { return {"kept.png"}; }
};

// A scene change lets go of the pictures only the old scene showed, but keeps what the new
// scene names for its successor, and what it shows itself.
TEST_F(SpriteTest, ASceneChangeLetsGoOfThePicturesNothingUsesButThoseKept) {
    for (const char* name : {"old.png", "kept.png", "shown.png"}) {
        ASSERT_TRUE(Quadrants().SaveToFile((TempDir() / name).string()));
    }
    engine::Scene* first = RunScene();
    for (const char* name : {"old.png", "kept.png"}) {
        first->AddChild(Sprite::Create(name));
    }
    Step();
    auto* second = engine::CreateAutoreleased<KeepingScene>();
    second->AddChild(Sprite::Create("shown.png"));
    RunScene(second);
    Step();
    engine::TextureCache& cache = engine::TextureCache::Instance();
    EXPECT_EQ(cache.GetTextureForKey("old.png"), nullptr);
    EXPECT_NE(cache.GetTextureForKey("kept.png"), nullptr);
    EXPECT_NE(cache.GetTextureForKey("shown.png"), nullptr);
}

// A scene made by its maker at the change comes after the old scene has ended and its
// pictures have gone (but those kept), so the two never hold them at once; a maker recorded
// later replaces an earlier one, which never runs.
TEST_F(SpriteTest, ASceneMadeAtTheChangeComesAfterTheOldScenesPicturesWent) {
    for (const char* name : {"old.png", "kept.png"}) {
        ASSERT_TRUE(Quadrants().SaveToFile((TempDir() / name).string()));
    }
    engine::Scene* first = RunScene();
    for (const char* name : {"old.png", "kept.png"}) {
        first->AddChild(Sprite::Create(name));
    }
    Step();
    engine::Director& director = engine::Director::Instance();
    engine::TextureCache& cache = engine::TextureCache::Instance();
    bool dropped = false;
    director.ReplaceSceneWith(
        [&] {
            dropped = true;
            return engine::CreateAutoreleased<engine::Scene>();
        },
        {});
    bool oldGone = false;
    bool keptStayed = false;
    engine::Scene* made = nullptr;
    director.ReplaceSceneWith(
        [&] {
            oldGone = director.GetRunningScene() == nullptr &&
                      cache.GetTextureForKey("old.png") == nullptr;
            keptStayed = cache.GetTextureForKey("kept.png") != nullptr;
            made = engine::CreateAutoreleased<engine::Scene>();
            return made;
        },
        {"kept.png"});
    EXPECT_EQ(director.GetRunningScene(), first) << "until the next frame";
    Step();
    EXPECT_TRUE(oldGone);
    EXPECT_TRUE(keptStayed);
    EXPECT_FALSE(dropped);
    EXPECT_EQ(director.GetRunningScene(), made);
}

// Each is named in a warning with the reason.
TEST_F(SpriteTest, MissingOrUndecodablePicturesMakeNoSprite) {
    const duo_test::WarningRecorder warnings;
    EXPECT_EQ(Sprite::Create("absent.png"), nullptr);
    std::FILE* f = std::fopen((TempDir() / "broken.png").c_str(), "wb");
    std::fputs("\x89PNG but not really", f);
    std::fclose(f);
    EXPECT_EQ(Sprite::Create("broken.png"), nullptr);
    EXPECT_EQ(engine::TextureCache::Instance().GetTextureForKey("broken.png"), nullptr);
    EXPECT_EQ(Sprite::CreateWithSpriteFrameName("absent.png"), nullptr);
    EXPECT_EQ(Sprite::CreateWithTexture(nullptr), nullptr);
    EXPECT_EQ(warnings.Lines(),
              (std::vector<std::string>{
                  "engine: texture cache: cannot load absent.png: no such file",
                  "engine: texture cache: cannot load broken.png: neither a PNG nor a JPEG"}));
}

TEST_F(SpriteTest, TextureRectangleCountsFromTheTopLeft) {
    engine::Texture* texture = engine::TextureCache::Instance().AddImage("quadrants.png");
    ASSERT_NE(texture, nullptr);
    Sprite* sprite = Sprite::CreateWithTexture(texture, Rect(8, 0, 8, 8));
    Show(sprite);
    EXPECT_EQ(sprite->GetContentSize(), (engine::Size{8, 8}));
    EXPECT_EQ(PixelAt({640, 400}), kGreen);
    EXPECT_EQ(PixelAt({640, 445}), kBlack);

    // Cutting the width keeps the left part, as a progress bar's fill does.
    sprite->SetTextureRect(Rect(0, 8, 12, 8));
    Step();
    EXPECT_EQ(PixelAt({590, 400}), kBlue);
    EXPECT_EQ(PixelAt({690, 400}), kWhite);
}

TEST_F(SpriteTest, RotatedFrameIsShownUpright) {
    // The upright picture is 8 wide and 4 high, red on its left half, blue on its right; a
    // sheet stores it turned clockwise, 4 wide and 8 high: red on top, blue below.
    std::vector<uint8_t> stored;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 4; ++x) {
            const Color4B c = y < 4 ? kRed : kBlue;
            stored.insert(stored.end(), {c.r, c.g, c.b});
        }
    }
    engine::Texture* texture = engine::Texture::Create();
    ASSERT_TRUE(
        texture->InitWithData(stored.data(), stored.size(), PixelFormat::RGB888, 4, 8, {4, 8}));
    engine::SpriteFrame* frame =
        engine::SpriteFrame::Create(texture, Rect(0, 0, 8, 4), true, {0, 0}, {8, 4});
    Sprite* sprite = Sprite::CreateWithSpriteFrame(frame);
    Show(sprite);
    EXPECT_EQ(sprite->GetContentSize(), (engine::Size{8, 4}));
    EXPECT_EQ(PixelAt({610, 400}), kRed);
    EXPECT_EQ(PixelAt({670, 400}), kBlue);
    EXPECT_EQ(PixelAt({640, 425}), kBlack);  // only 4 units (40 pixels) high

    sprite->SetFlippedX(true);
    Step();
    EXPECT_EQ(PixelAt({610, 400}), kBlue);
    EXPECT_EQ(PixelAt({670, 400}), kRed);
}

TEST_F(SpriteTest, FlipsAndQuarterTurnsMapThePictureCorrectly) {
    Sprite* sprite = Sprite::Create("quadrants.png");
    Show(sprite);
    sprite->SetFlippedX(true);
    Step();
    EXPECT_EQ(PixelAt({600, 440}), kGreen);
    EXPECT_EQ(PixelAt({680, 360}), kBlue);
    sprite->SetFlippedX(false);
    sprite->SetFlippedY(true);
    Step();
    EXPECT_EQ(PixelAt({600, 440}), kBlue);
    EXPECT_EQ(PixelAt({680, 360}), kGreen);
    sprite->SetFlippedY(false);
    sprite->SetRotation(90);  // clockwise: the red top-left corner goes to the top-right
    Step();
    EXPECT_EQ(PixelAt({680, 440}), kRed);
    EXPECT_EQ(PixelAt({680, 360}), kGreen);
    EXPECT_EQ(PixelAt({600, 440}), kBlue);
    EXPECT_EQ(PixelAt({600, 360}), kWhite);
}

TEST_F(SpriteTest, TrimmedFrameKeepsItsOriginalBoxAndOffset) {
    engine::Texture* texture = engine::TextureCache::Instance().AddImage("quadrants.png");
    // The red quadrant, trimmed out of a 16 x 16 original, its centre 4 units left of and 4
    // above the original centre.
    engine::SpriteFrame* frame =
        engine::SpriteFrame::Create(texture, Rect(0, 0, 8, 8), false, {-4, 4}, {16, 16});
    Sprite* sprite = Sprite::CreateWithSpriteFrame(frame);
    Show(sprite);
    EXPECT_EQ(sprite->GetContentSize(), (engine::Size{16, 16}));
    EXPECT_TRUE(sprite->IsFrameDisplayed(frame));
    EXPECT_EQ(PixelAt({600, 440}), kRed);
    EXPECT_EQ(PixelAt({680, 440}), kBlack);
    EXPECT_EQ(PixelAt({600, 360}), kBlack);
}

}  // namespace
