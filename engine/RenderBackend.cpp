/*
 * Creates, replaces and tears down the SDL renderer for a window or an off-screen frame, and reads
 * drawn pixels back. Both factories run Open, which prepares what the renderer needs and calls
 * RecreateRenderer; that destroys any old renderer, calls the subclass's CreateRenderer and
 * attaches the result to the RenderDevice. Teardown runs the other way: textures let go first,
 * then the back end's own objects, then the renderer.
 */
#include "engine/RenderBackend.h"

#include <vector>

#include "engine/Log.h"
#include "engine/RenderDevice.h"
#include "engine/TextureCache.h"

namespace engine {

Size RenderBackend::GetOutputSize() const {
    int w = 0;
    int h = 0;
    // While a render target is set, SDL reports the target's size, so the headless back end gets
    // its frame size here and not that of the 1x1 anchor.
    if (renderer_ == nullptr || SDL_GetRendererOutputSize(renderer_.get(), &w, &h) != 0) {
        return {};
    }
    return {static_cast<float>(w), static_cast<float>(h)};
}

void RenderBackend::DestroyRenderer() {
    // Does nothing without a renderer, so destructors can call it after a failed Open and
    // RecreateRenderer can call it the first time.
    if (renderer_) {
        // SDL frees a renderer's textures with it: every owner lets go of them first, and
        // no decoder may still be writing into one.
        TextureCache::Instance().FillPrefetched();
        RenderDevice::Instance().Detach(renderer_.get());
        ReleaseRendererObjects();
        renderer_.reset();
    }
}

bool RenderBackend::RecreateRenderer() {
    DestroyRenderer();
    if (!CreateRenderer()) {
        return false;
    }
    RenderDevice::Instance().Attach(renderer_.get());
    return true;
}

bool RenderBackend::ReadPixels(Image& out) const {
    const Size size = GetOutputSize();
    return ReadPixels(out, 0, 0, static_cast<int>(size.width), static_cast<int>(size.height));
}

bool RenderBackend::ReadPixels(Image& out, int x, int y, int width, int height) const {
    const Size size = GetOutputSize();
    // The far edge may touch the frame's: in a frame 100 wide, x 90 with width 10 passes and width
    // 11 fails. Without a renderer the size is 0x0, so each request stops here before renderer_ is
    // used.
    if (width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > size.width ||
        y + height > size.height) {
        return false;
    }
    // Four bytes per pixel and no row padding, matching the width * 4 pitch below. The casts make
    // the product a size_t, so it isn't computed in int.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    const SDL_Rect area{x, y, width, height};
    if (SDL_RenderReadPixels(renderer_.get(), &area, SDL_PIXELFORMAT_RGBA32, pixels.data(),
                             width * 4) != 0) {
        return false;
    }
    return out.InitWithRawData(pixels.data(), pixels.size(), width, height, PixelFormat::RGBA8888);
}

namespace {

class WindowBackend : public RenderBackend {
public:
    WindowBackend() : video_(SDL_INIT_VIDEO) {}
    // Must run here: window_ is destroyed before the base class's renderer_, and the renderer has
    // to go before its window.
    ~WindowBackend() override { DestroyRenderer(); }

    bool Open(const std::string& title, int width, int height) {
        if (!video_.IsReady()) {
            DUO_LOGE("engine", "window: no video: %s", SDL_GetError());
            return false;
        }
        window_.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                       SDL_WINDOWPOS_CENTERED, width, height,
                                       SDL_WINDOW_RESIZABLE));
        if (!window_) {
            DUO_LOGE("engine", "window: %s", SDL_GetError());
            return false;
        }
        return RecreateRenderer();
    }

    bool IsHeadless() const override { return false; }
    SDL_Window* GetWindow() const override { return window_.get(); }

    bool SetOutputSize(int width, int height) override {
        if (width <= 0 || height <= 0) {
            return false;
        }
        // SDL_SetWindowSize returns nothing, so true means the resize was requested, not that the
        // window has that size.
        SDL_SetWindowSize(window_.get(), width, height);
        return true;
    }

    void Present() override { SDL_RenderPresent(renderer_.get()); }

protected:
    bool CreateRenderer() override {
        // Index -1 lets SDL pick the first driver that supports the flags. Failure here is only
        // logged for debugging, since the software renderer is tried next.
        renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED));
        if (!renderer_) {
            DUO_LOGD("engine", "window: no hardware renderer (%s), using software", SDL_GetError());
            renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
        }
        if (!renderer_) {
            DUO_LOGE("engine", "window: no renderer: %s", SDL_GetError());
            return false;
        }
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer_.get(), &info);
        DUO_LOGD("engine", "window renderer: %s", info.name);
        return true;
    }

private:
    // Declared before window_ so that it is destroyed after it.
    SdlSubsystem video_;
    WindowHandle window_;
};

class HeadlessBackend : public RenderBackend {
public:
    // Called while this class is still whole: the base destructor would no longer reach this
    // ReleaseRendererObjects, and target_ and anchor_ would already be gone.
    ~HeadlessBackend() override { DestroyRenderer(); }

    bool Open(int width, int height) {
        // Stored first because RecreateRenderer ends up in MakeTarget, which reads both.
        width_ = width;
        height_ = height;
        // The renderer draws into a target texture rather than straight into a surface, so
        // that a new frame size only needs a new target, not a new renderer.
        anchor_.reset(SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32));
        return anchor_ != nullptr && RecreateRenderer();
    }

    bool IsHeadless() const override { return true; }

    bool SetOutputSize(int width, int height) override {
        if (width <= 0 || height <= 0) {
            return false;
        }
        // Keeps the pixels drawn so far when the size is unchanged. The target_ test lets the same
        // size be tried again after MakeTarget failed.
        if (target_ && width == width_ && height == height_) {
            return true;  // the frame it has already
        }
        width_ = width;
        height_ = height;
        return MakeTarget();
    }

    // There is no screen to show, but SDL may still hold queued drawing; the flush carries it out
    // on the target.
    void Present() override { SDL_RenderFlush(renderer_.get()); }

protected:
    void ReleaseRendererObjects() override { target_.reset(); }

    bool CreateRenderer() override {
        renderer_.reset(SDL_CreateSoftwareRenderer(anchor_.get()));
        if (!renderer_) {
            DUO_LOGE("engine", "headless renderer: %s", SDL_GetError());
            return false;
        }
        return MakeTarget();
    }

private:
    bool MakeTarget() {
        // Unbinds the old target before the reset below frees it. The size comes from width_ and
        // height_, so callers set those first.
        SDL_SetRenderTarget(renderer_.get(), nullptr);
        target_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGBA32,
                                        SDL_TEXTUREACCESS_TARGET, width_, height_));
        if (!target_ || SDL_SetRenderTarget(renderer_.get(), target_.get()) != 0) {
            DUO_LOGE("engine", "headless target %dx%d: %s", width_, height_, SDL_GetError());
            // An empty target_ marks the failure, so the next SetOutputSize doesn't take its early
            // return.
            target_.reset();
            return false;
        }
        return true;
    }

    int width_ = 0;
    int height_ = 0;
    // The software renderer draws on this surface without owning it, so it must outlive renderer_.
    SurfaceHandle anchor_;
    TextureHandle target_;
};

}  // namespace

std::unique_ptr<RenderBackend> CreateWindowBackend(const std::string& title, int width,
                                                   int height) {
    auto backend = std::make_unique<WindowBackend>();
    // On failure the unique_ptr destroys the half-opened back end, releasing whatever Open had
    // made.
    if (!backend->Open(title, width, height)) {
        return nullptr;
    }
    return backend;
}

std::unique_ptr<RenderBackend> CreateHeadlessBackend(int width, int height) {
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    auto backend = std::make_unique<HeadlessBackend>();
    if (!backend->Open(width, height)) {
        return nullptr;
    }
    return backend;
}

}  // namespace engine
