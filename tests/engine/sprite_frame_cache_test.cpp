/*
 * Checks how a sprite sheet, a property list plus its picture, becomes named frames, and when
 * those frames leave the cache again. The fixture puts a temporary directory on the search path
 * and saves two pictures there; each test writes its own sheets into it and loads them by bare
 * name. The frame cache is a singleton shared between tests, and the expected frame counts hold
 * only if a test starts with it empty, which is why the set-up asks for the caches to be cleared
 * afterwards.
 */
#include "engine/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "support/engine_fixture.h"

namespace {

using engine::Rect;
using engine::SpriteFrame;
using engine::SpriteFrameCache;

// One frame entry of a property-list sheet.
std::string Frame(const std::string& name, const std::string& rect, bool rotated,
                  const std::string& offset, const std::string& source) {
    // Names and values go into the XML unescaped, so they must not contain characters such as & or
    // <. The sourceColorRect is the same for every frame, whatever its real size, so no
    // expectation can rest on it.
    return "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
           "</string><key>offset</key><string>" + offset + "</string><key>rotated</key>" +
           (rotated ? "<true/>" : "<false/>") + "<key>sourceColorRect</key><string>{{0,0},{1,1}}" +
           "</string><key>sourceSize</key><string>" + source + "</string></dict>";
}

// Wraps the entries made by Frame in a complete property list whose metadata names the picture.
// The size is fixed at {64,32}, which matches both pictures saved by the fixture.
std::string Sheet(const std::string& frames, const std::string& texture) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>frames</key><dict>)" +
           frames + R"(</dict><key>metadata</key><dict><key>format</key><integer>2</integer>
<key>textureFileName</key><string>)" +
           texture + R"(</string><key>size</key><string>{64,32}</string></dict></dict></plist>)";
}

class SpriteFrameCacheTest : public engine_test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        EngineState().ClearCachesAfterwards();
        engine::FileUtils::Instance().AddSearchPath(TempDir().string(), true);
        // 64 x 32 pixels of four bytes, all with the same value: these tests look at names and
        // geometry, not at colours.
        std::vector<uint8_t> rgba(64 * 32 * 4, 200);
        engine::Image picture;
        ASSERT_TRUE(picture.InitWithRawData(rgba.data(), rgba.size(), 64, 32,
                                            engine::PixelFormat::RGBA8888));
        ASSERT_TRUE(picture.SaveToFile((TempDir() / "sheet.png").string()));
        ASSERT_TRUE(picture.SaveToFile((TempDir() / "other.png").string()));
    }
    void Write(const std::string& name, const std::string& text) {
        // Binary mode writes the bytes unchanged, which the reversed files need. The temporary
        // stream closes at the end of the statement, so the file is complete before a test loads
        // it.
        std::ofstream(TempDir() / name, std::ios::binary) << text;
    }
};

TEST_F(SpriteFrameCacheTest, ReadsRectanglesRotationOffsetsAndSourceSizes) {
    Write("main.plist", Sheet(Frame("btn11.png", "{{0,0},{20,10}}", false, "{0,0}", "{20,10}") +
                                  Frame("tall.png", "{{20,0},{30,8}}", true, "{-2,3}", "{34,16}"),
                              "sheet.png"));
    ASSERT_TRUE(SpriteFrameCache::Instance().AddSpriteFramesWithFile("main.plist"));
    EXPECT_EQ(SpriteFrameCache::Instance().GetSpriteFrameCount(), 2u);

    SpriteFrame* plain = SpriteFrameCache::Instance().GetSpriteFrameByName("btn11.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetRect(), Rect(0, 0, 20, 10));
    EXPECT_FALSE(plain->IsRotated());
    // Compares pointers: the frame shares the texture cached under the picture's name instead of
    // having a copy of its own.
    EXPECT_EQ(plain->GetTexture(), engine::TextureCache::Instance().GetTextureForKey("sheet.png"));

    SpriteFrame* turned = SpriteFrameCache::Instance().GetSpriteFrameByName("tall.png");
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->GetRect(), Rect(20, 0, 30, 8));  // upright size; stored 8 x 30
    EXPECT_TRUE(turned->IsRotated());
    EXPECT_EQ(turned->GetOffset(), (engine::Vec2{-2, 3}));
    EXPECT_EQ(turned->GetOriginalSize(), (engine::Size{34, 16}));
    engine::Sprite* sprite = engine::Sprite::CreateWithSpriteFrameName("tall.png");
    ASSERT_NE(sprite, nullptr);
    // The sprite takes the untrimmed source size, not the 30 x 8 rectangle, so trimming a picture
    // does not change its layout.
    EXPECT_EQ(sprite->GetContentSize(), (engine::Size{34, 16}));

    EXPECT_EQ(SpriteFrameCache::Instance().GetSpriteFrameByName("btn12.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, BadFramesAreSkippedAndBadSheetsAddNothing) {
    // Each bad frame fails for its own reason on the 64 x 32 picture: outside.png would end at x =
    // 70, turned-out.png is stored turned and so needs 40 rows, garbled.png has a letter in place
    // of a number, and short.png lacks a height.
    Write("mixed.plist",
          Sheet(Frame("good.png", "{{0,0},{10,10}}", false, "{0,0}", "{10,10}") +
                    Frame("outside.png", "{{60,0},{10,10}}", false, "{0,0}", "{10,10}") +
                    Frame("turned-out.png", "{{0,0},{40,10}}", true, "{0,0}", "{40,10}") +
                    Frame("garbled.png", "{{0,x},{10,10}}", false, "{0,0}", "{10,10}") +
                    Frame("short.png", "{{0,0},{10}}", false, "{0,0}", "{10,10}"),
                "sheet.png"));
    // Bad frames do not fail the load; they are dropped one by one and the good one stays.
    ASSERT_TRUE(SpriteFrameCache::Instance().AddSpriteFramesWithFile("mixed.plist"));
    EXPECT_EQ(SpriteFrameCache::Instance().GetSpriteFrameCount(), 1u);
    EXPECT_NE(SpriteFrameCache::Instance().GetSpriteFrameByName("good.png"), nullptr);

    // A whole sheet fails when its XML breaks off, its picture is missing or the sheet file itself
    // does not exist. The count of 1 at the end shows that the failures neither added frames nor
    // removed the earlier one.
    Write("broken.plist", "<plist><dict><key>frames</key><dict><key>a.png");
    EXPECT_FALSE(SpriteFrameCache::Instance().AddSpriteFramesWithFile("broken.plist"));
    Write("notexture.plist",
          Sheet(Frame("lost.png", "{{0,0},{1,1}}", false, "{0,0}", "{1,1}"), "missing.png"));
    EXPECT_FALSE(SpriteFrameCache::Instance().AddSpriteFramesWithFile("notexture.plist"));
    EXPECT_FALSE(SpriteFrameCache::Instance().AddSpriteFramesWithFile("absent.plist"));
    EXPECT_EQ(SpriteFrameCache::Instance().GetSpriteFrameCount(), 1u);
}

TEST_F(SpriteFrameCacheTest, RemovesUnusedFramesAndOneSheetsFrames) {
    Write("a.plist", Sheet(Frame("a1.png", "{{0,0},{8,8}}", false, "{0,0}", "{8,8}") +
                               Frame("a2.png", "{{8,0},{8,8}}", false, "{0,0}", "{8,8}") +
                               Frame("shared.png", "{{16,0},{8,8}}", false, "{0,0}", "{8,8}"),
                           "sheet.png"));
    Write("b.plist", Sheet(Frame("b1.png", "{{0,0},{8,8}}", false, "{0,0}", "{8,8}") +
                               Frame("shared.png", "{{24,0},{8,8}}", false, "{0,0}", "{8,8}"),
                           "other.png"));
    auto& cache = SpriteFrameCache::Instance();
    ASSERT_TRUE(cache.AddSpriteFramesWithFile("a.plist"));
    ASSERT_TRUE(cache.AddSpriteFramesWithFile("b.plist"));  // replaces "shared.png"
    // Three names plus two, with the common one counted once.
    EXPECT_EQ(cache.GetSpriteFrameCount(), 4u);

    // The sheet that was replaced loses only what is still its own.
    cache.RemoveSpriteFramesFromFile("a.plist");
    EXPECT_EQ(cache.GetSpriteFrameByName("a1.png"), nullptr);
    EXPECT_EQ(cache.GetSpriteFrameByName("a2.png"), nullptr);
    ASSERT_NE(cache.GetSpriteFrameByName("shared.png"), nullptr);
    // The rectangle tells the two versions apart: x is 16 in the first sheet and 24 in the second.
    EXPECT_EQ(cache.GetSpriteFrameByName("shared.png")->GetRect(), Rect(24, 0, 8, 8));
    EXPECT_FALSE(cache.IsSpriteFramesWithFileLoaded("a.plist"));

    // A frame in use by a sprite survives the removal of unused frames; the rest go.
    engine::RefPtr<engine::Sprite> user(engine::Sprite::CreateWithSpriteFrameName("b1.png"));
    // This frame belongs to no sheet and no sprite uses it, so it is the second one, next to
    // shared.png, that the removal below should count.
    cache.AddSpriteFrame(
        SpriteFrame::Create(cache.GetSpriteFrameByName("b1.png")->GetTexture(), Rect(0, 0, 4, 4)),
        "loose.png");
    // The sprite is in no scene, so the RefPtr is what keeps it, and with it the use of b1.png,
    // alive through this step.
    Step();  // frames made this frame are still held by the autorelease pool
    EXPECT_EQ(cache.RemoveUnusedSpriteFrames(), 2u);
    EXPECT_NE(cache.GetSpriteFrameByName("b1.png"), nullptr);
    EXPECT_EQ(cache.GetSpriteFrameByName("shared.png"), nullptr);
    EXPECT_EQ(cache.GetSpriteFrameByName("loose.png"), nullptr);

    // A removed sheet loads again.
    ASSERT_TRUE(cache.AddSpriteFramesWithFile("a.plist"));
    EXPECT_NE(cache.GetSpriteFrameByName("a1.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, SheetAndTextureAreReadThroughTheReadHook) {
    // Stored files are reversed byte for byte; the hook restores them, as the game's
    // content decipherment does for its sealed files.
    auto reversedCopy = [this](const std::string& from, const std::string& to) {
        std::ifstream in(TempDir() / from, std::ios::binary);
        // The extra parentheses around the first argument keep this line from being parsed as a
        // function declaration.
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Write(to, std::string(bytes.rbegin(), bytes.rend()));
    };
    // The metadata names a picture that does not exist, so the load can succeed only with the
    // texture name passed as second argument.
    Write("plain.plist", Sheet(Frame("sealed.png", "{{0,0},{8,8}}", false, "{0,0}", "{8,8}"), "x"));
    reversedCopy("plain.plist", "main1.plist.rev");
    reversedCopy("sheet.png", "main1.png.rev");
    engine::FileUtils::Instance().SetReadHook(
        [](const std::string& name, std::vector<uint8_t>& data) {
            // Other names pass through unchanged. The length is tested first because size() - 4
            // would wrap around for a shorter name.
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".rev") == 0) {
                std::reverse(data.begin(), data.end());
            }
        });
    // The result is stored and asserted only after the hook is removed: a failing ASSERT_TRUE
    // returns from the test at once and would leave the hook in place for later tests.
    const bool loaded =
        SpriteFrameCache::Instance().AddSpriteFramesWithFile("main1.plist.rev", "main1.png.rev");
    engine::FileUtils::Instance().SetReadHook({});
    ASSERT_TRUE(loaded);
    EXPECT_NE(SpriteFrameCache::Instance().GetSpriteFrameByName("sealed.png"), nullptr);
}

}  // namespace
