#include "engine/Label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Director.h"

#include "support/engine_fixture.h"
#include "support/log_recorder.h"

namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Counts lit pixels of the frame inside and outside a design rectangle.
struct LitCount {
    size_t inside = 0;
    size_t outside = 0;
};

LitCount CountLit(const engine::Image& frame, const engine::GLView& view, engine::Rect box) {
    const engine::Vec2 topLeft = view.DesignToWindow({box.GetMinX(), box.GetMaxY()});
    const engine::Vec2 bottomRight = view.DesignToWindow({box.GetMaxX(), box.GetMinY()});
    LitCount count;
    for (int y = 0; y < frame.GetHeight(); ++y) {
        for (int x = 0; x < frame.GetWidth(); ++x) {
            const uint8_t* p =
                frame.GetData() + (static_cast<size_t>(y) * frame.GetWidth() + x) * 4;
            if (p[0] == 0 && p[1] == 0 && p[2] == 0) {
                continue;
            }
            const bool in = x >= std::floor(topLeft.x) && x < std::ceil(bottomRight.x) &&
                            y >= std::floor(topLeft.y) && y < std::ceil(bottomRight.y);
            ++(in ? count.inside : count.outside);
        }
    }
    return count;
}

class LabelTest : public engine_test::EngineFixture {};

TEST_F(LabelTest, RendersItsTextInsideItsBoxAndNothingOutside) {
    engine::Scene* scene = RunScene();
    engine::Label* label = engine::Label::CreateWithTTF("Spot 5", kFont, 40);
    ASSERT_NE(label, nullptr);
    label->SetPosition(640, 400);
    label->SetTextColor({255, 255, 0, 255});
    scene->AddChild(label);
    Step();

    const engine::Size size = label->GetContentSize();
    EXPECT_GT(size.width, 80);
    EXPECT_GT(size.height, 30);
    const LitCount lit = CountLit(CaptureFrame(), View(), label->GetBoundingBox());
    EXPECT_GT(lit.inside, 300u);
    EXPECT_EQ(lit.outside, 0u);
    // Text colour yellow: no blue in the glyphs.
    bool sawYellow = false;
    const engine::Image frame = CaptureFrame();
    for (size_t i = 0; i < frame.GetDataLen(); i += 4) {
        EXPECT_EQ(frame.GetData()[i + 2], 0);
        sawYellow |= frame.GetData()[i] == 255 && frame.GetData()[i + 1] == 255;
    }
    EXPECT_TRUE(sawYellow);
}

TEST_F(LabelTest, LinesStackAndAlignmentMovesThem) {
    engine::Label* one = engine::Label::CreateWithTTF("Wide line", kFont, 30);
    engine::Label* two =
        engine::Label::CreateWithTTF("Wide line\nx", kFont, 30, {}, engine::TextHAlignment::Right);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_FLOAT_EQ(two->GetContentSize().width, one->GetContentSize().width);
    EXPECT_GT(two->GetContentSize().height, 1.8f * one->GetContentSize().height);

    // The short second line sits at the right edge: lit pixels in the right part of the
    // lower half, none in its left part.
    engine::Scene* scene = RunScene();
    two->SetAnchorPoint({0, 0});
    two->SetPosition(100, 100);
    scene->AddChild(two);
    Step();
    const engine::Size size = two->GetContentSize();
    const float lowerHalf = size.height / 2 - 4;
    const LitCount left =
        CountLit(CaptureFrame(), View(), engine::Rect(100, 100, size.width / 2, lowerHalf));
    const LitCount right = CountLit(
        CaptureFrame(), View(), engine::Rect(100 + size.width / 2, 100, size.width / 2, lowerHalf));
    EXPECT_EQ(left.inside, 0u);
    EXPECT_GT(right.inside, 20u);
}

TEST_F(LabelTest, WrapsAtTheGivenWidthAndMissingFontsMakeNoLabel) {
    engine::Label* wrapped =
        engine::Label::CreateWithTTF("one two three four", kFont, 30, {120, 0});
    ASSERT_NE(wrapped, nullptr);
    EXPECT_FLOAT_EQ(wrapped->GetContentSize().width, 120);
    engine::Label* single = engine::Label::CreateWithTTF("one", kFont, 30);
    EXPECT_GT(wrapped->GetContentSize().height, 2.5f * single->GetContentSize().height);

    const duo_test::WarningRecorder warnings;
    EXPECT_EQ(engine::Label::CreateWithTTF("x", "no-such-font.ttf", 30), nullptr);
    EXPECT_EQ(engine::Label::CreateWithTTF("y", "no-such-font.ttf", 20), nullptr);
    // Named once, however many labels ask for it.
    EXPECT_EQ(warnings.Lines(), std::vector<std::string>{
                                    "engine: fonts: cannot open no-such-font.ttf: no such file"});
    engine::Label* empty = engine::Label::CreateWithTTF("", kFont, 30);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetContentSize(), (engine::Size{0, 0}));
}

TEST_F(LabelTest, ANewTextOfTheSameSizeReusesTheTextureAndTheSameTextChangesNothing) {
    engine::Label* label = engine::Label::CreateWithTTF("118", kFont, 36);
    ASSERT_NE(label, nullptr);
    engine::Scene* scene = RunScene();
    label->SetPosition(640, 400);
    scene->AddChild(label);
    Step();
    const engine::Image before = CaptureFrame();
    const engine::RefPtr<engine::Texture> texture(label->GetTexture());
    ASSERT_NE(texture.Get(), nullptr);
    label->SetString("117");  // the digits are all as wide
    EXPECT_EQ(label->GetTexture(), texture.Get());
    Step();
    const engine::Image after = CaptureFrame();
    EXPECT_FALSE(
        std::equal(before.GetData(), before.GetData() + before.GetDataLen(), after.GetData()))
        << "the new text was not drawn";
    label->SetString("117");
    EXPECT_EQ(label->GetTexture(), texture.Get());
    label->SetString("7");  // a shorter text is drawn into the same texture
    EXPECT_EQ(label->GetTexture(), texture.Get());
    EXPECT_LT(label->GetContentSize().width, 0.5f * texture->GetContentSize().width);
    label->SetString("1188");  // a longer one needs a larger texture
    ASSERT_NE(label->GetTexture(), nullptr);
    EXPECT_NE(label->GetTexture(), texture.Get());
    EXPECT_GE(label->GetTexture()->GetPixelsWide(), label->GetContentSize().width);
}

// The whole frame, RGBA, with a label alone on it at a scale from its bottom-left corner.
std::vector<uint8_t> Picture(engine::Label* label, float scale) {
    engine::Director& director = engine::Director::Instance();
    director.Reset();
    engine::Scene* scene = engine::Scene::Create();
    director.RunWithScene(scene);
    label->SetAnchorPoint({0, 0});
    label->SetPosition(100, 100);
    label->SetScale(scale);
    scene->AddChild(label);
    director.MainLoop(1.0f / 30.0f);
    engine::Image frame;
    director.GetOpenGLView()->ReadPixels(frame, 0, 0, 1280, 800);
    label->RemoveFromParent();
    return std::vector<uint8_t>(frame.GetData(), frame.GetData() + frame.GetDataLen());
}

// A text drawn into the corner of a texture that held a larger one, or copied from its
// rendering made ahead, must show exactly what a label made for it shows: no pixel of the
// text before, the same edges when shrunk by the renderer.
TEST_F(LabelTest, ANewTextLooksAsOnAFreshLabelWhetherInPlaceOrPrefetched) {
    const std::vector<std::string> texts = {
        "Pocket Garden", "Pebble Putt", "Sow, water and\nharvest a garden\nin your pocket.",
        "Ride comets with a\ncrew of curious cats.", "Knead, Bake!", "Pocket Garden",
        // Boxes of many widths in one texture: each box's last column must still be drawn.
        "Mosaic", "Mosaic Mind", "Lantern", "Lantern Lane", "Comet Cats", "Tiny Tracks"};
    for (const bool prefetch : {false, true}) {
        SCOPED_TRACE(prefetch ? "prefetched" : "in place");
        engine::RefPtr<engine::Label> label(
            engine::Label::CreateWithTTF(texts[0], kFont, 28, {}, engine::TextHAlignment::Center));
        ASSERT_TRUE(label);
        label->SetTextColor({255, 255, 0, 255});
        if (prefetch) {
            label->Prefetch(texts);
            for (size_t frame = 0; frame <= texts.size(); ++frame) {
                Picture(label.Get(), 1.0f);
            }
        }
        const engine::RefPtr<engine::Texture> texture(label->GetTexture());
        for (const std::string& text : texts) {
            SCOPED_TRACE(text);
            label->SetString(text);
            if (prefetch) {
                EXPECT_EQ(label->GetTexture(), texture.Get());
            }
            engine::RefPtr<engine::Label> fresh(
                engine::Label::CreateWithTTF(text, kFont, 28, {}, engine::TextHAlignment::Center));
            fresh->SetTextColor({255, 255, 0, 255});
            EXPECT_EQ(label->GetContentSize(), fresh->GetContentSize());
            for (const float scale : {1.0f, 0.83f}) {
                EXPECT_TRUE(Picture(label.Get(), scale) == Picture(fresh.Get(), scale))
                    << "at scale " << scale;
            }
        }
    }
}

// The frame's lit coverage of a label alone on the screen, pixel by pixel.
std::vector<int> Coverage(engine::Label* label) {
    engine::Director::Instance().Reset();
    engine::Scene* scene = engine::Scene::Create();
    engine::Director::Instance().RunWithScene(scene);
    label->SetAnchorPoint({0, 0});
    label->SetPosition(100, 100);
    scene->AddChild(label);
    engine::Director::Instance().MainLoop(1.0f / 30.0f);
    engine::Image frame;
    engine::Director::Instance().GetOpenGLView()->ReadPixels(frame, 0, 0, 1280, 800);
    std::vector<int> lit;
    for (size_t i = 0; i < frame.GetDataLen(); i += 4) {
        lit.push_back(frame.GetData()[i]);
    }
    return lit;
}

TEST_F(LabelTest, AComposedTextLooksLikeTheWholeLineAndNeedsNoNewTexture) {
    struct Case {
        const char* text;
        double apart;  // how far the coverage may stray, as a share of the whole line's
    };
    const Case cases[] = {
        {"0123456789", 0.01},
        // Kerning is rounded glyph by glyph, so a line of letters may sit a pixel aside.
        {"TIME 120\nAVA: 7", 0.35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::RefPtr<engine::Label> whole(
            engine::Label::CreateWithTTF(c.text, kFont, 36, {}, engine::TextHAlignment::Center));
        engine::RefPtr<engine::Label> composed(
            engine::Label::CreateWithTTF(c.text, kFont, 36, {}, engine::TextHAlignment::Center));
        ASSERT_TRUE(whole && composed);
        composed->ComposeFromGlyphs("0123456789");
        EXPECT_TRUE(composed->IsComposedFromGlyphs());
        EXPECT_NEAR(composed->GetContentSize().width, whole->GetContentSize().width, 2);
        EXPECT_EQ(composed->GetContentSize().height, whole->GetContentSize().height);
        const std::vector<int> a = Coverage(whole.Get());
        const std::vector<int> b = Coverage(composed.Get());
        long total = 0;
        long composedTotal = 0;
        long apart = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            total += a[i];
            composedTotal += b[i];
            apart += std::abs(a[i] - b[i]);
        }
        ASSERT_GT(total, 0);
        EXPECT_NEAR(static_cast<double>(composedTotal) / total, 1.0, 0.03);
        EXPECT_LT(static_cast<double>(apart) / total, c.apart);
    }
    engine::Label* counter = engine::Label::CreateWithTTF("120", kFont, 36);
    counter->ComposeFromGlyphs("0123456789");
    engine::Texture* texture = counter->GetTexture();
    counter->SetString("119");
    EXPECT_EQ(counter->GetTexture(), texture);
}

class LargeWindowLabelTest : public engine_test::EngineFixture {
protected:
    engine::Size WindowSize() const override { return {2560, 1600}; }
};

TEST_F(LargeWindowLabelTest, GlyphsAreRenderedAtTheWindowsPixelScale) {
    engine::Label* label = engine::Label::CreateWithTTF("Ag", kFont, 40);
    ASSERT_NE(label, nullptr);
    engine::Scene* scene = RunScene();
    label->SetPosition(640, 400);
    scene->AddChild(label);
    Step();
    // Two window pixels per design unit: the text keeps its design size, drawn from a
    // texture with twice the pixels.
    const engine::Size size = label->GetContentSize();
    ASSERT_NE(label->GetTexture(), nullptr);
    EXPECT_NEAR(label->GetTexture()->GetPixelsHigh(), 2 * size.height, 1);
    EXPECT_NEAR(label->GetTexture()->GetPixelsWide(), 2 * size.width, 1);

    // Back to one pixel per unit: the next frame renders the glyphs again at that scale.
    View().SetFrameSize(1280, 800);
    Step();
    EXPECT_NEAR(label->GetTexture()->GetPixelsHigh(), label->GetContentSize().height, 1);
    EXPECT_NEAR(label->GetContentSize().height, size.height, 2);
    const LitCount lit = CountLit(CaptureFrame(), View(), label->GetBoundingBox());
    EXPECT_GT(lit.inside, 100u);
    EXPECT_EQ(lit.outside, 0u);
}

}  // namespace
