/*
 * Tests a bar made of two frames, the track (name plus 1) and the fill (name plus 2), where the
 * value decides how much of the fill is shown. The tests check the fill sprite's texture rectangle
 * and position, then read pixels from the screen. The fill has two colours, so a stretched fill
 * can be told from a cropped one.
 */
#include "ui/progressbar.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "support/engine_fixture.h"
#include "support/ui_art.h"

namespace {

using engine::Color4B;

constexpr Color4B kTrack{200, 0, 0, 255};
constexpr Color4B kLeftHalf{0, 200, 0, 255};
constexpr Color4B kRightHalf{0, 0, 200, 255};
// Surrounds the fill frame in its texture; seeing this colour on the screen would mean the crop
// reads beyond the frame.
constexpr Color4B kOutside{255, 255, 0, 255};

class ProgressBarTest : public engine_test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        EngineState().ClearCachesAfterwards();
        duo_test::AddSolidFrame("bar1.png", 200, 20, kTrack);
        AddFillFrame();
    }

    // The fill as a sheet packs it: a 200 x 20 frame at (10, 5) of a larger texture, green
    // on its left half and blue on its right, with other art around it.
    static void AddFillFrame() {
        constexpr int kW = 220;
        constexpr int kH = 30;
        std::vector<uint8_t> pixels;
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                // The frame covers x 10..209 and y 5..24. Its colours meet at x 110, the left edge
                // 10 plus half of the width 200.
                const bool inFrame = x >= 10 && x < 210 && y >= 5 && y < 25;
                const Color4B c = !inFrame ? kOutside : (x < 110 ? kLeftHalf : kRightHalf);
                pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
            }
        }
        engine::RefPtr<engine::Texture> texture(engine::Texture::Create());
        ASSERT_TRUE(texture->InitWithData(pixels.data(), pixels.size(),
                                          engine::PixelFormat::RGBA8888, kW, kH, {kW, kH}));
        engine::SpriteFrameCache::Instance().AddSpriteFrame(
            engine::SpriteFrame::Create(texture.Get(), {10, 5, 200, 20}), "bar2.png");
    }

    // A bar with maximum 100 centred at (640, 400): its track spans x 540..740, y 390..410.
    CProgressBar* ShowBar() {
        // The ASSERT macros need a function that returns void, so a null bar is only recorded here
        // before it is used.
        CProgressBar* bar = CProgressBar::CreateInstance("bar", 100);
        EXPECT_NE(bar, nullptr);
        bar->SetPosition(640, 400);
        RunScene()->AddChild(bar);
        Step();
        return bar;
    }
    // Needs a bar with a fill frame: without one the list of children is empty and front() is not
    // allowed.
    engine::Sprite* Fill(CProgressBar* bar) {
        return static_cast<engine::Sprite*>(bar->GetChildren().front().Get());
    }
    Color4B At(float x) const { return PixelAt({x, 400}); }
};

TEST_F(ProgressBarTest, ANewBarShowsAnEmptyFill) {
    CProgressBar* bar = ShowBar();
    EXPECT_EQ(bar->GetVal(), 0);
    EXPECT_EQ(bar->GetContentSize(), (engine::Size{200, 20}));
    EXPECT_EQ(Fill(bar)->GetTextureRect(), (engine::Rect{10, 5, 0, 20}));
    EXPECT_EQ(Fill(bar)->GetPosition(), (engine::Vec2{0, 10}));
    EXPECT_EQ(At(541), kTrack);
    EXPECT_EQ(At(739), kTrack);
}

TEST_F(ProgressBarTest, HalfwayShowsTheLeftHalfOfTheFillFromTheLeftEdge) {
    CProgressBar* bar = ShowBar();
    bar->SetVal(50);
    Step();
    EXPECT_EQ(bar->GetVal(), 50);
    // 50 of 100 shows half of the 200 width, counted from the frame's own origin (10, 5). The
    // sprite is placed by its centre, so x 50 keeps its left edge at 0.
    EXPECT_EQ(Fill(bar)->GetTextureRect(), (engine::Rect{10, 5, 100, 20}));
    EXPECT_EQ(Fill(bar)->GetPosition(), (engine::Vec2{50, 10}));
    EXPECT_EQ(At(541), kLeftHalf);
    EXPECT_EQ(At(639), kLeftHalf);
    // The fill ends at 540 + 100 = 640 on the screen, so 639 is still fill and 641 is track.
    EXPECT_EQ(At(641), kTrack);
    EXPECT_EQ(PixelAt({600, 391}), kLeftHalf);
    EXPECT_EQ(PixelAt({600, 409}), kLeftHalf);

    // Setting the same value again must crop from the whole frame; halving what is already shown
    // would give a width of 50.
    bar->SetVal(50);
    Step();
    EXPECT_EQ(Fill(bar)->GetTextureRect(), (engine::Rect{10, 5, 100, 20}));
    EXPECT_EQ(At(639), kLeftHalf);
}

TEST_F(ProgressBarTest, FullShowsTheWholeFill) {
    CProgressBar* bar = ShowBar();
    bar->SetVal(100);
    Step();
    EXPECT_EQ(Fill(bar)->GetTextureRect(), (engine::Rect{10, 5, 200, 20}));
    EXPECT_EQ(Fill(bar)->GetPosition(), (engine::Vec2{100, 10}));
    EXPECT_EQ(At(541), kLeftHalf);
    // Blue at the right end shows that the rest of the art was uncovered, not the green half
    // stretched.
    EXPECT_EQ(At(739), kRightHalf);
}

TEST_F(ProgressBarTest, NeedsItsTrackAndAPositiveMaximum) {
    EXPECT_EQ(CProgressBar::CreateInstance("nothing", 100), nullptr);
    EXPECT_EQ(CProgressBar::CreateInstance("bar", 0), nullptr);
    // Only the track is required: a bar without a fill frame is still created and keeps its value,
    // with no child to draw it.
    duo_test::AddSolidFrame("lonely1.png", 50, 10, kTrack);
    CProgressBar* bare = CProgressBar::CreateInstance("lonely", 100);
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(bare->GetChildren().empty());
    bare->SetVal(30);
    EXPECT_EQ(bare->GetVal(), 30);
}

}  // namespace
