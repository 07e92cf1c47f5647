#include "engine/Animation.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ActionInstant.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "support/engine_fixture.h"

namespace {

using engine::Animate;
using engine::Animation;
using engine::Color4B;
using engine::RefPtr;
using engine::Sprite;
using engine::SpriteFrame;

// Four frames of 10 x 10 pixels, red, green, blue and white, side by side in one texture.
class AnimationTest : public engine_test::EngineFixture {
protected:
    static constexpr Color4B kColours[4] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    static constexpr engine::Vec2 kSpot{640, 400};

    void SetUp() override {
        EngineFixture::SetUp();
        std::vector<uint8_t> pixels;
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 40; ++x) {
                const Color4B c = kColours[x / 10];
                pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
            }
        }
        texture_ = engine::Texture::Create();
        ASSERT_TRUE(texture_->InitWithData(pixels.data(), pixels.size(),
                                           engine::PixelFormat::RGBA8888, 40, 10, {40, 10}));
        for (int i = 0; i < 4; ++i) {
            frames_.emplace_back(
                SpriteFrame::Create(texture_.Get(), {static_cast<float>(10 * i), 0, 10, 10}));
        }
        sprite_ = Sprite::CreateWithSpriteFrame(frames_[0].Get());
        sprite_->SetPosition(kSpot);
        RunScene()->AddChild(sprite_);
    }
    Animation* MakeAnimation(float delay, unsigned loops = 1) {
        std::vector<SpriteFrame*> frames;
        for (const auto& f : frames_) {
            frames.push_back(f.Get());
        }
        return Animation::Create(frames, delay, loops);
    }
    // Which of the four colours shows after each frame.
    std::vector<int> Shown(engine::Action* action, int frameCount) {
        RefPtr<engine::Action> keep(action);  // through the frame that drains the pool
        Step();                               // the scene goes on stage
        sprite_->RunAction(action);
        std::vector<int> shown;
        for (int i = 0; i < frameCount; ++i) {
            Step();
            const Color4B pixel = PixelAt(kSpot);
            int index = -1;
            for (int c = 0; c < 4; ++c) {
                if (pixel == kColours[c]) {
                    index = c;
                }
            }
            shown.push_back(index);
        }
        return shown;
    }

    RefPtr<engine::Texture> texture_;
    std::vector<RefPtr<SpriteFrame>> frames_;
    Sprite* sprite_ = nullptr;
};

// 0.1 s per frame at 30 frames a second: each picture stays for three frames.
TEST_F(AnimationTest, OncePlaysEachFrameForItsDelayAndStopsOnTheLast) {
    const std::vector<int> shown = Shown(Animate::Create(MakeAnimation(0.1f)), 16);
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3}));
    EXPECT_EQ(sprite_->GetNumberOfRunningActions(), 0u);
}

TEST_F(AnimationTest, ForeverStartsOverAfterTheLastFrame) {
    const std::vector<int> shown =
        Shown(engine::RepeatForever::Create(Animate::Create(MakeAnimation(0.1f))), 16);
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0, 0, 0, 1, 1}));
    EXPECT_EQ(sprite_->GetNumberOfRunningActions(), 1u);
}

TEST_F(AnimationTest, LoopsRepeatTheFramesWithinOneAction) {
    Animation* twice = MakeAnimation(0.1f, 2);
    EXPECT_FLOAT_EQ(twice->GetDuration(), 0.8f);
    const std::vector<int> shown = Shown(Animate::Create(twice), 26);
    EXPECT_EQ(shown[12], 0);  // 0.4 s: the second loop begins
    EXPECT_EQ(shown[23], 3);  // 0.8 s: done, on the last frame
    EXPECT_EQ(shown[25], 3);
}

TEST_F(AnimationTest, PlayedOnceThenRemovedAndFreed) {
    engine::Node* parent = sprite_->GetParent();
    const size_t liveBefore = engine::Ref::GetLiveObjectCount();
    const std::vector<int> shown =
        Shown(engine::Sequence::Create(
                  {Animate::Create(MakeAnimation(0.1f)), engine::RemoveSelf::Create()}),
              13);
    EXPECT_EQ(shown[10], 3);
    EXPECT_EQ(shown[11], -1);  // gone: the background shows
    EXPECT_EQ(parent->GetChildrenCount(), 0u);
    // The sprite, the sequence, its two actions and the animation are gone.
    EXPECT_EQ(engine::Ref::GetLiveObjectCount(), liveBefore - 1);
}

}  // namespace
