// The level maker, the difference finder and the visibility check, on small pictures made
// here; the shipped levels are checked in resources_test.cpp.
#include <gtest/gtest.h>

#include <cstring>

#include "io/pixmap.h"
#include "level/levelmaker.h"
#include "level/perception.h"
#include "scene/scenes.h"
#include "storage/ini.h"

namespace {

using level::Rect;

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

bool InsideAny(int x, int y, const std::vector<Rect>& rects) {
    for (const Rect& r : rects) {
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) {
            return true;
        }
    }
    return false;
}

class LevelMakerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        picture_ = scene::Draw("garden", 7);
        ASSERT_TRUE(level::MakeLevel(picture_, 11, made_, error_)) << error_;
    }
    static tool::Pixmap picture_;
    static level::Level made_;
    static std::string error_;
};
tool::Pixmap LevelMakerTest::picture_;
level::Level LevelMakerTest::made_;
std::string LevelMakerTest::error_;

TEST_F(LevelMakerTest, MakesFifteenVisibleSeparateDifferences) {
    ASSERT_EQ(made_.rects.size(), 15u);
    for (size_t i = 0; i < made_.rects.size(); ++i) {
        const Rect& r = made_.rects[i];
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_GT(r.w, 0);
        EXPECT_GT(r.h, 0);
        EXPECT_LE(r.x + r.w, 500);
        EXPECT_LE(r.y + r.h, 500);
        const level::Visibility v = level::Measure(made_.base, made_.altered, r);
        EXPECT_TRUE(level::IsVisible(v))
            << made_.kinds[i] << " normal " << v.normal << " deutan " << v.deutan;
        for (size_t j = 0; j < made_.rects.size(); ++j) {
            if (i != j) {
                // A tap on one difference can never count for another.
                EXPECT_FALSE(r.Intersects(made_.rects[j])) << i << " overlaps " << j;
                EXPECT_FALSE(r.Intersects(level::HitRect(made_.rects[j])))
                    << i << " lies in the tap area of " << j;
            }
        }
    }
}

TEST_F(LevelMakerTest, AlteredEqualsBaseOutsideTheRectangles) {
    ASSERT_EQ(made_.base.pixels, picture_.pixels);
    for (int y = 0; y < 500; ++y) {
        for (int x = 0; x < 500; ++x) {
            if (!InsideAny(x, y, made_.rects)) {
                ASSERT_EQ(0, std::memcmp(made_.base.At(x, y), made_.altered.At(x, y), 3))
                    << x << "," << y;
            }
        }
    }
}

TEST_F(LevelMakerTest, IsDeterministicPerSeed) {
    level::Level again;
    level::Level other;
    std::string error;
    ASSERT_TRUE(level::MakeLevel(picture_, 11, again, error));
    ASSERT_TRUE(level::MakeLevel(picture_, 12, other, error));
    EXPECT_EQ(again.altered.pixels, made_.altered.pixels);
    EXPECT_EQ(level::LevelSection(1, again.rects), level::LevelSection(1, made_.rects));
    EXPECT_NE(level::LevelSection(1, other.rects), level::LevelSection(1, made_.rects));
}

TEST_F(LevelMakerTest, SectionReadsBackThroughTheGamesParser) {
    const std::string text = level::LevelSection(3, made_.rects);
    CIni ini;
    ini.Load(text.data(), int(text.size()));
    CSection* section = ini.GetSection("level3");
    ASSERT_NE(section, nullptr);
    size_t i = 0;
    for (CRecord* r = section->First(); r != nullptr; r = section->Next(), ++i) {
        ASSERT_LT(i, made_.rects.size());
        EXPECT_EQ(r->ToInt("x"), made_.rects[i].x);
        EXPECT_EQ(r->ToInt("y"), made_.rects[i].y);
        EXPECT_EQ(r->ToInt("w"), made_.rects[i].w);
        EXPECT_EQ(r->ToInt("h"), made_.rects[i].h);
    }
    EXPECT_EQ(i, 15u);
}

TEST(LevelMaker, RefusesAFeaturelessPicture) {
    tool::Pixmap grey(500, 500, 3);
    std::fill(grey.pixels.begin(), grey.pixels.end(), uint8_t(128));
    level::Level out;
    std::string error;
    // Shapes can still be added to a grey picture, but mirrored, cloned or recoloured
    // patches cannot show; the maker must either succeed honestly or say why not.
    const bool ok = level::MakeLevel(grey, 1, out, error);
    if (ok) {
        for (const Rect& r : out.rects) {
            EXPECT_TRUE(level::IsVisible(level::Measure(out.base, out.altered, r)));
        }
    } else {
        EXPECT_FALSE(error.empty());
    }
    tool::Pixmap wrongSize(400, 300, 3);
    EXPECT_FALSE(level::MakeLevel(wrongSize, 1, out, error));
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
    EXPECT_FALSE(level::IsVisible(v));
    tool::Pixmap blue(40, 40, 3);
    FillRect(blue, Rect{0, 0, 40, 40}, 40, 60, 200);
    EXPECT_TRUE(level::IsVisible(level::Measure(red, blue, Rect{0, 0, 40, 40})));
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
    ASSERT_EQ(found.size(), 2u);
    auto covers = [](const Rect& outer, const Rect& inner) {
        return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.w >= inner.x + inner.w &&
               outer.y + outer.h >= inner.y + inner.h && outer.w <= inner.w + 6 &&
               outer.h <= inner.h + 6;
    };
    EXPECT_TRUE(covers(found[0], Rect{40, 50, 30, 20}));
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
    EXPECT_TRUE(scene::Draw("no such theme", 1).Empty());
}

}  // namespace
