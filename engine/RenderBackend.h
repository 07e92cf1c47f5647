// The two targets of the one renderer, chosen by the host at start-up:
//   - window: a resizable SDL window with a hardware renderer where one can be created and
//     SDL's software renderer otherwise;
//   - headless: SDL's software renderer drawing into an off-screen target, so frames can be
//     read back as pixels; the same drawing gives byte-identical frames on every run.
// Owned by the GLView. The back end attaches its renderer to the RenderDevice.
#pragma once

#include <memory>
#include <string>

#include "engine/Image.h"
#include "engine/Math.h"
#include "engine/SdlHandles.h"

namespace engine {

class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    virtual bool IsHeadless() const = 0;
    SDL_Renderer* GetRenderer() const { return renderer_.get(); }
    // The size of the drawable area in pixels.
    Size GetOutputSize() const;
    // Window: resizes the window; headless: a new off-screen target (textures are kept).
    virtual bool SetOutputSize(int width, int height) = 0;
    virtual SDL_Window* GetWindow() const { return nullptr; }
    virtual void Present() = 0;

    // Destroys the renderer and makes a new one, the way a lost graphics context comes
    // back: every texture's backend copy is gone afterwards. False if no new renderer could
    // be made (the back end then has none).
    bool RecreateRenderer();

    // The frame drawn so far, as RGBA rows top first. Reliable on the headless back end; a
    // window's buffer is undefined after Present.
    bool ReadPixels(Image& out) const;
    // A rectangle of it in pixels (top-left origin); false when it leaves the frame.
    bool ReadPixels(Image& out, int x, int y, int width, int height) const;

protected:
    virtual bool CreateRenderer() = 0;
    // Frees what the back end itself made on the renderer, before the renderer goes.
    virtual void ReleaseRendererObjects() {}
    void DestroyRenderer();

    RendererHandle renderer_;
};

// Null (and logged) when the window or its renderer cannot be made.
std::unique_ptr<RenderBackend> CreateWindowBackend(const std::string& title, int width, int height);
std::unique_ptr<RenderBackend> CreateHeadlessBackend(int width, int height);

}  // namespace engine
