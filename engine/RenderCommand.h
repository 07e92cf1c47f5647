// Render commands: what a node's Draw hands to the renderer for this frame. A command is
// owned by the node that issues it and must stay alive until the frame is rendered (nodes
// outlive the frame that visits them: the autorelease pool drains after rendering).
#pragma once

#include <functional>

namespace engine {

class Renderer;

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
