// The headless engine fixture: every test that draws, steps frames or needs textures uses it.
//
//   class MyTest : public engine_test::EngineFixture {};
//   TEST_F(MyTest, Draws) {
//       engine::Scene* scene = RunScene();             // shown from the next frame on
//       scene->AddChild(engine::LayerColor::Create({255, 0, 0, 255}, 100, 100));
//       Step();                                        // one frame of kFrameTime
//       EXPECT_EQ(PixelAt({50, 50}), (engine::Color4B{255, 0, 0, 255}));
//   }
//
// SetUp gives the process one headless view (made once, resized per test) of WindowSize()
// pixels with the 1280 x 800 exact-fit design resolution, installed in the director.
// What a test changes in the engine is put back in TearDown (duo_test::EngineStateGuard): the
// running scene ends, the file settings and the director's switches come back, so each test
// starts with no scene. A fixture whose tests add frames or textures of their own calls
// EngineState().ClearCachesAfterwards() in its SetUp.
// For another window size, override WindowSize() in a derived fixture.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/GLView.h"
#include "engine/Image.h"
#include "engine/Math.h"
#include "engine/Scene.h"
#include "support/engine_state_guard.h"
#include "support/temp_dir.h"

namespace engine_test {

class EngineFixture : public ::testing::Test {
public:
    static constexpr float kFrameTime = 1.0f / 30.0f;
    static constexpr float kDesignWidth = 1280.0f;
    static constexpr float kDesignHeight = 800.0f;

protected:
    void SetUp() override;
    void TearDown() override;

    // The window size in pixels for this fixture (default 1280 x 800).
    virtual engine::Size WindowSize() const { return {1280.0f, 800.0f}; }

    engine::GLView& View() const { return *view_; }
    // Valid from SetUp to TearDown.
    duo_test::EngineStateGuard& EngineState() { return *engineState_; }
    // Hands the scene (a new empty one when null) to the director; the next Step puts it on
    // stage. Every Step drains the autorelease pool: a node must be in the scene's tree (or
    // otherwise retained) before the frame that should show it.
    engine::Scene* RunScene(engine::Scene* scene = nullptr);
    // Advances the director by frames x kFrameTime, drawing each frame.
    void Step(int frames = 1);
    // Steps as many frames as seconds of game time need (rounded up).
    void StepSeconds(float seconds);

    // The pixel of the last frame under a design point (bottom-left origin, y up).
    engine::Color4B PixelAt(engine::Vec2 design) const;
    // The whole last frame as RGBA.
    engine::Image CaptureFrame() const;
    // Saves the last frame as a PNG; false on failure.
    bool SaveFrame(const std::string& path) const;

    // A fresh directory for this test's files, removed in TearDown.
    const std::filesystem::path& TempDir();

private:
    std::optional<duo_test::EngineStateGuard> engineState_;
    engine::GLView* view_ = nullptr;
    std::optional<duo_test::TempDir> tempDir_;
    std::filesystem::path tempPath_;
};

}  // namespace engine_test
