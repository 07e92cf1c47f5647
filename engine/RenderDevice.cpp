/*
 * Holds the one attached SDL renderer and plain pointers to the registered textures, so that
 * detaching can make each texture drop its backend while the renderer still exists. The list owns
 * nothing: a texture must be unregistered before it is destroyed.
 */
#include "engine/RenderDevice.h"

#include <algorithm>
#include <new>

#include "engine/Texture.h"

namespace engine {

RenderDevice& RenderDevice::Instance() {
    // Never destroyed: textures held by other singletons unregister during exit.
    alignas(RenderDevice) static unsigned char storage[sizeof(RenderDevice)];
    static RenderDevice* device = new (storage) RenderDevice();
    return *device;
}

void RenderDevice::Attach(SDL_Renderer* renderer) {
    Detach(renderer_);
    renderer_ = renderer;
}

void RenderDevice::Detach(SDL_Renderer* renderer) {
    // A renderer that has already been replaced can't detach its successor.
    if (renderer_ == nullptr || renderer != renderer_) {
        return;
    }
    for (Texture* texture : textures_) {
        texture->DropBackend();
    }
    renderer_ = nullptr;
}

void RenderDevice::RegisterTexture(Texture* texture) {
    textures_.push_back(texture);
}

void RenderDevice::UnregisterTexture(Texture* texture) {
    auto it = std::find(textures_.begin(), textures_.end(), texture);
    if (it != textures_.end()) {
        textures_.erase(it);
    }
}

}  // namespace engine
