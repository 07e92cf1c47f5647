/*
 * Tests CImage from loading to display: pictures come from plain and sealed files, memory, package
 * entries and raw rows, and are then scaled or turned into textures and sprites. The tests write
 * small generated pictures to a temporary folder or pass bytes directly, then compare the
 * resulting pixels, depth and size with the source. Many reuse one CImage for several loads, so
 * they also check that a load replaces the former picture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "content/filepackage.h"
#include "content/image.h"
#include "content/pl2passscale.h"
#include "picture_files.h"
#include "storage/contentfile.h"
#include "support/engine_fixture.h"
#include "support/log_recorder.h"

namespace {

using content_test::Bytes;
using content_test::Pattern;

class ImageTest : public engine_test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Sealed content files are read through this reader, so it has to be in place before a
        // test loads one.
        fund::InstallContentFileReader();
    }
    std::string Path(const std::string& name) { return (TempDir() / name).string(); }
};

// Size and format are compared first, since equal bytes could still describe a different shape.
// The form of std::equal with both ends also returns false on unequal lengths and so reads past
// neither buffer.
bool SamePixels(const engine::Image& a, const engine::Image& b) {
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
           a.GetPixelFormat() == b.GetPixelFormat() &&
           std::equal(a.GetData(), a.GetData() + a.GetDataLen(), b.GetData(),
                      b.GetData() + b.GetDataLen());
}

TEST_F(ImageTest, LoadsFilesPlainAndSealedKeepingTheirDepth) {
    const engine::Image rgba = Pattern(7, 5, true);
    // Rows of 6 pixels at 3 bytes take 18 bytes, not a multiple of 4, so padding added to the rows
    // would show in the comparison.
    const engine::Image rgb = Pattern(6, 4, false);
    const std::string rgbaPng = content_test::SavePng(rgba, TempDir() / "a.png");
    const std::string rgbPng = content_test::SavePng(rgb, TempDir() / "b.png");
    const std::string sealed = content_test::SaveSealedPng(rgba, TempDir() / "a.png.cpt");

    CImage image;
    ASSERT_TRUE(image.Load(rgbaPng, false));
    EXPECT_EQ(image.GetBitsPerPixel(), 32);
    EXPECT_TRUE(SamePixels(image, rgba));
    ASSERT_TRUE(image.Load(rgbPng, false));
    EXPECT_EQ(image.GetBitsPerPixel(), 24);
    EXPECT_FALSE(image.HasAlpha());
    EXPECT_TRUE(SamePixels(image, rgb));
    // The image goes from 32 to 24 bits and back, so a depth left over from the previous load
    // would be noticed.
    ASSERT_TRUE(image.Load(sealed, false));
    EXPECT_TRUE(SamePixels(image, rgba));
}

// Each case first loads a good picture and then fails, so an empty image afterwards means that the
// failure removed it. Warnings are compared exactly, including their absence.
TEST_F(ImageTest, EveryFailedLoadLeavesNoPicture) {
    content_test::WriteFile(TempDir() / "junk.png", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p'});
    content_test::WriteFile(TempDir() / "empty.png", Bytes{});
    // A PNG stored plain under a content-file name does not decipher.
    content_test::SavePng(Pattern(3, 3, false), TempDir() / "plain.png.cpt");
    const Bytes junk = {1, 2, 3};
    CFilePackage package;
    // Twelve bytes are just enough for the good picture of 2 by 2 pixels at 3 bytes each.
    const Bytes raw(12, 0);
    // Decodable, but wider than anything the game shows: refused by its header.
    content_test::SavePng(Pattern(CImage::kLargestSide + 1, 2, false), TempDir() / "wide.png");

    CImage image;
    struct Failed {
        const char* what;
        std::function<bool()> load;
        // The warning of a load that names its file or entry; the others leave it to their
        // caller.
        std::string warning;
    };
    const std::string cannot = "content: image: cannot load ";
    // The loads are stored as functions, not run here, because each has to run in the loop after
    // the good picture is in place. They capture the locals above by reference, so those must
    // outlive the table.
    const Failed loads[] = {
        {"missing file", [&] { return image.Load(Path("missing.png"), false); },
         cannot + Path("missing.png") + ": no such file"},
        {"undecodable file", [&] { return image.Load(Path("junk.png"), false); },
         cannot + Path("junk.png") + ": neither a PNG nor a JPEG"},
        {"picture too large", [&] { return image.Load(Path("wide.png"), false); },
         cannot + Path("wide.png") + ": 2049 x 2 pixels: more than 2048 a side"},
        {"empty file", [&] { return image.Load(Path("empty.png"), false); },
         cannot + Path("empty.png") + ": the file is unreadable, empty or over 2 GiB"},
        {"unsealed content file", [&] { return image.Load(Path("plain.png.cpt"), false); },
         cannot + Path("plain.png.cpt") + ": the file is unreadable, empty or over 2 GiB"},
        {"null bytes", [&] { return image.Load(nullptr, 10, false); }, ""},
        {"no bytes", [&] { return image.Load(junk.data(), 0, false); }, ""},
        {"undecodable bytes", [&] { return image.Load(junk.data(), 3, false); }, ""},
        {"null package", [&] { return image.Load(nullptr, "a.png", false); },
         cannot + "a.png: no such entry in its archive"},
        {"missing entry", [&] { return image.Load(&package, "a.png", false); },
         cannot + "a.png: no such entry in its archive"},
        {"raw with 2 bytes per pixel", [&] { return image.Load(raw.data(), 2, 2, 2); }, ""},
        {"raw of width 0", [&] { return image.Load(raw.data(), 3, 0, 2); }, ""},
        {"null raw", [&] { return image.Load(nullptr, 3, 2, 2); }, ""},
    };
    for (const Failed& c : loads) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(image.Load(raw.data(), 3, 2, 2));
        // Created after the good load, so it records the failing load and the calls below it.
        // Asking an empty image for a texture or a sprite must therefore add no warning of its
        // own.
        const duo_test::WarningRecorder warnings;
        EXPECT_FALSE(c.load());
        EXPECT_TRUE(image.IsEmpty());
        EXPECT_EQ(image.GetTexture(), nullptr);
        EXPECT_EQ(image.CreateSprite(), nullptr);
        // An empty warning stands for no lines at all, not for one blank line.
        EXPECT_EQ(warnings.Lines(), c.warning.empty() ? std::vector<std::string>{}
                                                      : std::vector<std::string>{c.warning});
    }
}

TEST_F(ImageTest, LoadsAnEntryOfAFilePackage) {
    const engine::Image picture = Pattern(9, 4, true);
    CFilePackageWriter writer;
    // The entry holds the encoded PNG file, not raw pixels, so loading it from the package
    // includes the decoding.
    ASSERT_TRUE(writer.Add(
        "item.png", content_test::ReadFile(content_test::SavePng(picture, TempDir() / "i.png"))));
    const Bytes payload = writer.Payload();
    CFilePackage package;
    ASSERT_TRUE(package.LoadPayload(payload.data(), static_cast<int>(payload.size())));
    CImage image;
    ASSERT_TRUE(image.Load(&package, "item.png", false));
    EXPECT_TRUE(SamePixels(image, picture));
}

TEST_F(ImageTest, MakesImagesFromRawRows) {
    const Bytes rgb = {1, 2, 3, 4, 5, 6};
    const Bytes rgba = {1, 2, 3, 4, 5, 6, 7, 8};
    CImage image;
    // The numbers are bytes per pixel, width and height: 3 x 2 x 1 uses the 6 bytes of rgb, and 4
    // x 1 x 2 below uses the 8 of rgba. The buffer must hold their product, as no length is
    // passed.
    ASSERT_TRUE(image.Load(rgb.data(), 3, 2, 1));
    EXPECT_EQ(image.GetBitsPerPixel(), 24);
    EXPECT_EQ(Bytes(image.GetData(), image.GetData() + image.GetDataLen()), rgb);
    ASSERT_TRUE(image.Load(rgba.data(), 4, 1, 2));
    EXPECT_EQ(image.GetBitsPerPixel(), 32);
    EXPECT_TRUE(image.HasAlpha());
    EXPECT_EQ(Bytes(image.GetData(), image.GetData() + image.GetDataLen()), rgba);
}

TEST_F(ImageTest, ScalesWithTheResamplerAndKeepsTheDepth) {
    const Bytes rgba = {10, 0, 200, 10, 21, 255, 100, 21};
    CImage image;
    ASSERT_TRUE(image.Load(rgba.data(), 4, 2, 1));
    const std::unique_ptr<CImage> one = image.Scale(1, 1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->GetBitsPerPixel(), 32);
    // Two pixels shrink to their average in each channel: 10 and 21 give 15.5, rounded to 16; 0
    // and 255 give 127.5, rounded to 128; 200 and 100 give 150. Colour is not weighted by alpha,
    // which would have made the red 17.
    EXPECT_EQ(Bytes(one->GetData(), one->GetData() + 4), (Bytes{16, 128, 150, 16}));

    const engine::Image rgb = Pattern(50, 30, false);
    ASSERT_TRUE(image.Load(rgb.GetData(), 3, 50, 30));
    // Narrows 50 to 17 and stretches 30 to 41, so one call covers both shrinking and enlarging.
    const std::unique_ptr<CImage> scaled = image.Scale(17, 41);
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->GetBitsPerPixel(), 24);
    PLHammingContribDef filter(0.5);
    // Running the resampler directly with the same filter gives the reference. The comparison
    // takes its length from the scaled image, 17 x 41 x 3 = 2091 bytes, and expects every byte to
    // match.
    const ScaledPixels expected =
        C2PassScale<CDataRGB_UBYTE>(filter).Scale(rgb.GetData(), 50, 30, 17, 41);
    EXPECT_TRUE(
        std::equal(scaled->GetData(), scaled->GetData() + scaled->GetDataLen(), expected.get()));

    // A side of zero or less, or an image without a picture, gives a null pointer, so callers have
    // to test the result.
    EXPECT_EQ(image.Scale(0, 5), nullptr);
    EXPECT_EQ(image.Scale(5, -1), nullptr);
    EXPECT_EQ(CImage().Scale(5, 5), nullptr);
}

TEST_F(ImageTest, MakesItsTextureOnceAndShowsItWhole) {
    const engine::Image picture = Pattern(12, 8, true);
    CImage image;
    ASSERT_TRUE(image.Load(picture.GetData(), 4, 12, 8));
    image.OnGlRestoreChanged(true);  // nothing to refill yet
    engine::Texture* texture = image.GetTexture();
    ASSERT_NE(texture, nullptr);
    // The texture is made at the first request and kept; a second request returns the same object.
    EXPECT_EQ(image.GetTexture(), texture);
    EXPECT_EQ(texture->GetPixelsWide(), 12);
    EXPECT_EQ(texture->GetPixelsHigh(), 8);
    EXPECT_EQ(texture->GetPixelFormat(), engine::PixelFormat::RGBA8888);
    image.OnGlRestoreChanged(false);
    EXPECT_EQ(image.GetTexture(), texture) << "a refill keeps the texture object";

    engine::Sprite* sprite = image.CreateSprite();
    ASSERT_NE(sprite, nullptr);
    // The sprite shares the image's texture and covers all 12 by 8 pixels of it.
    EXPECT_EQ(sprite->GetTexture(), texture);
    EXPECT_EQ(sprite->GetContentSize(), (engine::Size{12, 8}));

    // A new picture gets a texture of its own; the sprite keeps the old one.
    engine::RefPtr<engine::Sprite> kept(sprite);
    // The Pattern temporary is gone after this statement, so the texture requested next has to
    // come from pixels the image keeps itself.
    ASSERT_TRUE(image.Load(Pattern(3, 5, false).GetData(), 3, 3, 5));
    ASSERT_NE(image.GetTexture(), nullptr);
    // The retained sprite keeps the old texture alive, so the new one cannot happen to get the
    // same address and the pointers can be compared.
    EXPECT_NE(image.GetTexture(), kept->GetTexture());
    EXPECT_EQ(image.GetTexture()->GetPixelsWide(), 3);
}

}  // namespace
