// SDL_ttf, opened at run time (see SharedLibrary): the functions of it the engine calls, by
// their declared types. Get() opens it on first use (FontCache::PrepareInBackground makes
// that first use a worker's); null when it cannot be opened, so that no font opens.
#pragma once

#include <SDL2/SDL_ttf.h>

namespace engine {

struct TtfLibrary {
    decltype(&::TTF_Init) Init = nullptr;
    decltype(&::TTF_Quit) Quit = nullptr;
    decltype(&::TTF_OpenFontRW) OpenFontRW = nullptr;
    decltype(&::TTF_CloseFont) CloseFont = nullptr;
    decltype(&::TTF_FontHeight) FontHeight = nullptr;
    decltype(&::TTF_FontLineSkip) FontLineSkip = nullptr;
    decltype(&::TTF_SizeUTF8) SizeUTF8 = nullptr;
    decltype(&::TTF_GlyphMetrics32) GlyphMetrics32 = nullptr;
    decltype(&::TTF_GetFontKerningSizeGlyphs32) GetFontKerningSizeGlyphs32 = nullptr;
    decltype(&::TTF_RenderUTF8_Blended) RenderUTF8_Blended = nullptr;
    decltype(&::TTF_RenderGlyph32_Blended) RenderGlyph32_Blended = nullptr;

    static const TtfLibrary* Get();
};

}  // namespace engine
