#include "engine/GLView.h"

#include "engine/Log.h"
#include "engine/RenderBackend.h"

namespace engine {

GLView* GLView::Create(const std::string& title) {
    auto backend = CreateWindowBackend(title, kDefaultWidth, kDefaultHeight);
    if (!backend) {
        return nullptr;
    }
    return CreateAutoreleased<GLView>(std::move(backend));
}

GLView* GLView::CreateHeadless(int width, int height) {
    auto backend = CreateHeadlessBackend(width, height);
    if (!backend) {
        return nullptr;
    }
    return CreateAutoreleased<GLView>(std::move(backend));
}

GLView::GLView(std::unique_ptr<RenderBackend> backend) : backend_(std::move(backend)) {
    frameSize_ = backend_->GetOutputSize();
    designSize_ = frameSize_;
    UpdateScale();
}

GLView::~GLView() = default;

bool GLView::IsHeadless() const {
    return backend_->IsHeadless();
}

void GLView::SetFrameSize(float width, float height) {
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    if (w <= 0 || h <= 0 || !backend_->SetOutputSize(w, h)) {
        DUO_LOGW("engine", "view: cannot use a frame of %dx%d", w, h);
        return;
    }
    // A window manager may refuse the size; the drawable area is what counts.
    const Size output = backend_->GetOutputSize();
    frameSize_ = output.width > 0 ? output : Size(width, height);
    UpdateScale();
}

void GLView::UpdateFrameSize() {
    const Size output = backend_->GetOutputSize();
    if (output.width > 0 && output.height > 0 && !(output == frameSize_)) {
        frameSize_ = output;
        UpdateScale();
    }
}

void GLView::SetDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0) {
        return;
    }
    designSize_ = Size(width, height);
    policy_ = policy;
    UpdateScale();
}

void GLView::UpdateScale() {
    if (designSize_.width <= 0 || designSize_.height <= 0) {
        scaleX_ = scaleY_ = 1.0f;
        return;
    }
    scaleX_ = frameSize_.width / designSize_.width;
    scaleY_ = frameSize_.height / designSize_.height;
}

AffineTransform GLView::GetDesignToWindowTransform() const {
    return {scaleX_, 0.0f, 0.0f, -scaleY_, 0.0f, frameSize_.height};
}

Vec2 GLView::WindowToDesign(Vec2 window) const {
    return {window.x / scaleX_, (frameSize_.height - window.y) / scaleY_};
}

void GLView::SetFullscreen(bool fullscreen) {
    if (backend_->SetFullscreen(fullscreen)) {
        UpdateFrameSize();
    }
}

bool GLView::IsFullscreen() const {
    return backend_->IsFullscreen();
}

SDL_Window* GLView::GetWindow() const {
    return backend_->GetWindow();
}

void GLView::Present() {
    backend_->Present();
}

bool GLView::RecreateRenderer() {
    const bool ok = backend_->RecreateRenderer();
    DUO_LOGD("engine", "view: renderer recreated (%s)", ok ? "ok" : "failed");
    return ok;
}

bool GLView::ReadPixels(Image& out) const {
    return backend_->ReadPixels(out);
}

bool GLView::ReadPixels(Image& out, int x, int y, int width, int height) const {
    return backend_->ReadPixels(out, x, y, width, height);
}

bool GLView::SaveFrameToFile(const std::string& path) const {
    Image frame;
    return ReadPixels(frame) && frame.SaveToFile(path);
}

}  // namespace engine
