/*
 * Packs picture files into one shared texture and checks where each lands, which failures set an
 * error number, and when the texture is made. Adding a picture claims a rectangle under its name
 * on the current shelf; creating a sprite looks that name up and builds the texture if there is
 * none. Pictures are PNG files written to the test's folder, and their path is the key. The order
 * of calls matters: a successful add of a new picture drops the texture, and the error number
 * outlasts later failures. The last tests cover the collection, which opens a further package when
 * the last one is full.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "content/filepackage.h"
#include "content/image.h"
#include "content/imagepackage.h"
#include "picture_files.h"
#include "storage/contentfile.h"
#include "support/engine_fixture.h"

namespace {

using content_test::Bytes;
using content_test::Pattern;
using engine::Rect;

// Makes the test pictures as real files, because a package is given paths, and looks up the
// rectangles it assigned. The returned path is the name under which the picture is later found.
class ImagePackageTest : public engine_test::EngineFixture {
protected:
    // A PNG of w x h in the test's folder, named after its size (and depth) unless told.
    std::string Picture(int w, int h, bool alpha = false, std::string name = "") {
        // The "a" suffix keeps the two depths apart: 20 x 20 gives "20x20.png" or "20x20a.png".
        // Two calls with the same size and depth write the same file and return the same key.
        if (name.empty()) {
            // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on long + chains.
            name = std::to_string(w);
            name += "x";
            name += std::to_string(h);
            name += alpha ? "a.png" : ".png";
        }
        return content_test::SavePng(Pattern(w, h, alpha), TempDir() / name);
    }
    // Pictures of equal size need different names, since a package takes a repeated path as one it
    // already holds.
    std::string Numbered(int w, int h, int i) {
        std::string name = "p";
        name += std::to_string(i);
        name += ".png";
        return Picture(w, h, false, name);
    }

    // An unknown name gives a rectangle of -1s instead of a dereferenced end(), so a missing entry
    // shows up as a failed comparison.
    static Rect RectOf(const CImagePackage& package, const std::string& name) {
        const auto it = package.GetRects().find(name);
        return it != package.GetRects().end() ? it->second : Rect(-1, -1, -1, -1);
    }
};

// Each side is rounded by itself: 100 becomes 104 and 17 becomes 24, while 1024 is a multiple
// already. The size follows from the rounded sides with 3 bytes per pixel, or 4 with alpha.
TEST_F(ImagePackageTest, RoundsTheTextureUpToMultiplesOfEight) {
    const CImagePackage rgb(100, 100, false);
    EXPECT_EQ(rgb.GetTexWidth(), 104);
    EXPECT_EQ(rgb.GetTexHeight(), 104);
    EXPECT_EQ(rgb.GetSize(), 104u * 104u * 3u);
    const CImagePackage rgba(1024, 17, true);
    EXPECT_EQ(rgba.GetTexWidth(), 1024);
    EXPECT_EQ(rgba.GetTexHeight(), 24);
    EXPECT_EQ(rgba.GetSize(), 1024u * 24u * 4u);
}

// The shelves of a 1024 x 1024 package after four 300 x 200 pictures: three on the first
// shelf, the fourth opening the shelf at y = 200.
class FilledShelfTest : public ImagePackageTest {
protected:
    // A failed add here is a fatal failure in SetUp, so the test body is not run on half-filled
    // shelves.
    void SetUp() override {
        ImagePackageTest::SetUp();
        for (int i = 0; i < 4; ++i) {
            names_.push_back(Numbered(300, 200, i));
            ASSERT_TRUE(package_.Add(names_.back()));
        }
    }
    CImagePackage package_{1024, 1024, false};
    std::vector<std::string> names_;
};

// Three pictures end at x = 900, and a fourth beside them would end at 1200, past 1024. It
// therefore starts at x = 0 below the 200 high shelf.
TEST_F(FilledShelfTest, FillsShelvesLeftToRightThenDownwards) {
    EXPECT_EQ(RectOf(package_, names_[0]), Rect(0, 0, 300, 200));
    EXPECT_EQ(RectOf(package_, names_[1]), Rect(300, 0, 300, 200));
    EXPECT_EQ(RectOf(package_, names_[2]), Rect(600, 0, 300, 200));
    EXPECT_EQ(RectOf(package_, names_[3]), Rect(0, 200, 300, 200));
    EXPECT_EQ(package_.GetErrorNo(), ImagePackageInterface::RESULT_NONE);
}

TEST_F(FilledShelfTest, RefusesWhatCanNeverFitWithoutAnErrorNumber) {
    EXPECT_FALSE(package_.Add(Picture(1025, 10)));
    // Told by the header alone: a file that declares 12000 x 5000 and holds nothing more is
    // refused as too large, not as undecodable.
    const std::string huge = TempDir() / "huge.png";
    content_test::WriteFile(
        huge, Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0,    0,    13, 'I',
                    'H',  'D', 'R', 0,   0,    0x2e, 0xe0, 0,    0, 0x13, 0x88, 8,  2});
    // The number checked below tells the two cases apart: a file that could not be loaded would
    // have left RESULT_LOAD.
    EXPECT_FALSE(package_.Add(huge));
    // The open shelf at y = 200 has room from x = 300 on, but 200 + 900 = 1100 exceeds 1024.
    EXPECT_FALSE(package_.Add(Picture(100, 900)));  // beside them, but past the bottom
    EXPECT_EQ(package_.GetErrorNo(), ImagePackageInterface::RESULT_NONE);
    EXPECT_EQ(package_.GetRects().size(), 4u);
}

TEST_F(FilledShelfTest, ReportsAFullPackage) {
    ASSERT_TRUE(package_.Add(Numbered(300, 200, 4)));
    ASSERT_TRUE(package_.Add(Numbered(300, 200, 5)));
    // The second shelf now ends at x = 900, so a width of 400 needs a new shelf at y = 400. Having
    // no height left for a new shelf is what counts as full, unlike a picture too tall for the
    // open one.
    EXPECT_FALSE(package_.Add(Picture(400, 700)));  // 200 + 200 + 700 > 1024
    EXPECT_EQ(package_.GetErrorNo(), ImagePackageInterface::RESULT_FULL);
    // Later failures of another kind leave the number as it was.
    EXPECT_FALSE(package_.Add(Picture(1025, 10)));
    EXPECT_EQ(package_.GetErrorNo(), ImagePackageInterface::RESULT_FULL);
}

TEST_F(FilledShelfTest, KeepsTheFirstPictureOfARepeatedName) {
    // The file now holds a 50 x 50 picture under the old path. The add still succeeds and the
    // rectangle stays 300 x 200, because the name decides and not the content.
    content_test::SavePng(Pattern(50, 50, false, 99), names_[0]);  // the file changed
    EXPECT_TRUE(package_.Add(names_[0]));
    EXPECT_EQ(RectOf(package_, names_[0]), Rect(0, 0, 300, 200));
    // Nothing moved: the next picture goes right after the fourth.
    ASSERT_TRUE(package_.Add(Numbered(10, 10, 7)));
    EXPECT_EQ(RectOf(package_, TempDir() / "p7.png"), Rect(300, 200, 10, 10));
}

// The texture reaches down to the lowest shelf only; a picture on a new shelf makes a
// taller one, which shows it.
TEST_F(FilledShelfTest, MakesTheTextureOnlyAsTallAsItsShelves) {
    // The reference keeps the sprite, and with it the first texture, alive past the remake below,
    // so that its height can be read again at the end.
    engine::RefPtr<engine::Sprite> first(package_.CreateSprite(names_[3]));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetTexture()->GetPixelsWide(), 1024);
    // Two shelves of 200 make 400, which is a multiple of 8 already; the width is the package's
    // full 1024.
    EXPECT_EQ(first->GetTexture()->GetPixelsHigh(), 400);

    const engine::Image low = Pattern(200, 50, false, 3);
    const std::string lowName = content_test::SavePng(low, TempDir() / "low.png");
    for (int i = 4; i < 6; ++i) {  // the second shelf full: no room for 200 more
        ASSERT_TRUE(package_.Add(Numbered(300, 200, i)));
    }
    // The second shelf ends at x = 900 and 900 + 200 = 1100 is too wide, so this picture opens the
    // shelf at y = 400 and the lowest edge becomes 450.
    ASSERT_TRUE(package_.Add(lowName));
    EXPECT_EQ(RectOf(package_, lowName), Rect(0, 400, 200, 50));
    engine::Sprite* sprite = package_.CreateSprite(lowName);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetTexture()->GetPixelsHigh(), 456) << "450 rounded up to 8";
    EXPECT_EQ(first->GetTexture()->GetPixelsHigh(), 400);

    engine::Scene* scene = RunScene();
    content_test::PlaceAt(sprite, scene, {200, 200});
    Step();
    EXPECT_TRUE(content_test::FrameShows(CaptureFrame(), {200, 200}, low));
}

// Each part starts with a package of its own, because an error number once set is not cleared by a
// later failure of another kind.
TEST_F(ImagePackageTest, SetsTheReasonOfEachFailure) {
    CImagePackage rgb(64, 64, false);
    EXPECT_FALSE(rgb.Add((TempDir() / "missing.png").string()));
    EXPECT_EQ(rgb.GetErrorNo(), ImagePackageInterface::RESULT_LOAD);

    CImagePackage other(64, 64, false);
    // This comes before the scaling failure on purpose: it sets no number, which could not be seen
    // once RESULT_SCALE is there.
    EXPECT_FALSE(other.Add(Picture(20, 20, true)));  // 32 bits per pixel do not match 24
    EXPECT_EQ(other.GetErrorNo(), ImagePackageInterface::RESULT_NONE);
    EXPECT_TRUE(other.GetRects().empty());
    EXPECT_FALSE(other.Add(Picture(20, 20), 0, 0));
    EXPECT_EQ(other.GetErrorNo(), ImagePackageInterface::RESULT_SCALE);

    CImagePackage rgba(64, 64, true);
    EXPECT_FALSE(rgba.Add(Picture(20, 20, false)));  // 24 bits per pixel do not match 32
    EXPECT_TRUE(rgba.Add(Picture(20, 20, true)));
}

TEST_F(ImagePackageTest, ShowsEachPictureAndResamplesOnRequest) {
    CImagePackage package(64, 32, false);
    const engine::Image a = Pattern(10, 6, false, 1);
    const std::string aName = content_test::SavePng(a, TempDir() / "a.png");
    const std::string bName = content_test::SavePng(Pattern(40, 20, false, 2), TempDir() / "b.png");
    ASSERT_TRUE(package.Add(aName));
    // The 40 x 20 picture is stored at half size, so it takes 20 x 10 right after the 10 wide
    // first one.
    ASSERT_TRUE(package.Add(bName, 20, 10));
    EXPECT_EQ(RectOf(package, bName), Rect(10, 0, 20, 10));

    CImage b;
    ASSERT_TRUE(b.Load(bName, false));
    // The expected pixels come from scaling the same file with CImage, so the drawn sprite is
    // compared with that class's own resampling.
    const std::unique_ptr<CImage> scaled = b.Scale(20, 10);
    ASSERT_NE(scaled, nullptr);
    engine::Sprite* aSprite = package.CreateSprite(aName);
    engine::Sprite* bSprite = package.CreateSprite(bName);
    ASSERT_NE(aSprite, nullptr);
    ASSERT_NE(bSprite, nullptr);
    EXPECT_EQ(bSprite->GetTextureRect(), Rect(10, 0, 20, 10));
    EXPECT_EQ(bSprite->GetTexture(), package.GetTexture());
    EXPECT_EQ(package.GetTexture()->GetPixelsWide(), 64);
    EXPECT_EQ(package.GetTexture()->GetPixelFormat(), engine::PixelFormat::RGB888);

    engine::Scene* scene = RunScene();
    content_test::PlaceAt(aSprite, scene, {100, 100});
    content_test::PlaceAt(bSprite, scene, {300, 100});
    Step();
    const engine::Image frame = CaptureFrame();
    EXPECT_TRUE(content_test::FrameShows(frame, {100, 100}, a));
    EXPECT_TRUE(content_test::FrameShows(frame, {300, 100}, *scaled));
}

TEST_F(ImagePackageTest, AddsEntriesOfAFilePackage) {
    CFilePackageWriter writer;
    ASSERT_TRUE(writer.Add("item.png", content_test::ReadFile(Picture(30, 30, true))));
    // Declared before the archive, so the bytes outlive the archive that was loaded from them.
    const Bytes payload = writer.Payload();
    CFilePackage archive;
    ASSERT_TRUE(archive.LoadPayload(payload.data(), static_cast<int>(payload.size())));
    CImagePackage package(512, 512, true);
    // Here the key is the entry's name in the archive, without any folder. An entry that is not
    // there fails like a missing file, with RESULT_LOAD.
    EXPECT_TRUE(package.Add(&archive, "item.png"));
    EXPECT_EQ(RectOf(package, "item.png"), Rect(0, 0, 30, 30));
    EXPECT_FALSE(package.Add(&archive, "other.png"));
    EXPECT_EQ(package.GetErrorNo(), ImagePackageInterface::RESULT_LOAD);
}

TEST_F(ImagePackageTest, RemakesTheTextureOnlyAfterAChange) {
    CImagePackage package(64, 64, false);
    ASSERT_TRUE(package.Add(Picture(8, 8)));
    EXPECT_EQ(package.GetTexture(), nullptr) << "made lazily";
    // Holding this sprite keeps the old texture from being freed; otherwise a new texture might
    // get the same address and the pointer comparisons below would mean nothing.
    engine::RefPtr<engine::Sprite> first(package.CreateSprite(TempDir() / "8x8.png"));
    ASSERT_NE(first, nullptr);
    engine::Texture* texture = package.GetTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(package.CreateSprite(TempDir() / "8x8.png")->GetTexture(), texture);
    EXPECT_EQ(package.CreateSprite("unknown.png"), nullptr);

    ASSERT_TRUE(package.Add(Picture(9, 9)));
    // Adding only drops the package's own texture; the next CreateSprite makes the new one.
    EXPECT_EQ(package.GetTexture(), nullptr);
    engine::Sprite* second = package.CreateSprite(TempDir() / "9x9.png");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->GetTexture(), first->GetTexture());
    EXPECT_EQ(first->GetTexture(), texture) << "earlier sprites keep the old texture";
}

TEST_F(ImagePackageTest, CollectionOpensANewPackageOnlyWhenTheLastIsFull) {
    CImagePackages packages(1024, 1024, false);
    std::vector<std::string> names;
    for (int i = 0; i < 6; ++i) {
        names.push_back(Numbered(300, 200, i));
        ASSERT_TRUE(packages.Add(names.back()));
    }
    ASSERT_EQ(packages.GetPackageCount(), 1u);

    // The last shelf ends at x = 900, so 100 more fit beside it, but 200 + 900 passes the bottom.
    // That is not reported as full, so no package is opened, although an empty one would have the
    // height.
    EXPECT_FALSE(packages.Add(Picture(100, 900)));
    EXPECT_EQ(packages.GetPackageCount(), 1u) << "too tall is not full";

    const std::string big = Picture(400, 700);
    // This needs a new shelf at y = 400, and 400 + 700 = 1100 makes the first package full. The
    // picture then goes to the origin of a second one.
    ASSERT_TRUE(packages.Add(big));
    ASSERT_EQ(packages.GetPackageCount(), 2u);
    EXPECT_EQ(RectOf(packages.GetPackage(1), big), Rect(0, 0, 400, 700));
    EXPECT_TRUE(packages.IsExist(big));
    EXPECT_TRUE(packages.IsExist(names[0]));
    EXPECT_TRUE(packages.Add(names[0])) << "already held by the first package";
    EXPECT_EQ(packages.GetPackage(1).GetRects().size(), 1u);

    engine::Sprite* sprite = packages.CreateSprite(big);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetTexture(), packages.GetPackage(1).GetTexture());
    // Only the package that holds the picture makes its texture; the first has not been asked for
    // a sprite yet.
    EXPECT_EQ(packages.GetPackage(0).GetTexture(), nullptr);
    EXPECT_EQ(packages.CreateSprite("unknown.png"), nullptr);

    // Too wide for any package: the collection gives up without opening another one.
    EXPECT_FALSE(packages.Add(Picture(1025, 10)));
    EXPECT_EQ(packages.GetPackageCount(), 2u);
}

// A collection given a limit opens no more packages than that: the memory pictures from
// outside may take stays bounded, and an add past it fails as full.
TEST_F(ImagePackageTest, CollectionWithALimitOpensNoMorePackages) {
    CImagePackages packages(64, 64, false, 2);
    // A 64 x 64 picture fills a whole package, so two adds reach the limit of 2 and the third has
    // nowhere to go.
    EXPECT_TRUE(packages.Add(Numbered(64, 64, 0)));
    EXPECT_TRUE(packages.Add(Numbered(64, 64, 1)));
    EXPECT_FALSE(packages.Add(Numbered(64, 64, 2)));
    EXPECT_EQ(packages.GetErrorNo(), ImagePackageInterface::RESULT_FULL);
    EXPECT_EQ(packages.GetPackageCount(), 2u);
    // A name already held is found before the limit matters, so this succeeds even with both
    // packages full.
    EXPECT_TRUE(packages.Add(Numbered(64, 64, 0))) << "already held";
}

}  // namespace
