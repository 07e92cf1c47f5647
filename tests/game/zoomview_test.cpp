#include "game/zoomview.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

void ExpectNear(engine::Vec2 actual, engine::Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

// A view reached by zooming at a frame point, then panning; what a tap at another frame
// point looks at.
struct MappingCase {
    const char* what;
    engine::Vec2 zoomAt;
    float factor;
    engine::Vec2 pan;
    float zoom;              // the zoom reached
    engine::Vec2 tap;        // a frame point
    engine::Vec2 onPicture;  // the picture point under it
};

void PrintTo(const MappingCase& c, std::ostream* out) {
    *out << c.what;
}

class ZoomMappingTest : public ::testing::TestWithParam<MappingCase> {};

TEST_P(ZoomMappingTest, ATapLandsOnThePicturePointUnderIt) {
    const MappingCase& c = GetParam();
    CZoomView view;
    view.ZoomAt(c.zoomAt, c.factor);
    view.PanBy(c.pan);
    EXPECT_NEAR(view.GetZoom(), c.zoom, 1e-4f);
    ExpectNear(view.ToPicture(c.tap), c.onPicture);
    ExpectNear(view.ToFrame(c.onPicture), c.tap);
}

INSTANTIATE_TEST_SUITE_P(
    Views, ZoomMappingTest,
    ::testing::Values(
        // At 1x every frame point is its picture point, exactly.
        MappingCase{"whole", {250, 250}, 1.0f, {0, 0}, 1.0f, {123.4f, 0}, {123.4f, 0}},
        // 2x about the middle: the middle stays, the rest spreads out from it.
        MappingCase{"2x middle", {250, 250}, 2.0f, {0, 0}, 2.0f, {0, 0}, {125, 125}},
        MappingCase{"2x middle far corner", {250, 250}, 2.0f, {0, 0}, 2.0f, {500, 500}, {375, 375}},
        // The point under the pointer stays under it.
        MappingCase{"2x about a point", {100, 400}, 2.0f, {0, 0}, 2.0f, {100, 400}, {100, 400}},
        // 4x at a corner: that corner stays put, as the edges allow nothing else.
        MappingCase{"4x at a corner", {0, 0}, 4.0f, {0, 0}, 4.0f, {500, 500}, {125, 125}},
        // A pan of 100 frame units at 2x moves the view 50 picture units the other way.
        MappingCase{"2x panned", {250, 250}, 2.0f, {100, -40}, 2.0f, {250, 250}, {200, 270}},
        // The zoom stops at 4x and at 1x.
        MappingCase{"beyond 4x", {250, 250}, 9.0f, {0, 0}, 4.0f, {0, 0}, {187.5f, 187.5f}},
        MappingCase{"below 1x", {50, 50}, 0.5f, {30, 30}, 1.0f, {10, 20}, {10, 20}}));

TEST(ZoomViewTest, TheViewNeverLeavesThePicture) {
    struct Case {
        float factor;
        engine::Vec2 pan;
        engine::Vec2 centre;  // after the pan, clamped
    };
    const Case cases[] = {
        {2.0f, {10000, 10000}, {125, 125}},   // dragged far right and up: the bottom-left
        {2.0f, {-10000, 10000}, {375, 125}},  // left and up: the bottom-right
        {4.0f, {-10000, -10000}, {437.5f, 437.5f}},
        {1.0f, {300, 300}, {250, 250}},  // nothing to pan at 1x
    };
    for (const Case& c : cases) {
        CZoomView view;
        view.ZoomAt({250, 250}, c.factor);
        view.PanBy(c.pan);
        ExpectNear(view.GetCentre(), c.centre);
        // Every frame corner shows a point of the picture.
        for (engine::Vec2 corner : {engine::Vec2(0, 0), engine::Vec2(500, 500)}) {
            const engine::Vec2 p = view.ToPicture(corner);
            EXPECT_GE(p.x, -1e-3f);
            EXPECT_LE(p.x, 500.001f);
            EXPECT_GE(p.y, -1e-3f);
            EXPECT_LE(p.y, 500.001f);
        }
    }
}

TEST(ZoomViewTest, StepsInAndOutComeBackToTheWholePictureExactly) {
    CZoomView view;
    for (int i = 0; i < 3; ++i) {
        view.ZoomAt({77, 310}, CZoomView::kStep);
    }
    EXPECT_TRUE(view.IsZoomed());
    for (int i = 0; i < 3; ++i) {
        view.ZoomAt({400, 20}, 1.0f / CZoomView::kStep);
    }
    EXPECT_FALSE(view.IsZoomed());
    EXPECT_EQ(view.GetZoom(), 1.0f);
    EXPECT_EQ(view.GetCentre(), engine::Vec2(250, 250));
    view.ZoomAt({100, 100}, 3.0f);
    view.Reset();
    EXPECT_EQ(view.GetZoom(), 1.0f);
    EXPECT_EQ(view.ToPicture({0.25f, 499.75f}), engine::Vec2(0.25f, 499.75f));
    // A factor that is no zoom changes nothing.
    view.ZoomAt({1, 1}, 0.0f);
    view.ZoomAt({1, 1}, -2.0f);
    EXPECT_EQ(view.GetZoom(), 1.0f);
}

}  // namespace
