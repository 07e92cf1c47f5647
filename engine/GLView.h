// The view: the window (or the headless target) and the mapping between the design space
// and its pixels. The design space is shown over the viewport, stretched with exact fit:
// each axis by its own factor. The viewport is the whole frame unless a shape range is set:
// then it is the largest centred rectangle of the frame whose shape (width / height) lies in
// that range, and the rest of the frame (the bars) shows the bar colour. Design space: origin
// bottom-left, y up. Window pixels: origin top-left, y down, as SDL reports mouse and touch
// positions.
//
// Made by the host at start-up (Create for a window, CreateHeadless for tests and scripted
// runs) and retained by the director once installed there.
#pragma once

#include <memory>
#include <string>

#include "engine/Image.h"
#include "engine/Math.h"
#include "engine/Ref.h"

struct SDL_Window;

namespace engine {

class RenderBackend;

enum class ResolutionPolicy {
    ExactFit,  // each axis stretched on its own over the viewport; the aspect ratio is not kept
};

class GLView : public Ref {
public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 800;

    // A resizable window with the title, 1280 x 800 until SetFrameSize; null (and logged)
    // when no window or renderer can be made.
    static GLView* Create(const std::string& title);
    // An off-screen frame of the size; null when the size is not positive.
    static GLView* CreateHeadless(int width, int height);

    // The view over a back end (Create and CreateHeadless make both).
    explicit GLView(std::unique_ptr<RenderBackend> backend);

    bool IsHeadless() const;

    // The frame in pixels. Setting it resizes the window (or the off-screen frame).
    void SetFrameSize(float width, float height);
    Size GetFrameSize() const { return frameSize_; }
    // Picks up the drawable size after the user resized the window; the director calls it
    // once a frame.
    void UpdateFrameSize();

    // Until set, the design size is the frame size.
    void SetDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size GetDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy GetResolutionPolicy() const { return policy_; }

    // The shapes (width / height) the viewport may take; a frame of another shape is
    // letterboxed to the nearest of them. A range that is not 0 < narrowest <= widest lets
    // the viewport be the whole frame again.
    void SetShapeRange(float narrowest, float widest);
    // The part of the frame the design space is shown on, in whole pixels from the top-left.
    Rect GetViewport() const { return viewport_; }
    void SetBarColor(Color4B color) { barColor_ = color; }
    Color4B GetBarColor() const { return barColor_; }

    // Window pixels per design unit, per axis.
    float GetScaleX() const { return scaleX_; }
    float GetScaleY() const { return scaleY_; }
    // With exact fit the whole design space is visible.
    Size GetVisibleSize() const { return designSize_; }
    Vec2 GetVisibleOrigin() const { return {}; }

    Vec2 DesignToWindow(Vec2 design) const { return GetDesignToWindowTransform().Apply(design); }
    Vec2 WindowToDesign(Vec2 window) const;
    AffineTransform GetDesignToWindowTransform() const;

    // Null on the headless back end.
    SDL_Window* GetWindow() const;

    void Present();

    // Destroys the renderer and makes a new one, as a lost graphics context does: every
    // texture loses its backend copy until TextureCache::ReloadAllTextures. False when no
    // new renderer could be made.
    bool RecreateRenderer();

    // The frame drawn so far (RGBA, top row first); see RenderBackend::ReadPixels.
    bool ReadPixels(Image& out) const;
    bool ReadPixels(Image& out, int x, int y, int width, int height) const;
    bool SaveFrameToFile(const std::string& path) const;

protected:
    ~GLView() override;

private:
    void UpdateScale();

    std::unique_ptr<RenderBackend> backend_;
    Size frameSize_;
    Size designSize_;
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
    float narrowest_ = 0.0f;  // no range: the viewport is the frame
    float widest_ = 0.0f;
    Rect viewport_;
    Color4B barColor_{0, 0, 0, 255};
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
};

}  // namespace engine
