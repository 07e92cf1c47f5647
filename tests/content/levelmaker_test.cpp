// The level makers, the checks they and the content tests apply, and the difference
// finder, on pictures made here; the shipped levels are checked in resources_test.cpp.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "io/pixmap.h"
#include "level/checks.h"
#include "level/levelmaker.h"
#include "level/perception.h"
#include "level/photolevel.h"
#include "level/scenelevel.h"
#include "scene/scenes.h"
#include "storage/ini.h"

namespace {

using level::Rect;

// The right and bottom edges are exclusive, so neighbouring rectangles share no pixel. Nothing is
// clipped here: the caller keeps the rectangle inside the picture, which must have at least three
// bytes a pixel.
void FillRect(tool::Pixmap& p, const Rect& r, uint8_t red, uint8_t green, uint8_t blue) {
    for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) {
            uint8_t* px = p.At(x, y);
            px[0] = red;
            px[1] = green;
            px[2] = blue;
        }
    }
}

// Unlike FillRect this takes its bounds inclusively, so a disc is 2 * radius + 1 pixels across:
// radius 22 about 100 covers 78 to 122. The centre must lie at least radius pixels from the
// picture's edges, as nothing is clipped.
void FillDisc(tool::Pixmap& p, int cx, int cy, int radius, uint8_t red, uint8_t green,
              uint8_t blue) {
    for (int y = cy - radius; y <= cy + radius; ++y) {
        for (int x = cx - radius; x <= cx + radius; ++x) {
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius) {
                uint8_t* px = p.At(x, y);
                px[0] = red;
                px[1] = green;
                px[2] = blue;
            }
        }
    }
}

// Uses the same exclusive right and bottom edges as FillRect, so a pixel at r.x + r.w counts as
// outside. An empty list gives false.
bool InsideAny(int x, int y, const std::vector<Rect>& rects) {
    for (const Rect& r : rects) {
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) {
            return true;
        }
    }
    return false;
}

// A picture with some texture, for the checks: a diagonal ramp with a fine pattern.
tool::Pixmap Textured() {
    tool::Pixmap p(200, 200, 3);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            uint8_t* px = p.At(x, y);
            // The sums stay within a byte, so the ramp never wraps into a false edge. Red peaks at
            // 60 + 398 / 4 + 10 = 169, green at 122 and blue at 70 + 66 = 136, which also leaves
            // room for the faint change of +4 below.
            px[0] = uint8_t(60 + (x + y) / 4 + ((x * 7 + y * 3) % 11));
            px[1] = uint8_t(110 + ((x * 3 + y * 5) % 13));
            px[2] = uint8_t(70 + (y / 3));
        }
    }
    return p;
}

// Every difference of a made level, as the checks of the shipped levels see it.
void ExpectFairAndApart(const level::Level& made) {
    // The two size checks must come first, because the loop indexes rects and kinds by position. A
    // failed ASSERT leaves just this helper, not the calling test, so callers make it their last
    // step.
    ASSERT_EQ(made.rects.size(), 15u);
    ASSERT_EQ(made.difficulty.size(), 15u);
    // AsShown copies nothing but the rectangles from the altered picture. If the result equals the
    // whole altered picture, no edit has spilled over a rectangle's edge, where a player would see
    // no change.
    const tool::Pixmap shown = level::AsShown(made.base, made.altered, made.rects);
    EXPECT_EQ(shown.pixels, made.altered.pixels) << "outside the rectangles, the base";
    for (size_t i = 0; i < made.rects.size(); ++i) {
        const Rect& r = made.rects[i];
        SCOPED_TRACE(made.kinds[i]);
        ASSERT_GE(r.x, 0);
        ASSERT_GE(r.y, 0);
        ASSERT_LE(r.x + r.w, 500);
        ASSERT_LE(r.y + r.h, 500);
        const level::Judgement j = level::Judge(made.base, shown, r);
        EXPECT_TRUE(level::IsVisible(j.visibility))
            << "normal " << j.visibility.normal << " deutan " << j.visibility.deutan;
        EXPECT_TRUE(level::IsSeamless(j)) << j.seam << " against " << j.baseSeam;
        EXPECT_TRUE(level::IsObjectShaped(j)) << j.changedShare << " ring " << j.ringChanged;
        // Both orders of a pair are visited on purpose. Overlap is symmetric, but the tap area is
        // not: rectangle 2 may lie clear of the tap area of 5 while 5 reaches into that of 2.
        for (size_t k = 0; k < made.rects.size(); ++k) {
            if (k != i) {
                EXPECT_FALSE(r.Intersects(made.rects[k])) << i << " overlaps " << k;
                EXPECT_FALSE(r.Intersects(level::HitRect(made.rects[k])))
                    << i << " lies in the tap area of " << k;
            }
        }
    }
    // Compares the two pictures directly, without going through AsShown, so a mistake there cannot
    // hide a stray edit. On failure the message gives the first differing pixel.
    for (int y = 0; y < 500; ++y) {
        for (int x = 0; x < 500; ++x) {
            if (!InsideAny(x, y, made.rects)) {
                ASSERT_EQ(0, std::memcmp(made.base.At(x, y), made.altered.At(x, y), 3))
                    << x << "," << y;
            }
        }
    }
}

// The parameter is a theme name as MakeSceneLevel takes it; a new theme is covered by adding its
// name to the list of values below.
class SceneLevel : public ::testing::TestWithParam<const char*> {};

TEST_P(SceneLevel, GivesFifteenFairDifferencesApartFromEachOther) {
    level::Level made;
    std::string error;
    ASSERT_TRUE(level::MakeSceneLevel(GetParam(), 7, 0.5, made, error)) << error;
    ExpectFairAndApart(made);
}

INSTANTIATE_TEST_SUITE_P(Themes, SceneLevel,
                         ::testing::Values("aquarium", "garden", "kitchen", "nightsky", "street"));

TEST(SceneLevelMaker, IsDeterministicPerSeedAndRefusesAnUnknownTheme) {
    level::Level a;
    level::Level again;
    level::Level other;
    std::string error;
    ASSERT_TRUE(level::MakeSceneLevel("street", 11, 0.3, a, error)) << error;
    ASSERT_TRUE(level::MakeSceneLevel("street", 11, 0.3, again, error)) << error;
    ASSERT_TRUE(level::MakeSceneLevel("street", 12, 0.3, other, error)) << error;
    // Pictures and rectangles are compared separately, since equal rectangles could still hold
    // different drawings. LevelSection serves as a handy text form of the rectangle list, with the
    // level number held at 1 so that it cannot cause a difference.
    EXPECT_EQ(again.altered.pixels, a.altered.pixels);
    EXPECT_EQ(level::LevelSection(1, again.rects), level::LevelSection(1, a.rects));
    EXPECT_NE(level::LevelSection(1, other.rects), level::LevelSection(1, a.rects));
    // The refusal has to come back as false with a reason in error, as the maker's other callers
    // print that text when it fails.
    EXPECT_FALSE(level::MakeSceneLevel("no such theme", 1, 0.5, a, error));
    EXPECT_FALSE(error.empty());
}

TEST(PhotoLevelMaker, EditsAPhotographWithFairDifferences) {
    // A drawn scene, softened by its JPEG round trip, stands in for a photograph.
    tool::Pixmap photo;
    ASSERT_TRUE(tool::DecodePicture(tool::EncodeJpeg(scene::Draw("aquarium", 3), 85), 3, photo));
    level::Level made;
    std::string error;
    ASSERT_TRUE(level::MakePhotoLevel(photo, 7, 0.5, made, error)) << error;
    // The photograph must come through byte for byte as the base. It is compared with the decoded
    // picture, not with the scene before JPEG, which the encoding has already altered.
    EXPECT_EQ(made.base.pixels, photo.pixels);
    ExpectFairAndApart(made);
}

TEST(PhotoLevelMaker, RefusesFeaturelessAndWrongSizedPictures) {
    tool::Pixmap grey(500, 500, 3);
    // A single grey everywhere offers no object or texture to edit, so the maker has to give up
    // with an error instead of returning fewer differences.
    std::fill(grey.pixels.begin(), grey.pixels.end(), uint8_t(128));
    level::Level out;
    std::string error;
    EXPECT_FALSE(level::MakePhotoLevel(grey, 1, 0.5, out, error));
    EXPECT_FALSE(error.empty());
    // The size is refused on its own account: the makers work on 500 x 500 pictures, the bounds
    // ExpectFairAndApart also assumes.
    tool::Pixmap wrongSize(400, 300, 3);
    EXPECT_FALSE(level::MakePhotoLevel(wrongSize, 1, 0.5, out, error));
}

// The checks, on cases that differ only in what was changed inside a 60 x 60 area.
struct ChangeCase {
    const char* what;
    bool visible;
    // Independent of visible: a change may have an object's shape and yet be too faint, or be
    // plain to see and fill its area like a patch.
    bool objectShaped;
};

class Checks : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(Checks, TellAnObjectFromAPatchAndAFaintChange) {
    const ChangeCase& c = GetParam();
    const tool::Pixmap base = Textured();
    tool::Pixmap shown = base;
    const Rect area{70, 70, 60, 60};
    const std::string what = c.what;
    if (what == "a disc drawn inside") {
        // The disc spans 78 to 122 in an area running from 70 to 129, so an unchanged ring of at
        // least 7 pixels remains. It changes about 1520 of the 3600 pixels, well short of the
        // whole area.
        FillDisc(shown, 100, 100, 22, 240, 220, 40);
    } else if (what == "the whole area filled") {
        FillRect(shown, area, 240, 220, 40);
    } else if (what == "a faint disc") {
        // This change is really a 40 x 40 square, 80 to 119, with a margin of 10 pixels on every
        // side. Red alone rises by 4, so the shape passes and the visibility fails.
        for (int y = 80; y < 120; ++y) {
            for (int x = 80; x < 120; ++x) {
                shown.At(x, y)[0] = uint8_t(shown.At(x, y)[0] + 4);
            }
        }
    }
    const level::Judgement j = level::Judge(base, shown, area);
    EXPECT_EQ(level::IsVisible(j.visibility), c.visible) << j.visibility.Weakest();
    EXPECT_EQ(level::IsObjectShaped(j), c.objectShaped) << j.changedShare << " " << j.ringChanged;
    // Fairness needs both properties at once: of the three cases the disc alone has them, and each
    // of the others fails through a different one.
    EXPECT_EQ(level::IsFair(j), c.visible && c.objectShaped);
}

TEST(Checks, AHardEdgedPatchLeavesASeam) {
    const tool::Pixmap base = Textured();
    tool::Pixmap shown = base;
    FillRect(shown, Rect{70, 70, 60, 60}, 240, 220, 40);
    const level::Judgement j = level::Judge(base, shown, Rect{70, 70, 60, 60});
    EXPECT_FALSE(level::IsSeamless(j)) << j.seam << " against " << j.baseSeam;
    // Judging the base against itself shows that the picture's own texture along the border is not
    // taken for a seam.
    EXPECT_TRUE(level::IsSeamless(level::Judge(base, base, Rect{70, 70, 60, 60})));
}

INSTANTIATE_TEST_SUITE_P(Cases, Checks,
                         ::testing::Values(ChangeCase{"a disc drawn inside", true, true},
                                           ChangeCase{"the whole area filled", true, false},
                                           ChangeCase{"a faint disc", false, true}));

TEST(Checks, HarderMeansSmallerOrFainter) {
    const tool::Pixmap base = Textured();
    tool::Pixmap big = base;
    tool::Pixmap small = base;
    // Centre, colour and area are the same for both discs, so the size alone decides the order. A
    // radius of 25 still ends at 125, inside the area.
    FillDisc(big, 100, 100, 25, 240, 220, 40);
    FillDisc(small, 100, 100, 6, 240, 220, 40);
    const Rect area{70, 70, 60, 60};
    EXPECT_LT(level::Judge(base, big, area).difficulty, level::Judge(base, small, area).difficulty);
}

TEST(Checks, TheShownPictureIsTheBaseWithEachRectangleOfTheAlteredOne) {
    const tool::Pixmap base = Textured();
    tool::Pixmap altered = base;
    FillDisc(altered, 60, 60, 12, 20, 20, 200);
    FillDisc(altered, 150, 150, 12, 200, 20, 20);
    // The rectangle covers 45 to 74 and so holds the whole first disc, 48 to 72. The second disc
    // lies outside it and must not appear in the shown picture.
    const tool::Pixmap shown = level::AsShown(base, altered, {Rect{45, 45, 30, 30}});
    EXPECT_EQ(0, std::memcmp(shown.At(60, 60), altered.At(60, 60), 3));
    EXPECT_EQ(0, std::memcmp(shown.At(150, 150), base.At(150, 150), 3));
}

TEST(Visibility, RedAgainstGreenOfEqualLightnessIsNotEnough) {
    // Clearly different for normal vision, nearly the same for a deuteranope: rejected.
    tool::Pixmap red(40, 40, 3);
    tool::Pixmap green(40, 40, 3);
    FillRect(red, Rect{0, 0, 40, 40}, 200, 90, 60);
    FillRect(green, Rect{0, 0, 40, 40}, 120, 128, 60);
    const level::Visibility v = level::Measure(red, green, Rect{0, 0, 40, 40});
    EXPECT_GT(v.normal, level::kVisibleDeltaE);
    EXPECT_LT(v.deutan, level::kVisibleDeltaE);
    // Passing for normal vision does not make up for failing the deuteranope measure; either one
    // below the threshold rejects the change.
    EXPECT_FALSE(level::IsVisible(v));
    tool::Pixmap blue(40, 40, 3);
    FillRect(blue, Rect{0, 0, 40, 40}, 40, 60, 200);
    EXPECT_TRUE(level::IsVisible(level::Measure(red, blue, Rect{0, 0, 40, 40})));
}

TEST(LevelSection, ReadsBackThroughTheGamesParser) {
    const std::vector<Rect> rects = {Rect{1, 2, 30, 40}, Rect{200, 210, 16, 18}};
    const std::string text = level::LevelSection(3, rects);
    CIni ini;
    ini.Load(text.data(), int(text.size()));
    CSection* section = ini.GetSection("level3");
    ASSERT_NE(section, nullptr);
    size_t i = 0;
    for (CRecord* r = section->First(); r != nullptr; r = section->Next(), ++i) {
        // Stops before rects is indexed past its end if the parser yields an extra record; the
        // count after the loop catches a missing one.
        ASSERT_LT(i, rects.size());
        EXPECT_EQ(r->ToInt("x"), rects[i].x);
        EXPECT_EQ(r->ToInt("y"), rects[i].y);
        EXPECT_EQ(r->ToInt("w"), rects[i].w);
        EXPECT_EQ(r->ToInt("h"), rects[i].h);
    }
    EXPECT_EQ(i, rects.size());
}

TEST(FindDifferences, BoxesEachChangedRegionAndMergesNearOnes) {
    tool::Pixmap base = scene::Draw("kitchen", 3);
    tool::Pixmap altered = base;
    FillRect(altered, Rect{40, 50, 30, 20}, 255, 0, 255);
    FillRect(altered, Rect{300, 300, 20, 20}, 0, 0, 0);
    FillRect(altered, Rect{323, 300, 15, 20}, 0, 0, 0);  // 3 pixels from the previous one
    // A round trip through JPEG must not add noise regions.
    tool::Pixmap b;
    tool::Pixmap a;
    ASSERT_TRUE(tool::DecodePicture(tool::EncodeJpeg(base, 92), 3, b));
    ASSERT_TRUE(tool::DecodePicture(tool::EncodeJpeg(altered, 92), 3, a));
    const std::vector<Rect> found = level::FindDifferences(b, a);
    // Three fills give two regions: the second black one starts at 323, and the first ends before
    // 320, so the gap of 3 pixels is bridged.
    ASSERT_EQ(found.size(), 2u);
    // Compression blurs edges, so a box need not match exactly. It must contain the fill and may
    // be at most 6 pixels larger in each dimension: 38 wide allows up to 44.
    auto covers = [](const Rect& outer, const Rect& inner) {
        return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.w >= inner.x + inner.w &&
               outer.y + outer.h >= inner.y + inner.h && outer.w <= inner.w + 6 &&
               outer.h <= inner.h + 6;
    };
    EXPECT_TRUE(covers(found[0], Rect{40, 50, 30, 20}));
    // The merged box runs from 300 to 338, hence the width of 38. Indexing found by position also
    // expects the upper region to be listed first.
    EXPECT_TRUE(covers(found[1], Rect{300, 300, 38, 20}));
}

TEST(Scenes, AreDeterministicAndDifferBySeedAndTheme) {
    for (const auto& theme : scene::ThemeNames()) {
        const tool::Pixmap a = scene::Draw(theme, 5);
        ASSERT_EQ(a.width, 500);
        ASSERT_EQ(a.height, 500);
        EXPECT_EQ(a.pixels, scene::Draw(theme, 5).pixels) << theme;
        EXPECT_NE(a.pixels, scene::Draw(theme, 6).pixels) << theme;
    }
    // An unknown theme gives an empty picture, so callers have to test Empty() before touching
    // pixels.
    EXPECT_TRUE(scene::Draw("no such theme", 1).Empty());
}

}  // namespace
