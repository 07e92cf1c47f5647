// A node whose subtree is drawn only inside its own content rectangle (from (0, 0) over its
// content size, in its own space): what its children draw beyond it is cut off. Clips nest:
// a clipping node inside another draws inside both. The rectangle is taken axis-aligned in
// design space (a turned clipping node clips to the hull of its turned rectangle).
//
// The clip is carried by two render commands placed around the subtree's own, at the node's
// global z-order: children drawn at another global z-order fall outside it.
#pragma once

#include "engine/Node.h"
#include "engine/RenderCommand.h"

namespace engine {

class ClippingNode : public Node {
public:
    static ClippingNode* Create(Size size);

    void Visit(Renderer& renderer, const AffineTransform& parentTransform,
               uint32_t parentFlags) override;

protected:
    ~ClippingNode() override = default;

private:
    class BeginClip : public RenderCommand {
    public:
        void Init(float globalZOrder, const Rect& rect) {
            SetGlobalZOrder(globalZOrder);
            rect_ = rect;
        }
        void Execute(Renderer& renderer) override;

    private:
        Rect rect_;
    };
    class EndClip : public RenderCommand {
    public:
        void Init(float globalZOrder) { SetGlobalZOrder(globalZOrder); }
        void Execute(Renderer& renderer) override;
    };

    BeginClip begin_;
    EndClip end_;
};

}  // namespace engine
