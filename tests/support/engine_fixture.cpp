/*
 * Runs engine tests without a window: one view is shared by the whole process, and a state guard
 * brackets each test. SetUp must succeed before the frame and pixel helpers, since they use its
 * view directly. Stepping goes through the director's main loop, and the pixel readers look at
 * what the last step drew.
 */
#include "support/engine_fixture.h"

#include <cmath>

#include "engine/Director.h"
#include "engine/Ref.h"

namespace engine_test {

namespace {

// One headless view for the whole test process: textures made by one test stay valid in
// the next, as they would in the game.
engine::GLView* SharedView(engine::Size size) {
    // This static reference owns the view; callers get a borrowed pointer.
    static engine::RefPtr<engine::GLView> view;
    if (!view) {
        view = engine::GLView::CreateHeadless(static_cast<int>(size.width),
                                              static_cast<int>(size.height));
    } else if (!(view->GetFrameSize() == size)) {
        view->SetFrameSize(size.width, size.height);
    }
    return view.Get();
}

}  // namespace

void EngineFixture::SetUp() {
    // The guard comes first so that it saves the director's view and switches before the lines
    // below change them.
    engineState_.emplace();
    view_ = SharedView(WindowSize());
    ASSERT_NE(view_, nullptr) << "no headless view";
    view_->SetDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::ExactFit);
    auto& director = engine::Director::Instance();
    director.SetOpenGLView(view_);
    director.StartAnimation();
    director.Reset();
}

void EngineFixture::TearDown() {
    // The guard ends the scenes, which may still read files, so it goes before the folder.
    engineState_.reset();
    tempDir_.reset();
}

engine::Scene* EngineFixture::RunScene(engine::Scene* scene) {
    if (scene == nullptr) {
        scene = engine::Scene::Create();
    }
    engine::Director::Instance().RunWithScene(scene);
    return scene;
}

void EngineFixture::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        engine::Director::Instance().MainLoop(kFrameTime);
    }
}

void EngineFixture::StepSeconds(float seconds) {
    // The small subtraction absorbs float error, so 0.5 s gives 15 frames, not 16, while 0.51 s
    // (15.3) gives 16.
    Step(static_cast<int>(std::ceil(seconds / kFrameTime - 1e-4f)));
}

engine::Color4B EngineFixture::PixelAt(engine::Vec2 design) const {
    const engine::Vec2 window = view_->DesignToWindow(design);
    engine::Image pixel;
    if (!view_->ReadPixels(pixel, static_cast<int>(std::floor(window.x)),
                           static_cast<int>(std::floor(window.y)), 1, 1)) {
        // The failure is non-fatal: the test goes on with a zeroed colour.
        ADD_FAILURE() << "pixel (" << design.x << ", " << design.y << ") outside the frame";
        return {};
    }
    const uint8_t* p = pixel.GetData();
    return {p[0], p[1], p[2], p[3]};
}

engine::Image EngineFixture::CaptureFrame() const {
    engine::Image frame;
    view_->ReadPixels(frame);
    return frame;
}

bool EngineFixture::SaveFrame(const std::string& path) const {
    return view_->SaveFrameToFile(path);
}

const std::filesystem::path& EngineFixture::TempDir() {
    if (!tempDir_) {
        tempPath_ = tempDir_.emplace().Path();
    }
    return tempPath_;
}

}  // namespace engine_test
