#include <gtest/gtest.h>

#include <vector>

#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "support/engine_fixture.h"

namespace {

using engine::Color4B;
using engine::LayerColor;
using engine::Vec2;

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kWhite{255, 255, 255, 255};

LayerColor* Box(Color4B color, float x, float y, float w, float h) {
    LayerColor* box = LayerColor::Create(color, w, h);
    box->SetPosition(x, y);
    return box;
}

class RenderTest : public engine_test::EngineFixture {};

TEST_F(RenderTest, ChildrenDrawByZOrderThenInsertion) {
    engine::Scene* scene = RunScene();
    // Three boxes overlapping in the middle; the later of two equal z-orders is on top,
    // a higher z-order beats both, a negative one goes under the parent's own drawing.
    LayerColor* parent = Box(kWhite, 100, 100, 300, 300);
    scene->AddChild(parent);
    parent->AddChild(Box(kRed, 0, 0, 200, 200), 1);
    parent->AddChild(Box(kGreen, 50, 50, 200, 200), 1);
    parent->AddChild(Box(kBlue, 100, 100, 200, 200), 0);
    parent->AddChild(Box(kRed, 250, 250, 100, 100), -1);
    Step();

    EXPECT_EQ(PixelAt({110, 110}), kRed);    // only red
    EXPECT_EQ(PixelAt({175, 175}), kGreen);  // red and green: green came later
    EXPECT_EQ(PixelAt({275, 275}), kGreen);  // green (z 1) over blue (z 0)
    EXPECT_EQ(PixelAt({375, 375}), kBlue);   // only blue
    EXPECT_EQ(PixelAt({395, 150}), kWhite);  // parent only
    EXPECT_EQ(PixelAt({395, 395}), kBlue);   // the negative child is under the parent...
    EXPECT_EQ(PixelAt({420, 420}), kRed);    // ...and shows outside it
    EXPECT_EQ(PixelAt({50, 50}), kBlack);
}

TEST_F(RenderTest, GlobalZOrderReordersAcrossTheTree) {
    engine::Scene* scene = RunScene();
    LayerColor* low = Box(kRed, 0, 0, 100, 100);
    low->SetGlobalZOrder(5);
    scene->AddChild(low, 0);
    scene->AddChild(Box(kGreen, 0, 0, 100, 100), 10);
    Step();
    EXPECT_EQ(PixelAt({50, 50}), kRed);
}

TEST_F(RenderTest, OpacityAndColourModulateTheTexture) {
    engine::Scene* scene = RunScene();
    const uint8_t white[4 * 4 * 3] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                      255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                      255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                      255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    engine::Texture* texture = engine::Texture::Create();
    ASSERT_TRUE(
        texture->InitWithData(white, sizeof white, engine::PixelFormat::RGB888, 4, 4, {4, 4}));
    engine::Sprite* sprite = engine::Sprite::CreateWithTexture(texture);
    ASSERT_NE(sprite, nullptr);
    sprite->SetPosition(200, 200);
    sprite->SetScale(50);
    sprite->SetColor({255, 0, 0});
    sprite->SetOpacity(128);
    scene->AddChild(sprite);
    Step();
    const Color4B p = PixelAt({200, 200});
    EXPECT_NEAR(p.r, 128, 2);
    EXPECT_EQ(p.g, 0);
    EXPECT_EQ(p.b, 0);
}

TEST_F(RenderTest, AnRgbTextureShowsEveryPixelOpaqueInItsPlace) {
    // Ten pixels: the converter takes four at a time and the last two one by one.
    constexpr int kW = 5;
    constexpr int kH = 2;
    uint8_t rgb[kW * kH * 3];
    for (int i = 0; i < kW * kH; ++i) {
        rgb[3 * i] = static_cast<uint8_t>(20 * i);
        rgb[3 * i + 1] = static_cast<uint8_t>(250 - 20 * i);
        rgb[3 * i + 2] = static_cast<uint8_t>(7 * i + 3);
    }
    engine::Texture* texture = engine::Texture::Create();
    ASSERT_TRUE(
        texture->InitWithData(rgb, sizeof rgb, engine::PixelFormat::RGB888, kW, kH, {kW, kH}));
    engine::Sprite* sprite = engine::Sprite::CreateWithTexture(texture);
    ASSERT_NE(sprite, nullptr);
    sprite->SetAnchorPoint({0, 0});
    sprite->SetPosition(100, 100);
    sprite->SetScale(20);
    RunScene()->AddChild(sprite);
    Step();
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const int i = y * kW + x;
            // Texture rows run top down; the design space's y runs up.
            const Color4B p =
                PixelAt({100.0f + 20.0f * x + 10.0f, 100.0f + 20.0f * (kH - y) - 10.0f});
            // Linear filtering may lean a little towards a neighbour.
            EXPECT_NEAR(p.r, rgb[3 * i], 4) << x << "," << y;
            EXPECT_NEAR(p.g, rgb[3 * i + 1], 4) << x << "," << y;
            EXPECT_NEAR(p.b, rgb[3 * i + 2], 4) << x << "," << y;
            EXPECT_EQ(p.a, 255);
        }
    }
}

TEST_F(RenderTest, ARectangleOfATextureOfAnySizeShowsItsOwnPixels) {
    // A side that is no power of two: a column's edge divided by it and multiplied back
    // must not come out a hair short, or the column before would show.
    constexpr int kW = 752;
    std::vector<uint8_t> rgba(kW * 4);
    for (int x = 0; x < kW; ++x) {
        rgba[4 * x] = static_cast<uint8_t>(x);
        rgba[4 * x + 1] = static_cast<uint8_t>(x >> 8);
        rgba[4 * x + 3] = 255;
    }
    engine::Texture* texture = engine::Texture::Create();
    ASSERT_TRUE(texture->InitWithData(rgba.data(), rgba.size(), engine::PixelFormat::RGBA8888, kW,
                                      1, {kW, 1}));
    engine::Scene* scene = RunScene();
    for (int x = 0; x < kW; ++x) {
        engine::Sprite* sprite =
            engine::Sprite::CreateWithTexture(texture, {static_cast<float>(x), 0, 1, 1});
        ASSERT_NE(sprite, nullptr);
        sprite->SetAnchorPoint({0, 0});
        sprite->SetPosition(static_cast<float>(x % 700), static_cast<float>(10 + x / 700));
        scene->AddChild(sprite);
    }
    Step();
    for (int x = 0; x < kW; ++x) {
        const Color4B p =
            PixelAt({static_cast<float>(x % 700) + 0.5f, static_cast<float>(10 + x / 700) + 0.5f});
        EXPECT_EQ(p.r + 256 * p.g, x) << x;
    }
}

// A clipping node cuts off what its subtree draws beyond its rectangle, scaled and moved
// with it; clips nest, and what is drawn after the node is not clipped.
TEST_F(RenderTest, AClippingNodeKeepsItsSubtreeInsideItsRectangle) {
    engine::Scene* scene = RunScene();
    engine::ClippingNode* clip = engine::ClippingNode::Create({200, 100});
    clip->SetPosition(100, 100);
    clip->SetScale(2.0f, 1.0f);  // covers 100..500 by 100..200 on screen
    scene->AddChild(clip);
    clip->AddChild(Box(kRed, -50, -50, 400, 300));
    engine::ClippingNode* inner = engine::ClippingNode::Create({50, 50});
    inner->SetPosition(150, 50);  // 400..500 by 150..200, but only to the outer's edge
    clip->AddChild(inner);
    inner->AddChild(Box(kGreen, -100, -100, 400, 400));
    scene->AddChild(Box(kBlue, 600, 100, 50, 50));
    Step();
    struct Probe {
        Vec2 at;
        Color4B colour;
    };
    const Probe probes[] = {
        {{101, 101}, kRed},   {{499, 199}, kGreen}, {{399, 151}, kRed},
        {{401, 151}, kGreen}, {{99, 150}, kBlack},  {{501, 150}, kBlack},
        {{300, 99}, kBlack},  {{300, 201}, kBlack}, {{625, 125}, kBlue},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(PixelAt(p.at), p.colour) << p.at.x << "," << p.at.y;
    }
    clip->SetVisible(false);
    Step();
    EXPECT_EQ(PixelAt({300, 150}), kBlack);
    EXPECT_EQ(PixelAt({625, 125}), kBlue);
}

// A picture scaled up beyond a clip shows, inside it, what it shows without the clip: it is
// cut down to the texels that reach in, mapped as the whole would be. (SDL's software
// renderer rounds a clipped copy to whole texels, so the two may differ by a texel: on a
// smooth picture, by a few levels.)
TEST_F(RenderTest, AScaledPictureCutByAClipShowsWhatItShowsWithoutIt) {
    constexpr int kSide = 64;
    std::vector<uint8_t> rgb(kSide * kSide * 3);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            uint8_t* p = &rgb[static_cast<size_t>((y * kSide + x) * 3)];
            p[0] = static_cast<uint8_t>(4 * x);
            p[1] = static_cast<uint8_t>(4 * y);
            p[2] = static_cast<uint8_t>(2 * (x + y));
        }
    }
    engine::RefPtr<engine::Texture> texture(engine::Texture::Create());  // for both scenes
    ASSERT_TRUE(texture->InitWithData(rgb.data(), rgb.size(), engine::PixelFormat::RGB888, kSide,
                                      kSide, {kSide, kSide}));
    std::vector<Color4B> shown[2];
    for (int clipped = 0; clipped < 2; ++clipped) {
        engine::Scene* scene = RunScene();
        engine::Node* parent = scene;
        engine::Vec2 at(119.3f, 96.9f);
        if (clipped != 0) {
            engine::ClippingNode* clip = engine::ClippingNode::Create({90, 70});
            clip->SetPosition(140, 130);
            scene->AddChild(clip);
            parent = clip;
            at = at - engine::Vec2(140, 130);
        }
        engine::Sprite* sprite = engine::Sprite::CreateWithTexture(texture.Get());
        sprite->SetAnchorPoint({0, 0});
        sprite->SetScale(2.44f);  // 156 units a side
        sprite->SetPosition(at);
        parent->AddChild(sprite);
        Step();
        for (float y = 131; y < 200; y += 2) {
            for (float x = 141; x < 230; x += 2) {
                shown[clipped].push_back(PixelAt({x, y}));
            }
        }
        EXPECT_EQ(PixelAt({139, 150}), clipped != 0 ? kBlack : PixelAt({139, 150}));
        EXPECT_EQ(PixelAt({231, 150}), clipped != 0 ? kBlack : PixelAt({231, 150}));
    }
    ASSERT_EQ(shown[0].size(), shown[1].size());
    for (size_t i = 0; i < shown[0].size(); ++i) {
        EXPECT_NEAR(shown[0][i].r, shown[1][i].r, 8) << i;
        EXPECT_NEAR(shown[0][i].g, shown[1][i].g, 8) << i;
        EXPECT_NEAR(shown[0][i].b, shown[1][i].b, 8) << i;
    }
}

}  // namespace
