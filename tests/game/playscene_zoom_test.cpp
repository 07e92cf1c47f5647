// The play scene's view of its pictures: zoom and pan (wheel, keys, drags, two fingers), the
// frames that clip the pictures and their marks, and the pictures' shape on a 16:9 screen.
#include <gtest/gtest.h>

#include <cmath>

#include "app/enviroment.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "game/playscene.h"
#include "support/input_helpers.h"
#include "support/play_fixture.h"

namespace {

engine::EventDispatcher& Dispatcher() {
    return engine::Director::Instance().GetEventDispatcher();
}

class PlayZoomTest : public play_test::PlayFixture {
protected:
    // Where the picture point shows on screen now, on the left picture.
    static engine::Vec2 OnLeftNow(const CPlayScene* scene, engine::Vec2 picture) {
        const engine::Rect rect = scene->GetPictureRect(0);
        const engine::Vec2 frame = scene->GetZoom().ToFrame(picture);
        return {rect.GetMinX() + frame.x * rect.size.width / 500.0f,
                rect.GetMinY() + frame.y * rect.size.height / 500.0f};
    }
    static void Wheel(engine::Vec2 at, float notches) {
        Dispatcher().HandleMouseScroll(notches, at);
    }
};

// Each way of zooming keeps the picture point under the pointer where it is, and a tap while
// zoomed finds the difference under it.
TEST_F(PlayZoomTest, TheWheelAndTheKeysZoomAroundThePointerAndTapsLandOnThePicture) {
    struct Case {
        const char* what;
        float notches;  // wheel notches; 0: the + key, pressed keyPresses times
        int keyPresses;
        float zoom;
    };
    const Case cases[] = {
        {"one notch", 1, 0, 1.25f},
        {"four notches", 4, 0, 2.4414f},
        {"more than 4x", 9, 0, 4.0f},
        {"the + key twice", 0, 2, 1.5625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPlayScene* scene = Play(1, 5);
        const engine::Vec2 middle = Middle(scene->GetDifference(2));
        const engine::Vec2 pointer = OnLeft(middle);
        if (c.notches != 0) {
            Wheel(pointer, c.notches);
        } else {
            Dispatcher().HandleMouseMoved(pointer);
            for (int i = 0; i < c.keyPresses; ++i) {
                engine_test::PressKey(engine::KeyCode::Plus);
            }
        }
        EXPECT_NEAR(scene->GetZoom().GetZoom(), c.zoom, 1e-3f);
        const engine::Vec2 now = OnLeftNow(scene, middle);
        EXPECT_NEAR(now.x, pointer.x, 0.01f);
        EXPECT_NEAR(now.y, pointer.y, 0.01f);
        EXPECT_EQ(scene->GetLeftPicture()->GetScale(), scene->GetZoom().GetZoom());
        EXPECT_EQ(scene->GetRightPicture()->GetScale(), scene->GetZoom().GetZoom());
        // Another difference, wherever it shows now, is found there when in view.
        const engine::Vec2 other = OnLeftNow(scene, Middle(scene->GetDifference(0)));
        if (scene->GetPictureRect(0).ContainsPoint(other)) {
            engine_test::Tap(other);
            EXPECT_TRUE(scene->IsFound(0));
        }
        engine_test::Tap(pointer);
        EXPECT_TRUE(scene->IsFound(2));
        EXPECT_EQ(scene->GetTimeLeft(), 120) << "no tap missed";
        // The marks move with the picture and keep their size on screen.
        for (const auto& mark : scene->GetLeftPicture()->GetChildren()) {
            EXPECT_NEAR(mark->GetScaleX() * scene->GetLeftPicture()->GetScaleX(), 1.0f, 1e-5f);
        }
        engine_test::PressKey(engine::KeyCode::Digit0);
        EXPECT_FALSE(scene->GetZoom().IsZoomed());
        EXPECT_EQ(scene->GetLeftPicture()->GetPosition(), engine::Vec2(250, 250));
    }
}

TEST_F(PlayZoomTest, TheMinusKeyZoomsOutAndTheWheelOffThePicturesDoesNothing) {
    CPlayScene* scene = Play(1);
    Wheel(OnRight({100, 100}), 5);
    const float zoomed = scene->GetZoom().GetZoom();
    engine_test::PressKey(engine::KeyCode::Minus);
    EXPECT_NEAR(scene->GetZoom().GetZoom(), zoomed / 1.25f, 1e-4f);
    Wheel({650, 400}, 3);  // between the pictures
    Wheel({640, 750}, 3);  // on the top bar
    EXPECT_NEAR(scene->GetZoom().GetZoom(), zoomed / 1.25f, 1e-4f);
}

// A move of 20 units or more while zoomed pans both pictures and is no tap; a shorter one,
// or any at 1x, stays the tap where the finger went down.
TEST_F(PlayZoomTest, ADragPansOnlyWhileZoomedAndTapsStayTaps) {
    struct Case {
        float notches;
        float move;
        bool pans;
    };
    const Case cases[] = {{0, 60, false}, {4, 19, false}, {4, 20, true}, {4, 60, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        CPlayScene* scene = Play(1, 5);
        if (c.notches != 0) {
            Wheel(OnLeft({250, 250}), c.notches);
        }
        const engine::Vec2 centre = scene->GetZoom().GetCentre();
        const engine::Vec2 start = OnLeftNow(scene, Middle(scene->GetDifference(1)));
        engine_test::Drag(start, start + engine::Vec2(c.move, 0), 4);
        EXPECT_EQ(scene->IsFound(1), !c.pans);
        if (c.pans) {
            const float zoom = scene->GetZoom().GetZoom();
            EXPECT_NEAR(scene->GetZoom().GetCentre().x, centre.x - c.move / zoom, 0.01f);
            EXPECT_EQ(scene->GetTimeLeft(), 120) << "a pan is no miss";
        }
    }
}

TEST_F(PlayZoomTest, TwoFingersZoomApartAndPanWithoutTapping) {
    CPlayScene* scene = Play(1);
    const engine::Vec2 at = OnLeft({250, 250});
    engine_test::TouchDown(at - engine::Vec2(40, 0), 1);
    engine_test::TouchDown(at + engine::Vec2(40, 0), 2);
    for (int step = 1; step <= 4; ++step) {
        engine_test::TouchMove(at - engine::Vec2(40.0f + 10.0f * step, 0), 1);
        engine_test::TouchMove(at + engine::Vec2(40.0f + 10.0f * step, 0), 2);
    }
    EXPECT_NEAR(scene->GetZoom().GetZoom(), 2.0f, 0.05f) << "80 apart to 160 apart";
    // Both move up together: the pictures follow.
    const engine::Vec2 centre = scene->GetZoom().GetCentre();
    engine_test::TouchMove(at + engine::Vec2(-80, -40), 1);
    engine_test::TouchMove(at + engine::Vec2(80, -40), 2);
    EXPECT_NEAR(scene->GetZoom().GetCentre().y, centre.y + 40.0f / 2.0f, 1.0f);
    engine_test::TouchUp(at + engine::Vec2(-80, -40), 1);
    engine_test::TouchUp(at + engine::Vec2(80, -40), 2);
    EXPECT_EQ(scene->GetFoundCount(), 0);
    EXPECT_EQ(scene->GetTimeLeft(), 120) << "neither finger was a tap";
}

// Drawn zoomed in, nothing of a picture or of its marks shows outside its frame.
TEST_F(PlayZoomTest, PicturesAndMarksAreClippedToTheirFrames) {
    CPlayScene* scene = Play(2);  // a difference at the picture's top-left corner
    Step();
    const engine::Vec2 outside[] = {OnLeft({-6, 250}), OnLeft({250, 506}), OnRight({506, 250}),
                                    OnLeft({-6, 506})};
    std::vector<engine::Color4B> before;
    for (engine::Vec2 p : outside) {
        before.push_back(PixelAt(p));
    }
    engine_test::Tap(OnLeft(Middle(scene->GetDifference(0))));  // its mark: 30 from the corner
    StepSeconds(1.0f);
    Wheel(OnLeft({250, 250}), 10);
    Step();
    for (size_t i = 0; i < std::size(outside); ++i) {
        EXPECT_EQ(PixelAt(outside[i]), before[i]) << i;
    }
    EXPECT_NE(PixelAt(OnLeft({250, 250})), before[0]) << "the picture itself is drawn";
}

// A 16:9 screen: both pictures square on screen (the frame narrower in design units by the
// correction), and a tap through the frame still finds what it shows; back to 16:10, the
// frames follow.
class PlayWideTest : public PlayZoomTest {
protected:
    engine::Size WindowSize() const override { return {1920.0f, 1080.0f}; }
    void SetUp() override {
        PlayZoomTest::SetUp();
        CEnviroment::Instance().FollowScreenSize(1920, 1080, {});
    }
    void TearDown() override {
        CEnviroment::Instance().FollowScreenSize(1280, 800, {});
        PlayZoomTest::TearDown();
    }
};

TEST_F(PlayWideTest, PicturesAreSquareOnScreenAndTapsFollowTheShape) {
    CPlayScene* scene = Play(1, 9);
    for (int k = 0; k < 2; ++k) {
        const engine::Rect rect = scene->GetPictureRect(k);
        const float widthPixels = rect.size.width * View().GetScaleX();
        const float heightPixels = rect.size.height * View().GetScaleY();
        EXPECT_NEAR(widthPixels, heightPixels, 1.0f) << k;
        EXPECT_NEAR(heightPixels, 675.0f, 1.0f) << k;
    }
    engine_test::Tap(OnLeftNow(scene, Middle(scene->GetDifference(3))));
    EXPECT_TRUE(scene->IsFound(3));
    // Half a frame unit inside the left edge is on the picture; the old, unshaped edge is not.
    engine_test::Tap({scene->GetPictureRect(0).GetMinX() - 2.0f, 300});
    EXPECT_EQ(scene->GetTimeLeft(), 120);

    CEnviroment::Instance().FollowScreenSize(1280, 800, {scene});
    EXPECT_EQ(scene->GetPictureRect(0), CPlayScene::kLeftRect);
    CEnviroment::Instance().FollowScreenSize(1920, 1080, {scene});
    EXPECT_NEAR(scene->GetPictureRect(1).size.width, 450.0f, 0.01f);
}

}  // namespace
