/*
 * Maps the design space onto the output of a render back end. The frame size, design size and
 * shape range are the inputs; whenever one changes, UpdateScale derives the viewport and the two
 * scales from them, and the coordinate conversions use only those results. Presenting, reading
 * pixels and recreating the renderer are passed on to the back end.
 */
#include "engine/GLView.h"

#include <algorithm>
#include <cmath>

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

// The back end must not be null: it is asked for its size at once.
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
    // Fractions are cut off before the test, so a width of 0.9 becomes 0 and is refused.
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    if (w <= 0 || h <= 0 || !backend_->SetOutputSize(w, h)) {
        DUO_LOGW("engine", "view: cannot use a frame of %dx%d", w, h);
        return;
    }
    // A window manager may refuse the size; the drawable area is what counts.
    const Size output = backend_->GetOutputSize();
    // Falls back to the requested size when the back end reports no width.
    frameSize_ = output.width > 0 ? output : Size(width, height);
    UpdateScale();
}

void GLView::UpdateFrameSize() {
    const Size output = backend_->GetOutputSize();
    // An empty output keeps the last frame, so the scales do not drop to zero.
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

void GLView::SetShapeRange(float narrowest, float widest) {
    // A NaN bound fails these comparisons too and so turns the range off; zero in narrowest_ is
    // what UpdateScale takes as "no range".
    const bool range = narrowest > 0.0f && narrowest <= widest;
    narrowest_ = range ? narrowest : 0.0f;
    widest_ = range ? widest : 0.0f;
    UpdateScale();
}

// Too wide a frame loses width, too narrow a one loses height. With widest 2, a 2000x800 frame
// (shape 2.5) gets a 1600x800 viewport at x 200; with narrowest 1.5, a 600x800 frame gets 600x400
// at y 200.
void GLView::UpdateScale() {
    float width = frameSize_.width;
    float height = frameSize_.height;
    if (narrowest_ > 0.0f && width > 0.0f && height > 0.0f) {
        const float shape = width / height;
        if (shape > widest_) {
            width = std::max(1.0f, std::round(height * widest_));
        } else if (shape < narrowest_) {
            height = std::max(1.0f, std::round(width / narrowest_));
        }
    }
    // Whole pixels, so the bars on either side differ by one pixel at most.
    viewport_ = Rect(std::floor((frameSize_.width - width) / 2.0f),
                     std::floor((frameSize_.height - height) / 2.0f), width, height);
    // Avoids dividing by zero, for instance when no design size is set and the frame is empty.
    if (designSize_.width <= 0 || designSize_.height <= 0) {
        scaleX_ = scaleY_ = 1.0f;
        return;
    }
    scaleX_ = width / designSize_.width;
    scaleY_ = height / designSize_.height;
}

// The negative y scale flips the axis, and the offset puts the design origin at the viewport's
// bottom-left. For a 1600x800 viewport at x 200 and an 800x400 design, both scales are 2: (0, 0)
// goes to (200, 800) and (800, 400) to (1800, 0).
AffineTransform GLView::GetDesignToWindowTransform() const {
    return {scaleX_, 0.0f, 0.0f, -scaleY_, viewport_.GetMinX(), viewport_.GetMaxY()};
}

// The inverse of the transform above, without clamping: in that example a point on the left bar at
// window x 100 gives design x -50.
Vec2 GLView::WindowToDesign(Vec2 window) const {
    return {(window.x - viewport_.GetMinX()) / scaleX_, (viewport_.GetMaxY() - window.y) / scaleY_};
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
    // Nothing is written when the pixels cannot be read.
    return ReadPixels(frame) && frame.SaveToFile(path);
}

}  // namespace engine
