// CRect: a solid, axis-aligned rectangle of one colour, drawn with the renderer's polygon
// primitive instead of a picture (the splash's white backdrop). Centred on the node's origin.
// Reference counted like every node: the factory hands it to automatic release, and the
// parent it is added to owns it.
#pragma once

#include <cstdint>

#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/RenderCommand.h"

class CRect : public engine::Node {
public:
    // w and h in the node's units. fill is kept for callers that pass it; the rectangle is
    // always drawn solid. Never null.
    static CRect* CreateInstance(int w, int h, engine::Color4B colour, bool fill);

    CRect(int w, int h, engine::Color4B colour, bool fill);

    // Issues the draw command for this frame.
    void Draw(engine::Renderer& renderer, const engine::AffineTransform& transform,
              uint32_t flags) override;
    // Runs at render time: the polygon through the corners (-w/2, h/2), (w/2, h/2),
    // (w/2, -h/2), (-w/2, -h/2), halves truncated toward zero.
    void OnDraw(const engine::AffineTransform& transform, uint32_t flags);

    bool IsFill() const { return fill_; }

protected:
    ~CRect() override = default;

private:
    engine::CustomCommand command_;
    // The transform and flags of this frame's draw, copied for the command to use at render
    // time; keeping them here lets the command's function be set once instead of per frame.
    engine::AffineTransform drawTransform_;
    uint32_t drawFlags_ = 0;
    int w_;
    int h_;
    bool fill_;
    engine::Color4B colour_;
};
