// Draws one frame from a list of render commands. Visiting the running scene fills the list;
// Render sorts it stably by global z-order (equal values keep visit order), executes every
// command and empties the list. Owned by the director; one per process.
//
// The matrix stack serves custom commands: it holds the current model-view transform (node
// space to design space) that the primitives apply to their points.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/Math.h"
#include "engine/RenderCommand.h"

namespace engine {

class Renderer {
public:
    Renderer();

    void AddCommand(RenderCommand* command);
    void Render();
    // Commands executed by the last Render (the statistics overlay shows it).
    size_t GetLastCommandCount() const { return lastCommandCount_; }

    // Model-view matrix stack; the bottom is the identity and cannot be popped.
    void PushMatrix();
    void PopMatrix();
    void LoadMatrix(const AffineTransform& transform);
    void MultiplyMatrix(const AffineTransform& transform);
    const AffineTransform& GetMatrix() const { return matrixStack_.back(); }

private:
    std::vector<RenderCommand*> commands_;
    size_t lastCommandCount_ = 0;
    std::vector<AffineTransform> matrixStack_;
};

}  // namespace engine
