/*
 * Submits one untextured quad per draw, with its corners put through the node's transform. The
 * colour is split into the node's own colour and opacity, and Draw reads back the displayed value.
 */
#include "engine/LayerColor.h"

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace engine {

LayerColor* LayerColor::Create(Color4B color) {
    // The size is read once, at creation; a later change of the design size does not resize the
    // layer.
    const Size size = Director::Instance().GetWinSize();
    return Create(color, size.width, size.height);
}

LayerColor* LayerColor::Create(Color4B color, float width, float height) {
    return CreateAutoreleased<LayerColor>(color, Size(width, height));
}

LayerColor::LayerColor(Color4B color, Size size) {
    SetColor4B(color);
    SetContentSize(size);
}

void LayerColor::SetColor4B(Color4B color) {
    SetColor({color.r, color.g, color.b});
    SetOpacity(color.a);
}

void LayerColor::Draw(Renderer& renderer, const AffineTransform& transform, uint32_t /*flags*/) {
    const Size size = GetContentSize();
    if (size.width <= 0 || size.height <= 0) {
        return;
    }
    const Color4B color = GetDisplayedColor4B();
    const Quad quad{{{transform.Apply({0, 0}), color, {}},
                     {transform.Apply({size.width, 0}), color, {}},
                     {transform.Apply({0, size.height}), color, {}},
                     {transform.Apply({size.width, size.height}), color, {}}}};
    // A null texture goes with the empty texture coordinates above, leaving the vertex colours to
    // fill the quad.
    command_.Init(GetGlobalZOrder(), nullptr, quad);
    renderer.AddCommand(&command_);
}

}  // namespace engine
