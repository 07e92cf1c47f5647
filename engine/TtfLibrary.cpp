/*
 * Binds the SDL_ttf entry points into one shared table on the first call to Get and gives later
 * callers the same result.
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
    static TtfLibrary table;
    // C++ runs this initialiser once, even if a worker and another thread arrive together: the
    // second waits for the first. A null result is kept as well, so a failed binding is not tried
    // again.
    static const TtfLibrary* const api = Library().BindTable(
        table, Function(&TtfLibrary::Init, "TTF_Init"), Function(&TtfLibrary::Quit, "TTF_Quit"),
        Function(&TtfLibrary::OpenFontRW, "TTF_OpenFontRW"),
        Function(&TtfLibrary::CloseFont, "TTF_CloseFont"),
        Function(&TtfLibrary::FontHeight, "TTF_FontHeight"),
        Function(&TtfLibrary::FontLineSkip, "TTF_FontLineSkip"),
        Function(&TtfLibrary::SizeUTF8, "TTF_SizeUTF8"),
        Function(&TtfLibrary::GlyphMetrics32, "TTF_GlyphMetrics32"),
        Function(&TtfLibrary::GetFontKerningSizeGlyphs32, "TTF_GetFontKerningSizeGlyphs32"),
        Function(&TtfLibrary::RenderUTF8_Blended, "TTF_RenderUTF8_Blended"),
        Function(&TtfLibrary::RenderGlyph32_Blended, "TTF_RenderGlyph32_Blended"));
    return api;
}

}  // namespace engine
