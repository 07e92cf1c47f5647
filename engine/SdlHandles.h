// Owning wrappers for the SDL family's handles: each frees its handle exactly once, when it
// goes out of scope or is reset. Nothing else in the engine frees an SDL handle by hand.
#pragma once

#include <SDL2/SDL.h>

#include <memory>

typedef struct _TTF_Font TTF_Font;

namespace engine {

struct SdlDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
    void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
    void operator()(TTF_Font* font) const;  // in FontCache.cpp, beside SDL_ttf
};

using WindowHandle = std::unique_ptr<SDL_Window, SdlDeleter>;
using RendererHandle = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using TextureHandle = std::unique_ptr<SDL_Texture, SdlDeleter>;
using SurfaceHandle = std::unique_ptr<SDL_Surface, SdlDeleter>;
using RWopsHandle = std::unique_ptr<SDL_RWops, SdlDeleter>;
using FontHandle = std::unique_ptr<TTF_Font, SdlDeleter>;

// Keeps one SDL subsystem initialised for the owner's lifetime (SDL counts the users).
class SdlSubsystem {
public:
    explicit SdlSubsystem(Uint32 flags) : flags_(SDL_InitSubSystem(flags) == 0 ? flags : 0) {}
    ~SdlSubsystem() {
        if (flags_ != 0) {
            SDL_QuitSubSystem(flags_);
        }
    }
    SdlSubsystem(const SdlSubsystem&) = delete;
    SdlSubsystem& operator=(const SdlSubsystem&) = delete;
    bool IsReady() const { return flags_ != 0; }

private:
    Uint32 flags_;
};

}  // namespace engine
