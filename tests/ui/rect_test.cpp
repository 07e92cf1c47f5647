/*
 * Draws rectangles of known size in a running scene and reads single pixels back, pinning which
 * screen points are covered once position and scale are applied.
 */
#include "ui/rect.h"

#include <gtest/gtest.h>

#include "engine/Scene.h"
#include "support/engine_fixture.h"

namespace {

constexpr engine::Color4B kRed{255, 0, 0, 255};
constexpr engine::Color4B kBlack{0, 0, 0, 255};

class RectTest : public engine_test::EngineFixture {
protected:
    // Shows a rectangle centred at (640, 400), scaled so one unit spans ten pixels.
    void Show(int w, int h) {
        engine::Scene* scene = RunScene();
        CRect* rect = CRect::CreateInstance(w, h, kRed, true);
        rect->SetPosition(640, 400);
        rect->SetScale(10.0f);
        scene->AddChild(rect);
        Step();
    }
    bool IsRed(float x, float y) const { return PixelAt({x, y}) == kRed; }
};

// The halves are truncated: 5 x 3 spans x -2..2 and y -1..1, not -2.5..2.5 and -1.5..1.5.
TEST_F(RectTest, OddSizeCoversTheTruncatedHalves) {
    // At ten pixels a unit, x -2..2 lands on 620..660 and y -1..1 on 390..410, so each probe sits
    // one pixel inside or outside an edge.
    Show(5, 3);
    EXPECT_TRUE(IsRed(621, 391));
    EXPECT_TRUE(IsRed(659, 409));
    EXPECT_FALSE(IsRed(619, 400));
    EXPECT_FALSE(IsRed(661, 400));
    EXPECT_FALSE(IsRed(640, 389));
    EXPECT_FALSE(IsRed(640, 411));
}

TEST_F(RectTest, ZeroWidthDrawsNothing) {
    Show(0, 40);
    // A zero width must not leave even a thin line, so ten pixels to either side of the centre are
    // scanned.
    for (float x = 630; x <= 650; x += 1.0f) {
        EXPECT_EQ(PixelAt({x, 400}), kBlack) << x;
    }
}

TEST_F(RectTest, FollowsTheNodeTransformAndColour) {
    engine::Scene* scene = RunScene();
    CRect* rect = CRect::CreateInstance(1280, 800, {0, 0, 255, 255}, false);
    rect->SetPosition(640, 400);
    rect->SetScale(0.5f);
    scene->AddChild(rect);
    Step();
    // Half scale shrinks the rectangle to x 320..960 and y 200..600; the probes lie ten pixels
    // within or beyond those edges.
    EXPECT_EQ(PixelAt({330, 210}), (engine::Color4B{0, 0, 255, 255}));
    EXPECT_EQ(PixelAt({950, 590}), (engine::Color4B{0, 0, 255, 255}));
    EXPECT_EQ(PixelAt({310, 400}), kBlack);
    EXPECT_EQ(PixelAt({640, 610}), kBlack);
}

}  // namespace
