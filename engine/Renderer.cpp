#include "engine/Renderer.h"

#include "engine/Assert.h"

namespace engine {

Renderer::Renderer() : matrixStack_{AffineTransform::Identity()} {}

void Renderer::AddCommand(RenderCommand* command) {
    DUO_ASSERT(command != nullptr, "Renderer: null command");
    commands_.push_back(command);
}

void Renderer::Render() {
    // Insertion sort: stable, allocation-free, and linear for the usual frame where most
    // commands share one global z-order.
    for (size_t i = 1; i < commands_.size(); ++i) {
        RenderCommand* command = commands_[i];
        size_t j = i;
        for (; j > 0 && command->GetGlobalZOrder() < commands_[j - 1]->GetGlobalZOrder(); --j) {
            commands_[j] = commands_[j - 1];
        }
        commands_[j] = command;
    }
    for (RenderCommand* command : commands_) {
        command->Execute(*this);
    }
    lastCommandCount_ = commands_.size();
    commands_.clear();
    matrixStack_.resize(1);
    matrixStack_.front() = AffineTransform::Identity();
}

void Renderer::PushMatrix() {
    matrixStack_.push_back(matrixStack_.back());
}

void Renderer::PopMatrix() {
    DUO_ASSERT(matrixStack_.size() > 1, "Renderer: matrix stack underflow");
    matrixStack_.pop_back();
}

void Renderer::LoadMatrix(const AffineTransform& transform) {
    matrixStack_.back() = transform;
}

void Renderer::MultiplyMatrix(const AffineTransform& transform) {
    matrixStack_.back() = matrixStack_.back() * transform;
}

}  // namespace engine
