/*
 * Checks that sprites made from an image and from a package show their pixels again after the
 * renderer has been recreated. Three sprites are drawn side by side and captured, the context is
 * lost, and a further step and capture show what came back. The third sprite uses a plain texture
 * as a control: it must come back empty, which proves that the loss was real and that the other
 * two were actually refilled.
 */
#include <gtest/gtest.h>

#include "content/gdata.h"
#include "content/image.h"
#include "content/imagepackage.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "picture_files.h"
#include "support/engine_fixture.h"

namespace {

using content_test::FrameShows;
using content_test::Pattern;
using content_test::PlaceAt;

class ContextLossTest : public engine_test::EngineFixture {
protected:
    // What the shell does when the renderer comes back: the engine rebuilds its textures,
    // then the game flips the restore flag.
    void LoseContext() {
        ASSERT_TRUE(View().RecreateRenderer());
        engine::TextureCache::Instance().ReloadAllTextures();
        // The flag is toggled rather than set, so each loss changes its value, also a second one.
        CGData::Instance().SetGlRestore(!CGData::Instance().GetGlRestore());
    }
};

TEST_F(ContextLossTest, ImageAndPackageSpritesRefillTheirTextures) {
    const engine::Image photo = Pattern(30, 20, false, 3);
    const engine::Image thumb = Pattern(25, 15, true, 7, /*opaque=*/true);
    CImage image;
    // The number after the data is the bytes per pixel and must agree with the pattern: 3 for the
    // one made with false, 4 for the one made with true.
    ASSERT_TRUE(image.Load(photo.GetData(), 3, 30, 20));
    CImage thumbImage;
    ASSERT_TRUE(thumbImage.Load(thumb.GetData(), 4, 25, 15));
    CImagePackage package(64, 64, true);
    ASSERT_TRUE(package.AddImage("thumb", &thumbImage));
    // The control: a texture of the game's own pixels that nobody refills.
    engine::Texture* bare = engine::Texture::Create();
    ASSERT_TRUE(bare->InitWithData(photo.GetData(), photo.GetDataLen(), photo.GetPixelFormat(), 30,
                                   20, {30, 20}));

    engine::Scene* scene = RunScene();
    PlaceAt(image.CreateSprite(), scene, {100, 100});
    PlaceAt(package.CreateSprite("thumb"), scene, {300, 100});
    PlaceAt(engine::Sprite::CreateWithTexture(bare), scene, {500, 100});
    Step();
    const engine::Image before = CaptureFrame();
    // These are assertions because a picture that was never drawn properly would make the
    // comparison after the loss meaningless.
    ASSERT_TRUE(FrameShows(before, {100, 100}, photo));
    ASSERT_TRUE(FrameShows(before, {300, 100}, thumb));
    ASSERT_TRUE(FrameShows(before, {500, 100}, photo));

    LoseContext();
    Step();
    const engine::Image after = CaptureFrame();
    EXPECT_TRUE(FrameShows(after, {100, 100}, photo));
    EXPECT_TRUE(FrameShows(after, {300, 100}, thumb));
    const engine::Color4B background = PixelAt({900, 600});
    // Both points lie within the 30 by 20 sprite placed at (500, 100), at offsets (5, 5) and (20,
    // 10), so they would show the photo if its pixels had survived.
    for (const engine::Vec2 p : {engine::Vec2{505, 105}, engine::Vec2{520, 110}}) {
        EXPECT_EQ(PixelAt(p), background) << "the bare texture came back empty";
    }
}

}  // namespace
