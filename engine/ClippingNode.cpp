/*
 * Brackets the drawing of a subtree between a command that pushes a clip rectangle and one that
 * pops it. Visit only queues the two, around Node::Visit; the clip itself changes when the
 * renderer executes them. Both are members, reused on every visit.
 */
#include "engine/ClippingNode.h"

#include <algorithm>

#include "engine/Renderer.h"

namespace engine {

ClippingNode* ClippingNode::Create(Size size) {
    ClippingNode* node = CreateAutoreleased<ClippingNode>();
    node->SetContentSize(size);
    return node;
}

void ClippingNode::BeginClip::Execute(Renderer& renderer) {
    renderer.PushClip(rect_);
}

void ClippingNode::EndClip::Execute(Renderer& renderer) {
    renderer.PopClip();
}

void ClippingNode::Visit(Renderer& renderer, const AffineTransform& parentTransform,
                         uint32_t parentFlags) {
    if (!IsVisible()) {
        return;
    }
    const AffineTransform toWorld = parentTransform * GetNodeToParentTransform();
    const Size size = GetContentSize();
    // All four corners are needed, since turning can make any of them the extreme: a 100 x 50 node
    // turned by 90 degrees gives bounds 50 wide and 100 high.
    const Vec2 corners[4] = {toWorld.Apply({0, 0}), toWorld.Apply({size.width, 0}),
                             toWorld.Apply({0, size.height}),
                             toWorld.Apply({size.width, size.height})};
    Vec2 low = corners[0];
    Vec2 high = corners[0];
    for (const Vec2& c : corners) {
        low = Vec2(std::min(low.x, c.x), std::min(low.y, c.y));
        high = Vec2(std::max(high.x, c.x), std::max(high.y, c.y));
    }
    begin_.Init(GetGlobalZOrder(), Rect(low.x, low.y, high.x - low.x, high.y - low.y));
    renderer.AddCommand(&begin_);
    Node::Visit(renderer, parentTransform, parentFlags);
    end_.Init(GetGlobalZOrder());
    renderer.AddCommand(&end_);
}

}  // namespace engine
