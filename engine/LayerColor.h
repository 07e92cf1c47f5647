// A plain rectangle of one colour, from its bottom-left corner (the anchor is (0, 0)) over
// its content size. Colour and opacity are the node's own (SetColor, SetOpacity) and fade
// with cascading parents like any node.
#pragma once

#include "engine/Node.h"
#include "engine/RenderCommand.h"

namespace engine {

class LayerColor : public Node {
public:
    // Covers the design space.
    static LayerColor* Create(Color4B color);
    static LayerColor* Create(Color4B color, float width, float height);

    LayerColor(Color4B color, Size size);

    void SetColor4B(Color4B color);
    void Draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) override;

protected:
    ~LayerColor() override = default;

private:
    QuadCommand command_;
};

}  // namespace engine
