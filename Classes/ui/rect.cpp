/*
 * Drawing takes two steps: Draw stores the transform and flags in the node and queues its command,
 * and the command's function later passes them to OnDraw.
 */
#include "ui/rect.h"

#include "engine/Director.h"
#include "engine/Renderer.h"

CRect* CRect::CreateInstance(int w, int h, engine::Color4B colour, bool fill) {
    return engine::CreateAutoreleased<CRect>(w, h, colour, fill);
}

CRect::CRect(int w, int h, engine::Color4B colour, bool fill)
    : w_(w), h_(h), fill_(fill), colour_(colour) {
    // The members are read when the command runs, so OnDraw sees what the latest Draw stored.
    command_.func = [this] { OnDraw(drawTransform_, drawFlags_); };
}

void CRect::Draw(engine::Renderer& renderer, const engine::AffineTransform& transform,
                 uint32_t flags) {
    command_.Init(GetGlobalZOrder());
    drawTransform_ = transform;
    drawFlags_ = flags;
    // The renderer receives the address of a member, so the node must stay alive until the queued
    // command has run.
    renderer.AddCommand(&command_);
}

void CRect::OnDraw(const engine::AffineTransform& transform, uint32_t /*flags*/) {
    // Integer halves: an odd size loses its last unit rather than landing on half units.
    const float halfW = static_cast<float>(w_ / 2);
    const float halfH = static_cast<float>(h_ / 2);
    const engine::Vec2 corners[] = {
        {-halfW, halfH}, {halfW, halfH}, {halfW, -halfH}, {-halfW, -halfH}};
    engine::Renderer& renderer = engine::Director::Instance().GetRenderer();
    // The push and pop keep this node's matrix from leaking into later commands.
    renderer.PushMatrix();
    renderer.LoadMatrix(transform);
    renderer.DrawSolidPoly(corners, 4, engine::Color4F::From(colour_));
    renderer.PopMatrix();
}
