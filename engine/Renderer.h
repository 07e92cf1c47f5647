// Draws one frame from a list of render commands. Visiting the running scene fills the list;
// Render sorts it stably by global z-order (equal values keep visit order), executes every
// command on the attached render device and empties the list. Owned by the director.
//
// Positions reach the renderer in design space (origin bottom-left, y up); the view's
// design-to-pixel transform, given to Render, maps them onto the window.
//
// The matrix stack serves custom commands: it holds the model-view transform (node space to
// design space) that the primitives apply to their points. Render starts every frame from
// the identity.
//
// The render state the engine relies on (blend modes, viewport, clear colour) is applied to
// each new SDL renderer when it is first drawn with. After a context loss the start-up code
// may also apply it step by step: InvalidateStateCache, InitPrimitives, RestoreDefaults.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/Math.h"
#include "engine/RenderCommand.h"

struct SDL_Renderer;
struct SDL_Vertex;

namespace engine {

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void AddCommand(RenderCommand* command);
    // Clears the viewport (pixels, top-left origin) to black and the rest of the target to
    // the bar colour, and executes the sorted commands, clipped to the viewport. An empty
    // viewport stands for the whole target. Without a render device the commands still
    // execute (custom functions run) but nothing is drawn.
    void Render(const AffineTransform& designToPixels, const Rect& viewport = Rect(),
                Color4B bars = Color4B{0, 0, 0, 255});
    // Commands executed by the last Render (the statistics overlay shows it).
    size_t GetLastCommandCount() const { return lastCommandCount_; }

    // Model-view matrix stack; the bottom entry cannot be popped.
    void PushMatrix();
    void PopMatrix();
    void LoadMatrix(const AffineTransform& transform);
    void MultiplyMatrix(const AffineTransform& transform);
    const AffineTransform& GetMatrix() const { return matrixStack_.back(); }

    // Drawing, valid while Render executes commands. Positions are in design space; the
    // quad ignores the matrix stack (its corners are already transformed), the polygon is
    // transformed by it. The polygon must be convex; fewer than three points draw nothing.
    void DrawQuad(const Texture* texture, const Quad& quad, BlendMode blend = BlendMode::Alpha);
    void DrawSolidPoly(const Vec2* points, size_t count, Color4F color);

    // Clipping, valid while Render executes commands: from PushClip on, drawing stays inside
    // the rectangle (design space, axis-aligned) and inside every rectangle pushed before it;
    // PopClip brings back the clip that held before. The frame's viewport is the outermost.
    void PushClip(const Rect& designRect);
    void PopClip();

    // Forget which SDL renderer the state below was applied to (a recreated renderer can
    // reuse the old one's address).
    void InvalidateStateCache();
    // Applies the blend mode that the untextured primitives draw with.
    void InitPrimitives();
    // Applies the engine's defaults: whole-target viewport, no clipping, unit scale, black
    // clear colour.
    void RestoreDefaults();

private:
    void BindDevice();
    // Draws one pixel of every texture whose backend copy the frame has not met yet, before
    // the frame is cleared. SDL's software renderer keeps a little bookkeeping for each
    // texture it has drawn to its target, made at the first draw that reaches it: without
    // this, a texture first shown later (a strip's next page) would allocate in that frame.
    void IntroduceNewTextures();
    // Clears for a new frame; true when drawing must be clipped to the viewport.
    bool Clear(const Rect& viewport, Color4B bars);
    void Submit(const Texture* texture, BlendMode blend);
    void ApplyClip();
    // Cuts the upright copy in vertices_ down to the texels that reach into the clip; false
    // when none does.
    bool CropToClip(const Texture* texture);
    void SnapToPixels(const Texture* texture);
    // The target's whole area in pixels (empty without a device).
    Rect WholeTarget() const;

    std::vector<RenderCommand*> commands_;
    size_t lastCommandCount_ = 0;
    std::vector<AffineTransform> matrixStack_;
    AffineTransform designToPixels_;
    SDL_Renderer* target_ = nullptr;        // the device while rendering
    SDL_Renderer* stateApplied_ = nullptr;  // the device the state was applied to
    std::vector<SDL_Vertex> vertices_;      // scratch, reused frame to frame
    std::vector<int> indices_;
    // Pixel rectangles (x, y, w, h) of the clips in force, the viewport's (or none) first;
    // kept from frame to frame, so a steady frame allocates nothing for them.
    std::vector<Rect> clips_;
    bool clippedToViewport_ = false;
};

}  // namespace engine
