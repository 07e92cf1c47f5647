// Render commands: what a node's Draw hands to the renderer for this frame. A command is
// owned by the node that issues it and must stay alive until the frame is rendered (nodes
// outlive the frame that visits them: the autorelease pool drains after rendering).
#pragma once

#include <array>
#include <functional>

#include "engine/Math.h"

namespace engine {

class Renderer;
class Texture;

class RenderCommand {
public:
    virtual ~RenderCommand() = default;

    float GetGlobalZOrder() const { return globalZOrder_; }
    virtual void Execute(Renderer& renderer) = 0;

protected:
    void SetGlobalZOrder(float z) { globalZOrder_ = z; }

private:
    float globalZOrder_ = 0.0f;
};

// One corner of a quad: position in design space, colour (multiplies the texture), and
// texture coordinates (0..1, top-left origin).
struct QuadVertex {
    Vec2 position;
    Color4B color;
    Vec2 texCoord;
};

// Corners in the order bottom-left, bottom-right, top-left, top-right.
using Quad = std::array<QuadVertex, 4>;

// How a quad meets what is drawn already: alpha blended, or its colour (times its alpha)
// added, which lightens.
enum class BlendMode { Alpha, Add };

// A quad, textured or (texture null) plain colour.
class QuadCommand : public RenderCommand {
public:
    void Init(float globalZOrder, const Texture* texture, const Quad& quad,
              BlendMode blend = BlendMode::Alpha) {
        SetGlobalZOrder(globalZOrder);
        texture_ = texture;
        quad_ = quad;
        blend_ = blend;
    }
    void Execute(Renderer& renderer) override;

private:
    const Texture* texture_ = nullptr;
    Quad quad_{};
    BlendMode blend_ = BlendMode::Alpha;
};

// Calls a function at render time, in its place in the sorted command list. The function
// may use the renderer's matrix stack and primitives (PushMatrix, LoadMatrix, DrawSolidPoly).
class CustomCommand : public RenderCommand {
public:
    void Init(float globalZOrder) { SetGlobalZOrder(globalZOrder); }
    void Execute(Renderer& /*renderer*/) override {
        if (func) {
            func();
        }
    }

    std::function<void()> func;
};

}  // namespace engine
