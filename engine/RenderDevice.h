// The SDL renderer that textures live on, and the list of every live texture. The window or
// headless back end attaches its renderer after creating it and detaches it before
// destroying it; detaching drops every texture's backend copy, which is what a lost
// graphics context does. TextureCache::ReloadAllTextures walks the list to rebuild them.
#pragma once

#include <vector>

struct SDL_Renderer;

namespace engine {

class Texture;

class RenderDevice {
public:
    static RenderDevice& Instance();

    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    // Null while no back end is attached: textures cannot be made then.
    SDL_Renderer* GetSDLRenderer() const { return renderer_; }
    // Attaching replaces (and detaches) any other renderer.
    void Attach(SDL_Renderer* renderer);
    // Detaches the renderer if it is the attached one; every texture loses its backend.
    void Detach(SDL_Renderer* renderer);

    void RegisterTexture(Texture* texture);
    void UnregisterTexture(Texture* texture);
    const std::vector<Texture*>& GetTextures() const { return textures_; }

private:
    RenderDevice() = default;

    SDL_Renderer* renderer_ = nullptr;
    std::vector<Texture*> textures_;
};

}  // namespace engine
