/*
 * Draws small scenes through the engine and checks the resulting pixels, the mapping between
 * window and design space, and saved frames. A test gets its scene from RunScene, adds nodes, and
 * calls Step before it captures or saves, because the nodes reach the frame in that step. Node
 * positions are design points with y up, while captured frames count rows from the top, so design
 * y has to be flipped before a frame is probed. The shape range, the bar colour and the statistics
 * switch are put back by the code that changed them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/RenderCommand.h"
#include "engine/Renderer.h"
#include "support/engine_fixture.h"

namespace {

using engine::Color4B;
using engine::Vec2;

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kWhite{255, 255, 255, 255};

// A pixel takes four bytes, so pixel (960, 1079) of a 1920 wide frame starts at (1079 * 1920 +
// 960) * 4 = 8290560. x and y must lie inside the frame, as nothing checks them here.
engine::Color4B FramePixel(const engine::Image& frame, int x, int y) {
    const uint8_t* p = frame.GetData() + (static_cast<size_t>(y) * frame.GetWidth() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string, so callers first assert that the save succeeded.
std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class WideWindowTest : public engine_test::EngineFixture {
protected:
    engine::Size WindowSize() const override { return {1920, 1080}; }
};

TEST_F(WideWindowTest, ExactFitStretchesEachAxisOnItsOwn) {
    // No shape range is set here, so the axes scale apart: 1920 / 1280 = 1.5 and 1080 / 800 =
    // 1.35.
    EXPECT_FLOAT_EQ(View().GetScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(View().GetScaleY(), 1.35f);
    EXPECT_EQ(engine::Director::Instance().GetWinSize(), (engine::Size{1280, 800}));

    // The bottom-left quarter of the design space fills the bottom-left quarter of the window.
    engine::LayerColor* quarter = engine::LayerColor::Create(kRed, 640, 400);
    RunScene()->AddChild(quarter);
    Step();
    const engine::Image frame = CaptureFrame();
    ASSERT_EQ(frame.GetWidth(), 1920);
    ASSERT_EQ(frame.GetHeight(), 1080);
    // 640 x 400 design points become 960 x 540 pixels: columns 0 to 959 and rows 540 to 1079. The
    // red probes are two opposite corners, and the black ones lie one pixel outside.
    EXPECT_EQ(FramePixel(frame, 0, 1079), kRed);
    EXPECT_EQ(FramePixel(frame, 959, 540), kRed);
    EXPECT_EQ(FramePixel(frame, 960, 1079), kBlack);
    EXPECT_EQ(FramePixel(frame, 0, 539), kBlack);

    // Window pixels (top-left origin, y down) and design points map both ways.
    const Vec2 centre = View().WindowToDesign({960, 540});
    EXPECT_FLOAT_EQ(centre.x, 640);
    EXPECT_FLOAT_EQ(centre.y, 400);
    // The design space's top edge is window row 0, since y is flipped: (800 - 800) * 1.35 = 0.
    const Vec2 topRight = View().DesignToWindow({1280, 800});
    EXPECT_FLOAT_EQ(topRight.x, 1920);
    EXPECT_FLOAT_EQ(topRight.y, 0);
}

// A frame taller than the shapes the view may take: the design space fills a centred band
// between bars of the bar colour.
class LetterboxTest : public engine_test::EngineFixture {
protected:
    static constexpr Color4B kBars{0, 0, 255, 255};

    engine::Size WindowSize() const override { return {1000, 800}; }
    void SetUp() override {
        EngineFixture::SetUp();
        // The limits are ratios of width to height, and 1.6 is the design space's own 1280 / 800.
        View().SetShapeRange(1.6f, 16.0f / 9.0f);
        View().SetBarColor(kBars);
    }
    void TearDown() override {
        View().SetShapeRange(0.0f, 0.0f);
        View().SetBarColor(kBlack);
        EngineFixture::TearDown();
    }
};

TEST_F(LetterboxTest, ATallFrameShowsTheDesignSpaceInABandAndNothingOnTheBars) {
    // 1000 / 800 = 1.25 is below 1.6, so the width is kept and the height becomes 1000 / 1.6 =
    // 625. The 175 spare rows split into 87 above and 88 below.
    EXPECT_EQ(View().GetViewport(), engine::Rect(0, 87, 1000, 625));
    EXPECT_FLOAT_EQ(View().GetScaleX(), View().GetScaleY());
    engine::Scene* scene = RunScene();
    scene->AddChild(engine::LayerColor::Create(kRed, 1280, 800));
    // Half of it beyond the top of the design space, where the top bar is.
    engine::LayerColor* beyond = engine::LayerColor::Create(kWhite, 200, 200);
    beyond->SetPosition(100, 700);
    scene->AddChild(beyond);
    Step();
    const engine::Image frame = CaptureFrame();
    EXPECT_EQ(FramePixel(frame, 500, 86), kBars);
    EXPECT_EQ(FramePixel(frame, 500, 87), kRed);
    EXPECT_EQ(FramePixel(frame, 500, 711), kRed);
    EXPECT_EQ(FramePixel(frame, 500, 712), kBars);
    // At scale 0.78125, column 150 is design x 192, within the white square. Row 100 is y (712 -
    // 100) / 0.78125 = 783, while row 80 would be y 809: still in the square but past the design
    // space, so the bar colour must win there.
    EXPECT_EQ(FramePixel(frame, 150, 100), kWhite);
    EXPECT_EQ(FramePixel(frame, 150, 80), kBars);

    // The middle of the band is row 87 + 625 / 2 = 399.5, not the window's middle row 400.
    const Vec2 centre = View().WindowToDesign({500, 399.5f});
    EXPECT_FLOAT_EQ(centre.x, 640);
    EXPECT_FLOAT_EQ(centre.y, 400);
    const Vec2 topRight = View().DesignToWindow({1280, 800});
    EXPECT_FLOAT_EQ(topRight.x, 1000);
    EXPECT_FLOAT_EQ(topRight.y, 87);
}

TEST_F(LetterboxTest, AWideFrameHasBarsAtItsSidesAndAShapeInTheRangeNone) {
    struct Case {
        engine::Size frame;
        engine::Rect viewport;
    };
    // 2000 / 800 = 2.5 is too wide, so the height stays and the width becomes 800 * 16 / 9 = 1422,
    // with (2000 - 1422) / 2 = 289 on the left. The other two shapes sit exactly on the ends of
    // the range and get no bars.
    for (const Case& c :
         {Case{{2000, 800}, {289, 0, 1422, 800}}, Case{{1920, 1080}, {0, 0, 1920, 1080}},
          Case{{1280, 800}, {0, 0, 1280, 800}}}) {
        View().SetFrameSize(c.frame.width, c.frame.height);
        EXPECT_EQ(View().GetViewport(), c.viewport) << c.frame.width << "x" << c.frame.height;
    }
    // A range of (0, 0) lifts the limits, so the size that had bars above now fills the frame.
    View().SetShapeRange(0.0f, 0.0f);
    View().SetFrameSize(2000, 800);
    EXPECT_EQ(View().GetViewport(), engine::Rect(0, 0, 2000, 800));
}

class ViewTest : public engine_test::EngineFixture {};

TEST_F(ViewTest, SavedFrameDecodesToWhatWasDrawnAndRepeatsExactly) {
    engine::Scene* scene = RunScene();
    engine::LayerColor* box = engine::LayerColor::Create(kRed, 200, 100);
    box->SetPosition(100, 50);
    scene->AddChild(box);
    engine::LayerColor* veil = engine::LayerColor::Create({0, 0, 255, 128}, 100, 100);
    veil->SetPosition(250, 100);
    scene->AddChild(veil);
    Step();
    const auto first = TempDir() / "first.png";
    const auto second = TempDir() / "second.png";
    ASSERT_TRUE(SaveFrame(first.string()));
    // Another frame is drawn between the saves, so equal files show that drawing and encoding both
    // repeat.
    Step();
    ASSERT_TRUE(SaveFrame(second.string()));

    engine::Image decoded;
    ASSERT_TRUE(decoded.InitWithImageFile(first.string()));
    const engine::Image frame = CaptureFrame();
    ASSERT_EQ(decoded.GetWidth(), 1280);
    ASSERT_EQ(decoded.GetHeight(), 800);
    // The lengths must match before std::equal runs, because it reads as many bytes from decoded
    // as frame holds.
    ASSERT_EQ(decoded.GetDataLen(), frame.GetDataLen());
    EXPECT_TRUE(
        std::equal(frame.GetData(), frame.GetData() + frame.GetDataLen(), decoded.GetData()));
    EXPECT_EQ(FramePixel(decoded, 150, 800 - 100), kRed);
    // The veil overlaps the box for x 250 to 300 and y 100 to 150. Alpha 128 / 255 is about 0.502,
    // which leaves 127 of the red and adds 128 of blue; the tolerance covers rounding.
    const Color4B blended = FramePixel(decoded, 275, 800 - 125);  // half blue over red
    EXPECT_NEAR(blended.r, 127, 2);
    EXPECT_NEAR(blended.b, 128, 2);
    EXPECT_EQ(ReadBytes(first), ReadBytes(second));
}

TEST_F(ViewTest, FailedSaveKeepsTheOldFile) {
    RunScene();
    const auto path = TempDir() / "kept.png";
    ASSERT_TRUE(SaveFrame(path.string()));
    const std::string before = ReadBytes(path);
    // The directory was not created, so the save has to report failure through its result.
    EXPECT_FALSE(SaveFrame((TempDir() / "missing-dir" / "x.png").string()));
    EXPECT_EQ(ReadBytes(path), before);
}

// Draws a solid rectangle centred on the node with the renderer's primitives, the way the
// game's rectangle node does.
class SolidRect : public engine::Node {
public:
    SolidRect(int w, int h, engine::Color4F color) : w_(w), h_(h), color_(color) {}
    // The queue gets a pointer to command_, which is why it is a member and why the node must live
    // until the command has run. The lambda copies the transform, as the parameter may be gone by
    // then.
    void Draw(engine::Renderer& renderer, const engine::AffineTransform& transform,
              uint32_t /*flags*/) override {
        command_.Init(GetGlobalZOrder());
        command_.func = [this, &renderer, transform] {
            renderer.PushMatrix();
            renderer.LoadMatrix(transform);
            // The halving is done in integers, so an odd size loses one unit: a width of 5 gives 2
            // on each side.
            const float hw = static_cast<float>(w_ / 2);
            const float hh = static_cast<float>(h_ / 2);
            const Vec2 points[4] = {{-hw, hh}, {hw, hh}, {hw, -hh}, {-hw, -hh}};
            renderer.DrawSolidPoly(points, 4, color_);
            renderer.PopMatrix();
        };
        renderer.AddCommand(&command_);
    }

private:
    int w_;
    int h_;
    engine::Color4F color_;
    engine::CustomCommand command_;
};

TEST_F(ViewTest, CustomCommandDrawsASolidPolygonInNodeSpace) {
    engine::Scene* scene = RunScene();
    scene->AddChild(engine::LayerColor::Create(kWhite, 1280, 400));  // the lower half
    auto* rect = engine::CreateAutoreleased<SolidRect>(5, 3, engine::Color4F{1, 0, 0, 1});
    rect->SetPosition(640, 600);
    rect->SetScale(10);
    scene->AddChild(rect);
    // Half-transparent black over the white half blends to grey.
    auto* veil = engine::CreateAutoreleased<SolidRect>(40, 40, engine::Color4F{0, 0, 0, 0.5f});
    veil->SetPosition(100, 200);
    scene->AddChild(veil);
    Step();

    // 5 x 3 covers x from -2 to 2 and y from -1 to 1: 40 x 20 design units at scale 10.
    EXPECT_EQ(PixelAt({622, 592}), kRed);
    EXPECT_EQ(PixelAt({658, 608}), kRed);
    // Halves of 2.5 and 1.5 would reach x 665 and y 615 and colour these two points, so they pin
    // the integer halving.
    EXPECT_EQ(PixelAt({663, 600}), kBlack);
    EXPECT_EQ(PixelAt({640, 613}), kBlack);
    const Color4B grey = PixelAt({100, 200});
    EXPECT_NEAR(grey.r, 128, 2);
    EXPECT_NEAR(grey.g, 128, 2);
    EXPECT_EQ(PixelAt({130, 200}), kWhite);

    // The matrix stack is balanced again after the frame.
    EXPECT_EQ(engine::Director::Instance().GetRenderer().GetMatrix(),
              engine::AffineTransform::Identity());
}

TEST_F(ViewTest, ZeroWidthPolygonDrawsNothing) {
    engine::Scene* scene = RunScene();
    auto* rect = engine::CreateAutoreleased<SolidRect>(0, 300, engine::Color4F{1, 1, 1, 1});
    rect->SetPosition(640, 400);
    scene->AddChild(rect);
    Step();
    const engine::Image frame = CaptureFrame();
    size_t lit = 0;
    // The polygon is white, so looking at one byte in four is enough to notice a lit pixel.
    for (size_t i = 0; i < frame.GetDataLen(); i += 4) {
        lit += frame.GetData()[i] != 0 ? 1 : 0;
    }
    EXPECT_EQ(lit, 0u);
}

TEST_F(ViewTest, StatisticsOverlayShowsAtTheBottomLeftOnlyWhenAskedFor) {
    auto& director = engine::Director::Instance();
    EXPECT_FALSE(director.IsDisplayStats());
    RunScene();
    auto litPixels = [this] {
        engine::Image corner;
        // The strip is addressed from the top: row 780 is 20 pixels above the bottom of an 800
        // pixel frame.
        View().ReadPixels(corner, 0, 800 - 20, 200, 20);
        size_t lit = 0;
        for (size_t i = 0; i < corner.GetDataLen(); i += 4) {
            lit += corner.GetData()[i] == 255 ? 1 : 0;
        }
        return lit;
    };
    Step(2);
    EXPECT_EQ(litPixels(), 0u);

    director.SetDisplayStats(true);
    Step(2);
    // Switching off before the checks leaves the last drawn frame readable, since no step has run
    // in between.
    director.SetDisplayStats(false);
    EXPECT_GT(litPixels(), 50u);
    EXPECT_EQ(director.GetStatsOverlay().GetText().rfind("FPS ", 0), 0u);
    EXPECT_NE(director.GetStatsOverlay().GetText().find(" OBJ"), std::string::npos);
    Step();
    EXPECT_EQ(litPixels(), 0u);
}

}  // namespace
