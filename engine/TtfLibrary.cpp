/*
 * Binds the SDL_ttf functions into one table by name, all or nothing: Get returns the table only
 * when each name was bound, and null otherwise.
 */
#include "engine/TtfLibrary.h"

#include "engine/SharedLibrary.h"

namespace engine {

namespace {

SharedLibrary& Library() {
    static SharedLibrary library("libSDL2_ttf-2.0.so.0");
    return library;
}

}  // namespace

const TtfLibrary* TtfLibrary::Get() {
    // The initialiser of a local static runs once, even when several threads call Get together.
    // Its result is kept, null included, so a failed opening is not tried again.
    static const TtfLibrary* const api = []() -> const TtfLibrary* {
        static TtfLibrary table;
        SharedLibrary& lib = Library();
        const bool bound =
            lib.Bind(table.Init, "TTF_Init") && lib.Bind(table.Quit, "TTF_Quit") &&
            lib.Bind(table.OpenFontRW, "TTF_OpenFontRW") &&
            lib.Bind(table.CloseFont, "TTF_CloseFont") &&
            lib.Bind(table.FontHeight, "TTF_FontHeight") &&
            lib.Bind(table.FontLineSkip, "TTF_FontLineSkip") &&
            lib.Bind(table.SizeUTF8, "TTF_SizeUTF8") &&
            lib.Bind(table.GlyphMetrics32, "TTF_GlyphMetrics32") &&
            lib.Bind(table.GetFontKerningSizeGlyphs32, "TTF_GetFontKerningSizeGlyphs32") &&
            lib.Bind(table.RenderUTF8_Blended, "TTF_RenderUTF8_Blended") &&
            lib.Bind(table.RenderGlyph32_Blended, "TTF_RenderGlyph32_Blended");
        return bound ? &table : nullptr;
    }();
    return api;
}

}  // namespace engine
